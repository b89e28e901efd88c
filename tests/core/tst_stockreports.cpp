// The two period reports: lines, averages and totals against small reference
// files, the period bounds, the product search and the store page order.
#include "core/common/dates.h"
#include "core/db/query.h"
#include "core/stockreports/stockreports.h"
#include "core/support/cardsfixture.h"

#include <QFile>
#include <QTest>

using namespace th;
using namespace th::stockreports;
using th::test::asLines;
using th::test::BookFixture;

namespace {
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

QStringList referenceRows(const QString &name)
{
    QFile f(QStringLiteral(TH_SOURCE_DIR "/tests/core/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing reference file ") + name};
    QStringList rows;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            rows << line;
    return rows;
}

// Three products; March bills of every kind for P1, a sale of P2, nothing for P3,
// and lines outside March that no report of March may count.
void fill(BookFixture &f)
{
    f.addProduct(QStringLiteral("P2"), QStringLiteral("铅笔"), 0, 6, 0, QStringLiteral("B类"),
                 QStringLiteral("HB"));
    f.addProduct(QStringLiteral("P1"), QStringLiteral("钢笔"), 0, 4, 0, QStringLiteral("C类"),
                 QStringLiteral("黑色"));
    f.addProduct(QStringLiteral("P3"), QStringLiteral("橡皮"), 0, 1.5, 0, QStringLiteral("A类"),
                 QStringLiteral("小号"));
    f.addBill(kBuy, QDate(2026, 3, 1), QStringLiteral("供"), {{QStringLiteral("P1"), 10, 50}});
    f.addBill(kBuyReturn, QDate(2026, 3, 5), QStringLiteral("供"), {{QStringLiteral("P1"), 2, 10}});
    f.addBill(kSale, QDate(2026, 3, 10), QStringLiteral("客"),
              {{QStringLiteral("P1"), 5, 40}, {QStringLiteral("P2"), 3, 30}});
    f.addBill(kSaleReturn, QDate(2026, 3, 31), QStringLiteral("客"), {{QStringLiteral("P1"), 1, 8}});
    f.addBill(kBuy, QDate(2026, 2, 28), QStringLiteral("供"), {{QStringLiteral("P1"), 100, 400}});
    f.addBill(kSale, QDate(2026, 4, 1), QStringLiteral("客"), {{QStringLiteral("P2"), 7, 70}});
}

ReportRequest march()
{
    ReportRequest r;
    r.start = QDate(2026, 3, 1);
    r.end = QDate(2026, 3, 31);
    return r;
}
} // namespace

class TestStockReports : public QObject {
    Q_OBJECT

private slots:
    void inOutMatchesReference()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        Outcome o;
        QList<int> steps;
        const RowSet rows = inOutReport(f.db(), march(), o, [&](int p) {
            steps << p;
            return true;
        });
        QVERIFY(o.ok);
        QCOMPARE(rows.columns.size(), 15);
        QCOMPARE(rows.columns.last(), QStringLiteral("ReportGrid15"));
        QCOMPARE(asLines(rows), referenceRows(QStringLiteral("stockreport_inout.txt")));
        QCOMPARE(steps, (QList<int>{10, 100}));
    }

    void salesProfitMatchesReference()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        Outcome o;
        const RowSet rows = salesProfitReport(f.db(), march(), o);
        QVERIFY(o.ok);
        QCOMPARE(rows.columns.size(), 9);
        QCOMPARE(asLines(rows), referenceRows(QStringLiteral("stockreport_profit.txt")));
    }

    // Purchase prices with more places than cents: each product's cost is the
    // exact product of quantity and price, and the total their exact sum.
    void fractionalPurchasePrices_data()
    {
        QTest::addColumn<double>("priceIn");
        QTest::addColumn<double>("sold");
        QTest::addColumn<double>("returned");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<QString>("totalCost");
        QTest::newRow("an eighth, three sold") << 0.125 << 3.0 << 0.0 << "0.375"
                                               << "0.625"
                                               << "0.5";
        QTest::newRow("an eighth, five sold, two back") << 0.125 << 5.0 << 2.0 << "0.375"
                                                        << "0.625"
                                                        << "0.5";
        QTest::newRow("four places") << 0.3333 << 3.0 << 0.0 << "0.9999"
                                     << "0.0001"
                                     << "1.1249";
    }
    void fractionalPurchasePrices()
    {
        QFETCH(double, priceIn);
        QFETCH(double, sold);
        QFETCH(double, returned);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("F1"), QStringLiteral("垫片"), 0, priceIn, 0, {}, QStringLiteral("小"));
        f.addProduct(QStringLiteral("F2"), QStringLiteral("弹簧"), 0, 0.125, 0, {}, QStringLiteral("小"));
        f.addBill(kBuy, QDate(2026, 3, 1), QStringLiteral("供"),
                  {{QStringLiteral("F1"), 100, 100 * priceIn}, {QStringLiteral("F2"), 100, 12.5}});
        // The sales bring in one yuan per sold unit of F1 (net), 0.25 for the one F2.
        f.addBill(kSale, QDate(2026, 3, 10), QStringLiteral("客"),
                  {{QStringLiteral("F1"), sold, sold * (1.0 / (sold - returned))},
                   {QStringLiteral("F2"), 1, 0.25}});
        if (returned > 0)
            f.addBill(kSaleReturn, QDate(2026, 3, 11), QStringLiteral("客"),
                      {{QStringLiteral("F1"), returned, returned * (1.0 / (sold - returned))}});
        Outcome o;
        const RowSet rows = salesProfitReport(f.db(), march(), o);
        QVERIFY(o.ok);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.rows[0].value(0).toString(), QStringLiteral("F1"));
        QTEST(rows.rows[0].value(6).toString(), "cost");
        QTEST(rows.rows[0].value(8).toString(), "profit");
        QCOMPARE(rows.rows[1].value(6).toString(), QStringLiteral("0.125"));
        QCOMPARE(rows.rows[1].value(8).toString(), QStringLiteral("0.125"));
        QTEST(rows.rows[2].value(6).toString(), "totalCost");
    }

    void orderAndSearch_data()
    {
        QTest::addColumn<int>("sortField");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("by number") << 0 << 0 << QString() << QStringList{"P1", "P2", "P3", "总合计"};
        QTest::newRow("by number, descending")
            << 0 << 1 << QString() << QStringList{"P3", "P2", "P1", "总合计"};
        QTest::newRow("by class") << 1 << 0 << QString() << QStringList{"P3", "P2", "P1", "总合计"};
        // 钢笔 gang, 铅笔 qian, 橡皮 xiang: by code point 橡皮 would come first.
        QTest::newRow("by name") << 2 << 0 << QString() << QStringList{"P1", "P2", "P3", "总合计"};
        QTest::newRow("name contains 笔")
            << 0 << 0 << QStringLiteral("笔") << QStringList{"P1", "P2", "总合计"};
        QTest::newRow("no match") << 0 << 0 << QStringLiteral("'%") << QStringList{};
    }
    void orderAndSearch()
    {
        QFETCH(int, sortField);
        QFETCH(int, direction);
        QFETCH(QString, name);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        ReportRequest r = march();
        r.sortField = sortField;
        r.sortDirection = direction;
        r.search.name = name;
        for (bool profit : {false, true}) {
            Outcome o;
            const RowSet rows = profit ? salesProfitReport(f.db(), r, o) : inOutReport(f.db(), r, o);
            QVERIFY(o.ok);
            QStringList serials;
            for (const QVariantList &row : rows.rows)
                serials << row.first().toString();
            QTEST(serials, "serials");
        }
    }

    void searchNarrowsTotals()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        ReportRequest r = march();
        r.search.serial = QStringLiteral("2");
        Outcome o;
        const RowSet rows = salesProfitReport(f.db(), r, o);
        QCOMPARE(asLines(rows), (QStringList{QStringLiteral("P2|铅笔|HB|6.00|10.00|3|18|30|12"),
                                             QStringLiteral("总合计|||||3|18|30|12")}));
    }

    void everyProductIsReported()
    {
        // More products than any scratch table cap: none is dropped.
        BookFixture f;
        QVERIFY(f.ok());
        {
            Transaction t(f.db());
            for (int i = 0; i < 600; ++i)
                f.addProduct(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("货品"));
            QVERIFY(t.commit());
        }
        f.addBill(kBuy, QDate(2026, 3, 2), QStringLiteral("供"), {{QStringLiteral("N0599"), 3, 30}});
        Outcome o;
        const RowSet rows = inOutReport(f.db(), march(), o);
        QCOMPARE(rows.size(), 601);
        QCOMPARE(rows.rows[599].value(0).toString(), QStringLiteral("N0599"));
        QCOMPARE(rows.rows[599].value(3).toString(), QStringLiteral("3"));
        QCOMPARE(rows.rows.last().value(3).toString(), QStringLiteral("3"));
    }

    void averages_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("no quantity") << 10.0 << 0.0 << "0.00";
        QTest::newRow("third") << 10.0 << 3.0 << "3.33";
        QTest::newRow("whole") << 50.0 << 10.0 << "5.00";
        QTest::newRow("zero amount") << 0.0 << -2.0 << "0.00";
    }
    void averages()
    {
        QFETCH(double, amount);
        QFETCH(double, quantity);
        QTEST(averageText(amount, quantity), "text");
        QCOMPARE(shownPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31)),
                 QStringLiteral("2026-03-01 至 2026-03-31"));
    }

    void failureCarriesMessage()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        Query q(f.db());
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Store")) >= 0);
        Outcome o;
        const RowSet rows = inOutReport(f.db(), march(), o);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, kMsgOpenFailed);
        QVERIFY(rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stockreports.moc"
