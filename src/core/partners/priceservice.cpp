/*
 * Maintains special prices, which are Price rows tying one partner and one product to a value, and
 * lists them for the price editor. Every write runs in a Transaction and journals through
 * journalPrice(). After an add or edit, journalPrice() rereads the row, then labels the entry with
 * the partner's name and the product's serial. setPrice() leaves one row per partner and product.
 * clearPrices() deletes by price index. The two list functions filter Product with a ProductSearch
 * condition.
 */
#include "core/partners/priceservice.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/history/journal.h"

namespace th::partners {

namespace {
// Used to capture a row before and after each write; `o` reports a read error.
QJsonObject priceRow(Database &db, qint64 priceIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Price"), QStringLiteral("PriceIndex"), priceIndex, &o);
}

// A special price is named by its partner and its product's number.
Outcome journalPrice(Database &db, const QString &action, qint64 priceIndex, const QJsonObject &before)
{
    Outcome o;
    // A delete has no after-state, so the label comes from `before`.
    const QJsonObject after = action == history::kActionDelete ? QJsonObject() : priceRow(db, priceIndex, o);
    if (!o)
        return o;
    const QJsonObject &named = after.isEmpty() ? before : after;
    Query q(db);
    // Both names come from scalar subqueries in a single row. A missing partner or product gives a
    // null column rather than no row.
    const RowSet names = q.fetch(
        QStringLiteral("SELECT (SELECT CustomerName FROM Customer WHERE CustomerIndex = ?) AS PartnerName, "
                       "(SELECT ProductSerial FROM Product WHERE ProductIndex = ?) AS ProductSerial"),
        {named.value(QStringLiteral("PriceCustomer")).toVariant(),
         named.value(QStringLiteral("PriceProduct")).toVariant()});
    if (!q.outcome())
        return q.outcome();
    // The label is partner name, a space, then product serial: partner "A" with serial "001" gives
    // "A 001".
    const QString label = names.isEmpty()
                              ? QString()
                              : names.value(0, QStringLiteral("PartnerName")).toString() + QLatin1Char(' ') +
                                    names.value(0, QStringLiteral("ProductSerial")).toString();
    return history::record(db, {action, history::kKindPrice, priceIndex, label, before, after});
}
} // namespace

namespace {

const QString kProductColumns =
    QStringLiteral("ProductSerial, ProductClass, ProductName, ProductType, ProductUnit");

} // namespace

std::optional<double> parsePrice(const QString &text, NumberFault *fault)
{
    // The text is normalized and must be a plain decimal before the shared reader runs, here with
    // false as its third argument.
    const QString t = normalizedNumberText(text);
    if (!isDecimal(t))
        return std::nullopt;
    return readTypedNumber(t, fault, false);
}

RowSet priceList(Database &db, qint64 partnerIndex, const products::ProductSearch &filter, Outcome &outcome)
{
    // The filter is qualified with alias `p`, because Price is also joined, as `r`.
    const SqlCondition c = filter.condition(db.dialect(), QStringLiteral("p"));
    // The partner's bind goes first, because its placeholder comes before the filter's in the SQL.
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
    // Type 1 offers the product's selling price. Any other type offers its buying price.
    const QString price =
        partnerType == 1 ? QStringLiteral("ProductPriceOut") : QStringLiteral("ProductPriceIn");
    Query q(db);
    // Products at index 1 and below are not offered.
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
    // Min(PriceIndex) is null when the pair has no row, which leads to an insert. Otherwise the
    // oldest row is kept.
    const QVariant first =
        q.scalar(QStringLiteral("Select Min(PriceIndex) From Price Where (PriceProduct = ?) "
                                "And (PriceCustomer = ?)"),
                 {productIndex, partnerIndex});
    if (!q.outcome())
        return q.outcome();
    if (first.isNull()) {
        const qint64 key = q.insert(QStringLiteral("Price"), {{QStringLiteral("PriceProduct"), productIndex},
                                                              {QStringLiteral("PriceCustomer"), partnerIndex},
                                                              {QStringLiteral("PriceValue"), value}});
        if (key < 0)
            return q.outcome();
        if (Outcome j = journalPrice(db, history::kActionAdd, key, {}); !j)
            return j;
    } else {
        Outcome o;
        const QJsonObject before = priceRow(db, first.toLongLong(), o);
        if (!o)
            return o;
        // Updates the oldest row and deletes every other row of the same pair. With rows 7 and 12
        // for one pair, 7 gets the value and 12 is deleted.
        if (q.exec(QStringLiteral("Update Price Set PriceValue = ? Where PriceIndex = ?"), {value, first}) <
                0 ||
            q.exec(QStringLiteral("Delete From Price Where (PriceProduct = ?) And (PriceCustomer = ?) And "
                                  "(PriceIndex <> ?)"),
                   {productIndex, partnerIndex, first}) < 0)
            return q.outcome();
        if (Outcome j = journalPrice(db, history::kActionEdit, first.toLongLong(), before); !j)
            return j;
    }
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome changePrice(Database &db, qint64 priceIndex, double value)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    const QJsonObject before = priceRow(db, priceIndex, o);
    if (!o)
        return o;
    Query q(db);
    // Unlike setPrice(), this touches only the given row, so other rows of the same pair keep
    // their values.
    if (q.exec(QStringLiteral("Update Price Set PriceValue = ? Where PriceIndex = ?"), {value, priceIndex}) <
        0)
        return q.outcome();
    if (Outcome j = journalPrice(db, history::kActionEdit, priceIndex, before); !j)
        return j;
    return t.commit() ? Outcome::success() : t.outcome();
}

Outcome removePrice(Database &db, qint64 priceIndex)
{
    // A one-element list, so it gets the same transaction and journaling as a batch.
    return clearPrices(db, {priceIndex});
}

Outcome clearPrices(Database &db, const QList<qint64> &priceIndexes)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    // All indexes share one transaction. A failure at any of them returns before commit.
    for (qint64 key : priceIndexes) {
        Outcome o;
        const QJsonObject before = priceRow(db, key, o);
        if (!o)
            return o;
        if (q.exec(QStringLiteral("Delete From Price Where PriceIndex = ?"), {key}) < 0)
            return q.outcome();
        // An index whose row was already gone reads as empty. Its delete removes nothing, and it
        // gets no journal entry.
        if (!before.isEmpty())
            if (Outcome j = journalPrice(db, history::kActionDelete, key, before); !j)
                return j;
    }
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

} // namespace th::partners
