/*
 * Builds the SQL narrowing for the partner search and applies it to the session's customer owner
 * filter. condition() turns each non-empty text into one clause with one bind, joined by " And ".
 * applyPartnerSearch() resets the filter before adding that condition, so one search never stacks
 * on the last. rememberedPartnerSearch() keeps one search per session address for the rest of the
 * run.
 */
#include "core/partners/partnersearch.h"

#include <QHash>

namespace th::partners {

bool PartnerSearch::isEmpty() const
{
    return region.isEmpty() && name.isEmpty() && contact.isEmpty() && handPhone.isEmpty() &&
           phone.isEmpty() && fax.isEmpty() && email.isEmpty() && address.isEmpty() && remark.isEmpty();
}

SqlCondition PartnerSearch::condition(const Dialect &dialect) const
{
    SqlCondition c;
    QStringList parts;
    if (!region.isEmpty()) {
        parts << QStringLiteral("(CustomerRegion = ?)");
        c.binds << region;
    }
    // Binds follow clause order, and an empty text adds neither. With only name and fax typed, the
    // result is two clauses and two binds in that order.
    const std::pair<const char *, const QString *> partial[] = {
        {"CustomerName", &name},       {"CustomerContact", &contact}, {"CustomerHandPhone", &handPhone},
        {"CustomerPhone", &phone},     {"CustomerFax", &fax},         {"CustomerEmail", &email},
        {"CustomerAddress", &address}, {"CustomerRemark", &remark}};
    for (const auto &[column, text] : partial) {
        if (text->isEmpty())
            continue;
        parts << dialect.contains(QString::fromLatin1(column));
        c.binds << *text;
    }
    c.sql = parts.join(QStringLiteral(" And "));
    return c;
}

PartnerSearch &rememberedPartnerSearch(const Session &session)
{
    static QHash<const Session *, PartnerSearch> searches;
    return searches[&session];
}

void applyPartnerSearch(Session &session, const Dialect &dialect, const PartnerSearch &search)
{
    // Reset comes first. Without it, each apply would narrow the result of the previous search as
    // well.
    session.customerFilter.reset(session.rights.allData, session.currentUser);
    const SqlCondition c = search.condition(dialect);
    if (!c.sql.isEmpty())
        session.customerFilter.addCondition(c);
}

} // namespace th::partners
