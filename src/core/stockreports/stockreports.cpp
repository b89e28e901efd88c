#include "core/stockreports/stockreports.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/costing/averagecost.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

#include <QHash>
#include <cmath>

namespace th::stockreports {

namespace {

using goods::kKindSale;

const QString kTotal = QStringLiteral("总合计");

struct ProductRow {
    QString serial;
    QString name;
    QString type;
    double priceIn = 0;
};

QStringList gridColumns(int n)
{
    QStringList c;
    for (int i = 1; i <= n; ++i)
        c << QStringLiteral("ReportGrid%1").arg(i);
    return c;
}

// The products of the report in the store page's order.
bool loadProducts(Database &db, const ReportRequest &r, QVector<ProductRow> &out, Outcome &outcome)
{
    const QString fields[] = {QStringLiteral("ProductSerial"),
                              orderByName(db.dialect(), QStringLiteral("ProductClass")),
                              orderByName(db.dialect(), QStringLiteral("ProductName"))};
    const QString dir = r.sortDirection == 1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const SqlCondition cond = r.search.condition(db.dialect());
    Query q(db);
    if (!q.open(QStringLiteral("SELECT ProductSerial, ProductName, ProductType, ProductPriceIn FROM Product "
                               "WHERE (ProductIndex > 1)") +
                    cond.sql + QStringLiteral(" ORDER BY ") + fields[qBound(0, r.sortField, 2)] + dir +
                    QStringLiteral(", ProductIndex") + dir,
                cond.binds)) {
        outcome = q.outcome();
        return false;
    }
    while (q.next())
        out.append({q.raw().value(0).toString(), q.raw().value(1).toString(), q.raw().value(2).toString(),
                    q.raw().value(3).toDouble()});
    return true;
}

// The report's products by number, for grouped rows that arrive in number order
// as the engine groups them: the last product found and the one after it are
// tried before the products are hashed (once, on the first miss).
class ProductIndex {
public:
    explicit ProductIndex(const QVector<ProductRow> &products) : m_products(products) {}
    // The element of `values` (one per product) of the product `serial`; nullptr
    // for a number that is not among the report's products.
    template <typename T> T *find(const QString &serial, QVector<T> &values)
    {
        const qsizetype n = m_products.size();
        if (m_last >= 0 && m_products[m_last].serial == serial)
            return &values[m_last];
        if (m_last + 1 < n && m_products[m_last + 1].serial == serial)
            return &values[++m_last];
        if (m_rows.isEmpty()) {
            m_rows.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                m_rows.insert(m_products[i].serial, i);
        }
        const qsizetype i = m_rows.value(serial, -1);
        if (i < 0)
            return nullptr;
        m_last = i;
        return &values[i];
    }

private:
    const QVector<ProductRow> &m_products;
    QHash<QString, qsizetype> m_rows;
    qsizetype m_last = -1;
};

// Lines of bills dated in the period, of the given kinds, limited to the searched
// products when a search is in force; grouped by product number (and kind). The
// kind is compared as an expression so that the bills are found through the date
// index: each kind covers a large share of all bills.
QString periodLines(const QString &select, const QString &groupBy, int kinds, const SqlCondition &cond)
{
    QStringList m;
    for (int i = 0; i < kinds; ++i)
        m << QStringLiteral("?");
    QString sql =
        QStringLiteral("SELECT ") + select +
        QStringLiteral(
            " FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE Bill.BillCreateTime >= ? "
            "AND Bill.BillCreateTime < ? AND Bill.BillKind || '' IN (") +
        m.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!cond.sql.isEmpty())
        sql +=
            QStringLiteral(" AND StoreSerial IN (SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
            cond.sql + QLatin1Char(')');
    return sql + QStringLiteral(" GROUP BY ") + groupBy;
}

// Reports `percent`; on a cancel empties `set` and says so in `outcome`.
bool goOn(const ProgressFn &progress, int percent, RowSet &set, Outcome &outcome)
{
    if (reportProgress(progress, percent))
        return true;
    set.rows.clear();
    outcome = Outcome::fail(kMsgCancelled);
    return false;
}

// Progress while the grouped rows arrive: from 10 to 95 over the rows expected.
bool rowProgress(const ProgressFn &progress, qint64 read, qint64 expected, RowSet &set, Outcome &outcome)
{
    if (read == 0 || read % 256 != 0)
        return true;
    return goOn(progress, 10 + int(85 * qMin(read, expected) / qMax<qint64>(expected, 1)), set, outcome);
}

// The total row of "销售利润".
QVariantList profitTotal(const Money &q, const Money &c, const Money &a, const Money &p)
{
    return QVariantList{kTotal,        QString(),     QString(),     QString(),    QString(),
                        amountText(q), amountText(c), amountText(a), amountText(p)};
}

// "销售利润" at the moving average: quantities, amounts and costs all come from
// the one ordered pass over the lines up to the period's end.
RowSet averageProfit(Database &db, const ReportRequest &r, const QVector<ProductRow> &products, RowSet set,
                     Outcome &outcome, const ProgressFn &progress)
{
    costing::PassRequest pass;
    pass.until = r.end;
    pass.salesFrom = r.start;
    pass.products = r.search.condition(db.dialect());
    costing::AverageCost costs;
    if (!costs.run(db, pass, outcome, progress, 10, 95)) {
        set.rows.clear();
        return set;
    }
    Money tq, tc, ta, tp;
    set.rows.reserve(products.size() + 1);
    for (const ProductRow &p : products) {
        const costing::ProductCost c = costs.product(p.serial);
        const Money qty = c.soldQuantity.rounded(3);
        const Money amount = c.soldAmount.rounded(2);
        const Money profit = amount - c.soldCost;
        set.rows << QVariantList{p.serial, p.name, p.type,
                                 // Nothing sold: the average at the period's end.
                                 qty.isZero() ? c.average.toFixed(2)
                                              : averageText(c.soldCost.toDouble(), qty.toDouble()),
                                 averageText(amount.toDouble(), qty.toDouble()), amountText(qty),
                                 amountText(c.soldCost), amountText(amount), amountText(profit)};
        tq += qty;
        tc += c.soldCost;
        ta += amount;
        tp += profit;
    }
    set.rows << profitTotal(tq, tc, ta, tp);
    goOn(progress, 100, set, outcome);
    return set;
}

} // namespace

QString averageText(double amount, double quantity)
{
    if (quantity == 0.0)
        return QStringLiteral("0.00");
    return QString::number(amount / quantity + 0.0, 'f', 2);
}

RowSet inOutReport(Database &db, const ReportRequest &r, Outcome &outcome, const ProgressFn &progress)
{
    RowSet set;
    // Four partner kinds with quantity, average and amount; then gains and losses.
    constexpr int kPartnerGroups = 4;
    const int groups = r.adjustments ? kPartnerGroups + 2 : kPartnerGroups;
    set.columns = gridColumns(3 + 3 * kPartnerGroups + (r.adjustments ? 4 : 0));
    outcome = Outcome::success();
    QVector<ProductRow> products;
    if (!loadProducts(db, r, products, outcome) || products.isEmpty())
        return set;
    if (!goOn(progress, 10, set, outcome))
        return set;

    // The report's kinds: the partner kinds in table order, then the adjustments,
    // whose lines are told apart by the sign of their quantity.
    QStringList kinds;
    for (const goods::BillKind &k : goods::billKinds())
        if (k.side != goods::Side::None)
            kinds << k.kind;
    const QStringList adjustments = r.adjustments ? goods::adjustmentKinds() : QStringList();
    const SqlCondition cond = r.search.condition(db.dialect());
    // The line's group as a number from its kind (and an adjustment's sign), so
    // the engine groups on a small integer instead of the kind's text. Groups 0..3
    // the partner kinds, 4 gains, 5 losses.
    QString group = QStringLiteral("CASE Bill.BillKind");
    Binds binds;
    for (int k = 0; k < kinds.size(); ++k) {
        group += QStringLiteral(" WHEN ? THEN %1").arg(k);
        binds << kinds[k];
    }
    for (const QString &k : adjustments) {
        group += QStringLiteral(" WHEN ? THEN CASE WHEN StoreNumber < 0 THEN %1 ELSE %2 END")
                     .arg(kPartnerGroups + 1)
                     .arg(kPartnerGroups);
        binds << k;
    }
    group += QStringLiteral(" END");
    binds << toSqlDate(r.start) << toSqlDate(r.end.addDays(1));
    for (const QString &k : kinds + adjustments)
        binds << k;
    binds << cond.binds;
    Query q(db);
    const Dialect &d = db.dialect();
    if (!q.open(periodLines(QStringLiteral("StoreSerial, %1, %2, %3")
                                .arg(group, d.sumScaled(QStringLiteral("StoreNumber")),
                                     d.sumScaled(QStringLiteral("StoreSum"))),
                            QStringLiteral("1, 2"), int(kinds.size() + adjustments.size()), cond),
                binds)) {
        // A statement stopped by a cancel fails too: say which it was.
        outcome = goOn(progress, 10, set, outcome) ? q.outcome() : outcome;
        return set;
    }
    struct Sums {
        Money q[6];
        Money a[6];
    };
    QVector<Sums> sums(products.size());
    ProductIndex index(products);
    for (qint64 read = 0; q.next(); ++read) {
        if (!rowProgress(progress, read, 4 * qint64(products.size()), set, outcome))
            return set;
        const int k = q.raw().value(1).toInt();
        Sums *s = index.find(q.raw().value(0).toString(), sums);
        if (!s || k < 0 || k >= groups)
            continue;
        // A partner kind's lines all carry one sign; adjustments add up per sign.
        const Money quantity = Dialect::fromScaled(q.raw().value(2)).rounded(3);
        const Money amount = Dialect::fromScaled(q.raw().value(3)).rounded(2).abs();
        if (k < kPartnerGroups)
            s->q[k] = (s->q[k] + quantity).abs();
        else
            s->q[k] += quantity.abs();
        s->a[k] += amount;
    }

    Sums total;
    set.rows.reserve(products.size() + 1);
    for (qsizetype i = 0; i < products.size(); ++i) {
        const ProductRow &p = products[i];
        const Sums &s = sums[i];
        QVariantList row{p.serial, p.name, p.type};
        row.reserve(3 + 3 * groups);
        for (int k = 0; k < groups; ++k) {
            row << amountText(s.q[k]);
            if (k < kPartnerGroups)
                row << averageText(s.a[k].toDouble(), s.q[k].toDouble());
            row << amountText(s.a[k]);
            total.q[k] += s.q[k];
            total.a[k] += s.a[k];
        }
        set.rows << row;
    }
    QVariantList last{kTotal, QString(), QString()};
    for (int k = 0; k < groups; ++k) {
        last << amountText(total.q[k]);
        if (k < kPartnerGroups)
            last << QString();
        last << amountText(total.a[k]);
    }
    set.rows << last;
    goOn(progress, 100, set, outcome);
    return set;
}

RowSet salesProfitReport(Database &db, const ReportRequest &r, Outcome &outcome, const ProgressFn &progress)
{
    RowSet set;
    set.columns = gridColumns(9);
    outcome = Outcome::success();
    QVector<ProductRow> products;
    if (!loadProducts(db, r, products, outcome) || products.isEmpty())
        return set;
    if (!goOn(progress, 10, set, outcome))
        return set;

    if (r.cost == costing::CostMethod::Average)
        return averageProfit(db, r, products, std::move(set), outcome, progress);

    // A = sold amounts minus returned amounts, the money of the net quantity sold.
    const SqlCondition cond = r.search.condition(db.dialect());
    const QStringList kinds = goods::saleKinds();
    Binds binds{kKindSale, toSqlDate(r.start), toSqlDate(r.end.addDays(1))};
    for (const QString &k : kinds)
        binds << k;
    binds << cond.binds;
    Query q(db);
    const Dialect &d = db.dialect();
    // Returns count against sales. The amount is written out twice on
    // PostgreSQL (Dialect::scaled), so the kind's bound value stays outside it.
    const QString amount = d.scaled(QStringLiteral("StoreSum"));
    if (!q.open(periodLines(QStringLiteral("StoreSerial, %1, %2")
                                .arg(d.sumScaled(QStringLiteral("StoreNumber")),
                                     d.sumOf(d.iif(QStringLiteral("Bill.BillKind = ?"), amount,
                                                   QStringLiteral("-") + amount))),
                            QStringLiteral("StoreSerial"), int(kinds.size()), cond),
                binds)) {
        // A statement stopped by a cancel fails too: say which it was.
        outcome = goOn(progress, 10, set, outcome) ? q.outcome() : outcome;
        return set;
    }
    QVector<std::pair<Money, Money>> sums(products.size());
    ProductIndex index(products);
    for (qint64 read = 0; q.next(); ++read) {
        if (!rowProgress(progress, read, products.size(), set, outcome))
            return set;
        if (auto *s = index.find(q.raw().value(0).toString(), sums))
            *s = {Dialect::fromScaled(q.raw().value(1)).rounded(3),
                  Dialect::fromScaled(q.raw().value(2)).rounded(2)};
    }

    Money tq, tc, ta, tp;
    set.rows.reserve(products.size() + 1);
    for (qsizetype i = 0; i < products.size(); ++i) {
        const ProductRow &p = products[i];
        const auto &s = sums[i];
        // Sales take stock out: the net quantity sold is the negated line sum.
        const Money qty = -s.first;
        const Money amount = s.second;
        const Money cost = qty * Money::fromDouble(p.priceIn);
        const Money profit = amount - cost;
        set.rows << QVariantList{p.serial,
                                 p.name,
                                 p.type,
                                 Money::fromDouble(p.priceIn).toFixed(2),
                                 averageText(amount.toDouble(), qty.toDouble()),
                                 amountText(qty),
                                 amountText(cost),
                                 amountText(amount),
                                 amountText(profit)};
        tq += qty;
        tc += cost;
        ta += amount;
        tp += profit;
    }
    set.rows << profitTotal(tq, tc, ta, tp);
    goOn(progress, 100, set, outcome);
    return set;
}

} // namespace th::stockreports
