/*
 * Gathers the figures of the overview page in two independent calls. partnerFigures sums the money
 * report's receipts for today and for the month, sums the ageing report's columns for both sides,
 * and groups this month's sales by customer. goodsFigures reads every product, runs one
 * average-cost pass over the lines up to the day, then derives sales windows, stock values, slow
 * movers and reorder proposals from the pass's daily map and per-product results. Each call sets
 * its own outcome and stops at the first failure or cancel, returning what it has filled in so
 * far.
 */
#include "core/overview/overview.h"

#include "core/costing/averagecost.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/money/moneyreport.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace th::overview {

namespace {

// Adds up one column over every row, reading each cell as a double and turning it into Money; an
// empty RowSet gives zero.
Money sumColumn(const RowSet &rows, const QString &column)
{
    Money sum;
    const int c = rows.columnIndex(column);
    for (int r = 0; r < rows.size(); ++r)
        sum += Money::fromDouble(rows.cell(r, c).toDouble());
    return sum;
}

// Receipts limits the rows to MoneySum > 0 and the sum is taken over MoneyIn. No progress callback
// is passed, so this read cannot be cancelled on its own.
Money received(Database &db, const Session &session, const QDate &from, const QDate &to, Outcome &outcome)
{
    money::MoneyReportRequest r;
    r.criteria.from = from;
    r.criteria.to = to;
    r.criteria.kind = money::MoneyCriteria::Receipts;
    r.module = modules::kMoney; // every nature
    r.moneyFilter = session.moneyFilter;
    return sumColumn(money::moneyReport(db, r, outcome), QStringLiteral("MoneyIn"));
}

// Strictly above zero: zero and negatives both give false.
bool positive(const Money &m)
{
    return !m.isZero() && !m.isNegative();
}

template <typename T, typename Key> void largestFirst(QList<T> &list, Key key, int keep = -1)
{
    // Sorts by key, largest first, by swapping the arguments of <; the sort is stable, so equal
    // keys keep their earlier order. keep = -1 keeps every entry; otherwise the list is cut to the
    // first keep entries.
    std::stable_sort(list.begin(), list.end(), [&key](const T &a, const T &b) { return key(b) < key(a); });
    if (keep >= 0 && list.size() > keep)
        list.resize(keep);
}

} // namespace

QDate monthStart(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

PartnerFigures partnerFigures(Database &db, const Session &session, const QDate &day, Outcome &outcome,
                              const ProgressFn &progress)
{
    PartnerFigures f;
    outcome = Outcome::success();
    // Once outcome has failed, step reports nothing and returns false, so a failed read stops the
    // run at the next checkpoint; a stop from the callback turns a good outcome into
    // kMsgCancelled.
    auto step = [&](int percent) {
        if (outcome && !reportProgress(progress, percent))
            outcome = Outcome::fail(kMsgCancelled);
        return outcome.ok;
    };
    f.receivedToday = received(db, session, day, day, outcome);
    if (!step(15))
        return f;
    f.receivedMonth = received(db, session, monthStart(day), day, outcome);
    if (!step(30))
        return f;

    // Side 1 is read first and fills receivables and its age buckets; side 0 fills payables only.
    // Progress goes to 55 and then 75.
    for (int side : {1, 0}) {
        statements::AgeingRequest r;
        r.asOf = day;
        r.partnerType = side;
        const RowSet rows = statements::ageingReport(db, session.customerFilter, r, outcome);
        if (!step(side == 1 ? 55 : 75))
            return f;
        (side == 1 ? f.receivables : f.payables) = sumColumn(rows, QStringLiteral("AgeingTotal"));
        if (side == 1) {
            const QString keys[] = {QStringLiteral("Ageing30"), QStringLiteral("Ageing60"),
                                    QStringLiteral("Ageing90"), QStringLiteral("AgeingOver")};
            for (int b = 0; b < statements::kAgeingBuckets; ++b)
                f.receivableAges.buckets[b] = sumColumn(rows, keys[b]);
        }
    }

    // Sales less returns by customer this month, among the customers the user may see.
    Binds binds{goods::kKindSale, goods::kKindSaleReturn, toSqlDate(monthStart(day)), toSqlDate(day)};
    // Binds already hold the two kinds and the two dates, so the customer filter's values follow
    // them, matching its clause placed inside the subquery after CustomerType = 1.
    const QString customers = session.customerFilter.sql(binds);
    Query q(db);
    const QString sql =
        QStringLiteral("SELECT BillUser, %1 FROM Bill WHERE BillIndex > 1 AND BillKind IN (?, ?) "
                       "AND BillCreateTime >= ? AND BillCreateTime <= ? AND BillUser IN (SELECT "
                       "CustomerName FROM Customer WHERE CustomerIndex > 1 AND CustomerType = 1")
            .arg(db.dialect().sumScaled(QStringLiteral("BillSum"))) +
        customers + QStringLiteral(") GROUP BY BillUser");
    if (!q.open(sql, binds)) {
        outcome = q.outcome();
        return f;
    }
    while (q.next()) {
        const Money sales = Dialect::fromScaled(q.raw().value(1));
        // Customers whose returns equal or exceed their sales this month are left out.
        if (positive(sales))
            f.topCustomers.append({q.raw().value(0).toString(), sales});
    }
    // Keeps the kTopCount largest, with equal sums in the order the grouped query returned them.
    largestFirst(
        f.topCustomers, [](const std::pair<QString, Money> &p) { return p.second; }, kTopCount);
    // A cancel here only marks outcome; f is still returned in full.
    step(100);
    return f;
}

costing::PassRequest goodsPass(const QDate &day, costing::CostMethod cost)
{
    const QDate month = monthStart(day);
    costing::PassRequest pass;
    pass.until = day;
    pass.salesFrom = month;
    // 2 × 12 − 1 = 23 months before the month start, so the daily map reaches the same month one
    // year before the oldest of the 12 months shown.
    pass.dailyFrom = month.addMonths(-(2 * kMonths - 1));
    // Thirty days counting the day itself: day − 29 through day.
    pass.recentFrom = day.addDays(-(kRecentDays - 1));
    pass.suppliers = true;
    // The Reference method asks the pass for fixed prices; other methods leave it false.
    pass.fixedPrice = cost == costing::CostMethod::Reference;
    return pass;
}

GoodsFigures goodsFigures(Database &db, const QDate &day, costing::CostMethod cost, Outcome &outcome,
                          const ProgressFn &progress)
{
    GoodsFigures g;
    outcome = Outcome::success();
    struct Product {
        ProductLine line;
        QString cls;
        Money warn;
        Money price;
    };
    QList<Product> products;
    Query q(db);
    // Ordered by serial and then key, which gives reorders their product-number order.
    if (!q.open(QStringLiteral("SELECT ProductSerial, ProductName, ProductType, ProductUnit, ProductClass, "
                               "ProductWarnNum, ProductPriceIn FROM Product WHERE ProductIndex > 1 ORDER BY "
                               "ProductSerial, ProductIndex"))) {
        outcome = q.outcome();
        return g;
    }
    while (q.next()) {
        const QSqlQuery &r = q.raw();
        Product p;
        p.line = {r.value(0).toString(),
                  r.value(1).toString(),
                  r.value(2).toString(),
                  r.value(3).toString(),
                  {},
                  {}};
        p.cls = r.value(4).toString();
        p.warn = Money::fromDouble(r.value(5).toDouble());
        p.price = Money::fromDouble(r.value(6).toDouble());
        products << p;
    }

    const QDate month = monthStart(day);
    costing::AverageCost costs;
    if (!costs.run(db, goodsPass(day, cost), outcome, progress, 0, 95))
        return g;

    // Sales per month from the days.
    auto salesBetween = [&costs](const QDate &from, const QDate &to) {
        SalesFigures s;
        // Sums every day key from `from` through `to` inclusive, starting at lowerBound on the
        // ordered daily map; days with no entry add nothing.
        for (auto it = costs.daily().lowerBound(from); it != costs.daily().end() && it.key() <= to; ++it) {
            s.amount += it->amount;
            s.cost += it->cost;
        }
        return s;
    };
    g.today = salesBetween(day, day);
    g.month = salesBetween(month, day);
    // i runs from 11 down to 0, oldest first: the first entry is the month eleven months back,
    // paired with the same month one year earlier, and the last is the day's own month.
    for (int i = kMonths - 1; i >= 0; --i) {
        const QDate m = month.addMonths(-i);
        const QDate before = m.addMonths(-kMonths);
        g.months << MonthFigures{m, salesBetween(m, m.addMonths(1).addDays(-1)),
                                 salesBetween(before, before.addMonths(1).addDays(-1))};
    }

    QHash<QString, Money> byClass;
    const Money recentDays = Money::fromScaled(kRecentDays, 0);
    for (Product &p : products) {
        const costing::ProductCost c = costs.product(p.line.serial);
        // Quantity is rounded to 3 places; value is quantity × average rounded to 3 places, and
        // these rounded values are what stockValue and the class totals add up.
        p.line.quantity = c.quantity.rounded(3);
        // As the stock list: the value rounded to 3 places per product.
        p.line.value = (c.quantity * c.average).rounded(3);
        g.stockValue += p.line.value;
        byClass[p.cls] += p.line.value;
        const Money profit = c.soldAmount.rounded(2) - c.soldCost;
        // A product with any sale or return this month enters topProducts, even at a loss or at
        // zero profit.
        if (!c.soldQuantity.isZero() || !c.soldAmount.isZero())
            g.topProducts.append({p.line, profit});
        // Slow means stock above zero and either never sold or last sold 90 or more days before
        // the day.
        if (positive(p.line.quantity) && (!c.lastSale.isValid() || c.lastSale.daysTo(day) >= kSlowDays))
            g.slowMovers << p.line;
        // Low stock is a quantity at or below the warning quantity, written with < and == on
        // Money.
        if (p.line.quantity < p.warn || p.line.quantity == p.warn) {
            Reorder r;
            r.product = p.line;
            r.warnQuantity = p.warn;
            // More returned than sold lately counts as nothing sold.
            r.dailySales = positive(c.recentQuantity)
                               ? costing::averageOf(c.recentQuantity, recentDays).rounded(4)
                               : Money();
            // daysLeft stays empty when nothing sells; a positive rate with stock at zero or below
            // gives 0 days.
            if (positive(r.dailySales))
                r.daysLeft = positive(p.line.quantity)
                                 ? costing::averageOf(p.line.quantity, r.dailySales).rounded(1)
                                 : Money();
            // Enough to climb back to the warning quantity plus 30 days of sales: warn 10, stock 4
            // and daily 0.5 give 10 − 4 + 15 = 21.
            const double wanted = (p.warn - p.line.quantity + r.dailySales * recentDays).toDouble();
            // Rounded up with a 1e-9 margin so a double such as 21.0000000001 stays 21, and never
            // below 1, even when wanted is 0.
            r.suggested = Money::fromDouble(std::max(1.0, std::ceil(wanted - 1e-9)));
            r.price = p.price;
            r.supplier = c.lastSupplier;
            g.reorders << r;
        }
    }
    g.lowStock = int(g.reorders.size());
    largestFirst(
        g.topProducts, [](const std::pair<ProductLine, Money> &p) { return p.second; }, kTopCount);
    largestFirst(g.slowMovers, [](const ProductLine &p) { return p.value; });
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        g.valueByClass.append({it.key().isEmpty() ? QStringLiteral("未分类") : it.key(), it.value()});
    // QHash order varies, so sorting by name first and then by value with the stable descending
    // sort gives equal values a fixed name order.
    std::sort(g.valueByClass.begin(), g.valueByClass.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    largestFirst(g.valueByClass, [](const std::pair<QString, Money> &p) { return p.second; });
    // A cancel here marks outcome as failed, but g still carries every figure.
    if (!reportProgress(progress, 100))
        outcome = Outcome::fail(kMsgCancelled);
    return g;
}

} // namespace th::overview
