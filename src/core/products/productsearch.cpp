/*
 * Turns the four remembered search texts into a SQL filter and keeps one set of texts per session.
 * condition appends one literal-match clause per non-empty text and adds its bind in the same
 * order. rememberedSearch hands out a reference into a process-wide hash, creating an empty entry
 * on first use.
 */
#include "core/products/productsearch.h"

#include <QHash>

namespace th::products {

SqlCondition ProductSearch::condition(const Dialect &dialect, const QString &tableAlias) const
{
    SqlCondition c;
    // With an alias "p" the columns read "p.ProductSerial"; without one they are left unqualified.
    const QString prefix = tableAlias.isEmpty() ? QString() : tableAlias + QLatin1Char('.');
    const std::pair<QString, const QString *> parts[] = {{QStringLiteral("ProductSerial"), &serial},
                                                         {QStringLiteral("ProductClass"), &productClass},
                                                         {QStringLiteral("ProductName"), &name},
                                                         {QStringLiteral("ProductType"), &type}};
    for (const auto &[column, text] : parts) {
        if (text->isEmpty())
            continue;
        c.sql += QStringLiteral(" And ") + dialect.contains(prefix + column);
        c.binds << *text;
    }
    return c;
}

ProductSearch &rememberedSearch(const Session &session)
{
    static QHash<const Session *, ProductSearch> searches;
    // The key is the session's address, so a different Session object gets its own empty search.
    return searches[&session];
}

} // namespace th::products
