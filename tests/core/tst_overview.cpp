// The overview's figures: every tile equals the report it opens (sales and
// profit as "销售利润", money as the money report, debts as the ageing, stock value
// as the stock list, low stock as the stock warning) at both cost methods; the
// months, slow movers and reorder proposals of a small book; an empty book.
#include "core/common/numbers.h"
#include "core/goods/goodsbill.h"
#include "core/money/moneyreport.h"
#include "core/overview/overview.h"
#include "core/products/productservice.h"
#include "core/statements/ageing.h"
#include "core/stockreports/stockreports.h"
#include "core/support/cardsfixture.h"

#include <QTest>

using namespace th;
using namespace th::overview;
using costing::CostMethod;
using th::test::BookFixture;

namespace {
// The "today" of every overview case. Sales dated after it must not count.
const QDate kDay(2026, 3, 15);

// P1 bought at 10 and 14, sold this month, today, a year ago; P2 low and unsold;
// customer 甲 with receipts; supplier 乙 unpaid.
void fill(BookFixture &f)
{
    f.addProduct(QStringLiteral("P1"), QStringLiteral("台灯"), 0, 12, 0, QStringLiteral("灯具"));
    f.addProduct(QStringLiteral("P2"), QStringLiteral("插座"), 3, 5, 5, QStringLiteral("电料"));
    f.addPartner(QStringLiteral("甲"), 1, 10);
    f.addPartner(QStringLiteral("乙"), 0);
    const qint64 cash = f.addAccount(QStringLiteral("现金"), 0);
    const QString a = QStringLiteral("甲"), b = QStringLiteral("乙");
    // The sale of March 2025 feeds the lastYear figures of March 2026.
    f.addBill(goods::kKindSale, QDate(2025, 3, 20), a, {{QStringLiteral("P1"), 1, 30}});
    f.addBill(goods::kKindBuy, QDate(2026, 1, 5), b, {{QStringLiteral("P1"), 10, 100}});
    f.addBill(goods::kKindBuy, QDate(2026, 3, 1), b, {{QStringLiteral("P1"), 10, 140}});
    f.addBill(goods::kKindSale, QDate(2026, 3, 10), a, {{QStringLiteral("P1"), 5, 100}});
    f.addBill(goods::kKindSale, kDay, a, {{QStringLiteral("P1"), 2, 40}});
    f.addBill(goods::kKindSaleReturn, kDay, a, {{QStringLiteral("P1"), 1, 20}});
    f.addBill(goods::kKindSale, kDay.addDays(1), a, {{QStringLiteral("P1"), 9, 999}}); // tomorrow
    f.addMoney(1, cash, QDate(2026, 3, 2), a, 30);
    f.addMoney(1, cash, kDay, a, 50);
    // A payment of 40 to supplier 乙, set against 240 bought.
    f.addMoney(0, cash, kDay, b, -40);
}

Session admin()
{
    Session s;
    // A signed-in session, needed by partnerFigures and for its customer filter.
    s.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
    return s;
}

// The total row's cost, amount and profit texts of "销售利润" over the days.
QStringList profitTotals(Database &db, const QDate &from, const QDate &to, CostMethod cost)
{
    stockreports::ReportRequest r;
    r.start = from;
    r.end = to;
    r.cost = cost;
    Outcome o;
    const RowSet rows = stockreports::salesProfitReport(db, r, o);
    const QVariantList last = rows.rows.value(rows.size() - 1);
    return {last.value(6).toString(), last.value(7).toString(), last.value(8).toString()};
}

QStringList texts(const SalesFigures &s)
{
    // The same three figures in the same order and format as profitTotals, so the two can be
    // compared as text.
    return {amountText(s.cost), amountText(s.amount), amountText(s.profit())};
}

Money columnSum(const RowSet &rows, const QString &column)
{
    // Each cell goes through Money::fromDouble before summing, which keeps the sum in Money as the
    // tiles are.
    Money sum;
    for (const QVariantList &r : rows.rows)
        sum += Money::fromDouble(r.value(rows.columnIndex(column)).toDouble());
    return sum;
}
} // namespace

class TestOverview : public QObject {
    Q_OBJECT

private slots:
    void tilesEqualTheirReports_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QStringList>("month");
        QTest::addColumn<QString>("stockValue");
        // Reference cost 12 a unit: today 2 sold less 1 returned = 1 unit (amount 40 - 20). The
        // month adds 5 units for 100, giving 6 × 12 = 72. Stock is 13 of P1 at 12 plus 3 of P2 at
        // 5 = 171.
        QTest::newRow("reference") << int(CostMethod::Reference) << QStringList{"12", "20", "8"}
                                   << QStringList{"72", "120", "48"} << "171";
        // Sold short at 12, then 10 bought at 10 (9 left at 10) and 10 at 14: 230 / 19.
        QTest::newRow("average") << int(CostMethod::Average) << QStringList{"12.1053", "20", "7.8947"}
                                 << QStringList{"72.6316", "120", "47.3684"} << "172.368";
    }
    void tilesEqualTheirReports()
    {
        QFETCH(int, method);
        const CostMethod cost = CostMethod(method);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        Outcome o;
        const GoodsFigures g = goodsFigures(f.db(), kDay, cost, o);
        QVERIFY2(o.ok, qPrintable(o.message));
        // Each tile must equal the total line of the report it opens, for today and for the month
        // so far.
        QCOMPARE(texts(g.today), profitTotals(f.db(), kDay, kDay, cost));
        QCOMPARE(texts(g.month), profitTotals(f.db(), monthStart(kDay), kDay, cost));
        QTEST(texts(g.today), "today");
        QTEST(texts(g.month), "month");

        // Stock value is the sum of ProductSum over the stock list on the same day with the same
        // cost method.
        const RowSet stock = products::stockList(f.db(), kDay, {}, products::ListOrder::Serial, o, {}, cost);
        QCOMPARE(amountText(g.stockValue), amountText(columnSum(stock, QStringLiteral("ProductSum"))));
        QTEST(amountText(g.stockValue), "stockValue");
        QCOMPARE(g.lowStock, int(products::stockWarning(f.db(), kDay, o).size()));
        // Only P2 is low.
        QCOMPARE(g.lowStock, 1);

        const Session s = admin();
        const PartnerFigures p = partnerFigures(f.db(), s, kDay, o);
        QVERIFY2(o.ok, qPrintable(o.message));
        money::MoneyReportRequest m;
        // Receipts from the first of the month to the day, in the finance module, which sees every
        // nature.
        m.criteria.from = monthStart(kDay);
        m.criteria.to = kDay;
        m.criteria.kind = money::MoneyCriteria::Receipts;
        m.module = modules::kMoney;
        QCOMPARE(p.receivedMonth, columnSum(money::moneyReport(f.db(), m, o), QStringLiteral("MoneyIn")));
        // 30 on 2 March plus 50 today. Today alone is 50.
        QCOMPARE(amountText(p.receivedMonth), QStringLiteral("80"));
        QCOMPARE(amountText(p.receivedToday), QStringLiteral("50"));
        statements::AgeingRequest a;
        a.asOf = kDay;
        // Receivables must equal the ageing's AgeingTotal summed over all customers.
        QCOMPARE(p.receivables, columnSum(statements::ageingReport(f.db(), s.customerFilter, a, o),
                                          QStringLiteral("AgeingTotal")));
        // 10 + 30 + 100 + 40 - 20 - 30 - 50 = 80 owed; 240 bought less 40 paid = 200 owing.
        QCOMPARE(amountText(p.receivables), QStringLiteral("80"));
        QCOMPARE(amountText(p.payables), QStringLiteral("200"));
        QCOMPARE(p.topCustomers.size(), 1);
        // The one customer's 120 is the month's sales to 甲: 100 + 40 - 20.
        QCOMPARE(amountText(p.topCustomers[0].second), QStringLiteral("120"));
    }

    void monthsSlowMoversAndReorders()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        // One P2 comes back: more returned than sold lately is no sale a day.
        f.addBill(goods::kKindSaleReturn, QDate(2026, 3, 5), QStringLiteral("甲"),
                  {{QStringLiteral("P2"), 1, 5}});
        Outcome o;
        const GoodsFigures g = goodsFigures(f.db(), kDay, CostMethod::Reference, o);
        QVERIFY(o.ok);
        // Twelve months ending with the day's month: April 2025 to March 2026.
        QCOMPARE(g.months.size(), 12);
        QCOMPARE(g.months.first().month, QDate(2025, 4, 1));
        QCOMPARE(g.months.last().month, QDate(2026, 3, 1));
        QCOMPARE(amountText(g.months.last().sales.amount), QStringLiteral("115"));
        // The sale of March 2025 is March's last year.
        QCOMPARE(amountText(g.months.last().lastYear.amount), QStringLiteral("30"));
        // Last year's sale brought in 30 at a cost of 12, giving a profit of 18.
        QCOMPARE(amountText(g.months.last().lastYear.profit()), QStringLiteral("18"));
        // P2: 4 in stock, never sold.
        QCOMPARE(g.slowMovers.size(), 1);
        QCOMPARE(g.slowMovers[0].serial, QStringLiteral("P2"));
        // 4 units at 5 each.
        QCOMPARE(amountText(g.slowMovers[0].value), QStringLiteral("20"));
        QCOMPARE(g.reorders.size(), 1);
        const Reorder &r = g.reorders[0];
        QCOMPARE(r.product.serial, QStringLiteral("P2"));
        // With returns above sales there is no daily sale, so no days-left figure can be worked
        // out.
        QVERIFY(r.dailySales.isZero());
        QVERIFY(!r.daysLeft.has_value());
        // The proposal is 1 unit, and there is no supplier, since P2 was never bought.
        QCOMPARE(amountText(r.suggested), QStringLiteral("1"));
        QVERIFY(r.supplier.isEmpty());
        QCOMPARE(g.topProducts.size(), 2);
        QCOMPARE(g.topProducts[0].first.serial, QStringLiteral("P1"));
        QCOMPARE(g.valueByClass.size(), 2);
        QCOMPARE(g.valueByClass[0].first, QStringLiteral("灯具"));
    }

    void emptyBookShowsZeros()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Outcome o;
        // A far-off date on an empty book: the figures are zero and the month list still has 12
        // entries.
        const GoodsFigures g = goodsFigures(f.db(), QDate(2999, 12, 31), CostMethod::Average, o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QVERIFY(g.today.amount.isZero() && g.month.profit().isZero() && g.stockValue.isZero());
        QCOMPARE(g.months.size(), 12);
        QVERIFY(g.topProducts.isEmpty() && g.slowMovers.isEmpty() && g.reorders.isEmpty());
        const PartnerFigures p = partnerFigures(f.db(), admin(), QDate(2999, 12, 31), o);
        QVERIFY(o.ok);
        QVERIFY(p.receivables.isZero() && p.payables.isZero() && p.topCustomers.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOverview)
#include "tst_overview.moc"
