#include "core/partners/priceservice.h"

#include "core/common/numbers.h"
#include "core/db/query.h"

namespace th::partners {

namespace {

const QString kProductColumns =
    QStringLiteral("ProductSerial, ProductClass, ProductName, ProductType, ProductUnit");

} // namespace

std::optional<double> parsePrice(const QString &text, NumberFault *fault)
{
    const QString t = normalizedNumberText(text);
    if (!isDecimal(t))
        return std::nullopt;
    return readTypedNumber(t, fault, false);
}

RowSet priceList(Database &db, qint64 partnerIndex, const products::ProductSearch &filter, Outcome &outcome)
{
    const SqlCondition c = filter.condition(db.dialect(), QStringLiteral("p"));
    Binds binds{partnerIndex};
    binds << c.binds;
    Query q(db);
    const RowSet r =
        q.fetch(QStringLiteral("Select r.PriceIndex, p.ProductIndex, ") + kProductColumns +
                    QStringLiteral(", r.PriceValue From Price r Join Product p On p.ProductIndex = "
                                   "r.PriceProduct Where (r.PriceCustomer = ?)") +
                    c.sql + QStringLiteral(" Order By p.ProductIndex, r.PriceIndex"),
                binds);
    outcome = q.outcome();
    return r;
}

RowSet priceChoices(Database &db, int partnerType, const products::ProductSearch &filter, Outcome &outcome)
{
    const SqlCondition c = filter.condition(db.dialect());
    const QString price =
        partnerType == 1 ? QStringLiteral("ProductPriceOut") : QStringLiteral("ProductPriceIn");
    Query q(db);
    const RowSet r =
        q.fetch(QStringLiteral("Select ProductIndex, ") + kProductColumns + QStringLiteral(", ") + price +
                    QStringLiteral(" As ProductPrice From Product Where (ProductIndex > 1)") + c.sql +
                    QStringLiteral(" Order By ProductIndex"),
                c.binds);
    outcome = q.outcome();
    return r;
}

Outcome setPrice(Database &db, qint64 partnerIndex, qint64 productIndex, double value)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    const QVariant first =
        q.scalar(QStringLiteral("Select Min(PriceIndex) From Price Where (PriceProduct = ?) "
                                "And (PriceCustomer = ?)"),
                 {productIndex, partnerIndex});
    if (!q.outcome())
        return q.outcome();
    if (first.isNull()) {
        if (q.insert(QStringLiteral("Price"), {{QStringLiteral("PriceProduct"), productIndex},
                                               {QStringLiteral("PriceCustomer"), partnerIndex},
                                               {QStringLiteral("PriceValue"), value}}) < 0)
            return q.outcome();
    } else {
        if (q.exec(QStringLiteral("Update Price Set PriceValue = ? Where PriceIndex = ?"), {value, first}) <
                0 ||
            q.exec(QStringLiteral("Delete From Price Where (PriceProduct = ?) And (PriceCustomer = ?) And "
                                  "(PriceIndex <> ?)"),
                   {productIndex, partnerIndex, first}) < 0)
            return q.outcome();
    }
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome changePrice(Database &db, qint64 priceIndex, double value)
{
    Query q(db);
    if (q.exec(QStringLiteral("Update Price Set PriceValue = ? Where PriceIndex = ?"), {value, priceIndex}) <
        0)
        return q.outcome();
    return Outcome::success();
}

Outcome removePrice(Database &db, qint64 priceIndex)
{
    Query q(db);
    if (q.exec(QStringLiteral("Delete From Price Where PriceIndex = ?"), {priceIndex}) < 0)
        return q.outcome();
    return Outcome::success();
}

Outcome clearPrices(Database &db, const QList<qint64> &priceIndexes)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    for (qint64 key : priceIndexes)
        if (q.exec(QStringLiteral("Delete From Price Where PriceIndex = ?"), {key}) < 0)
            return q.outcome();
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

} // namespace th::partners
