// Moving weighted average cost: hand-worked books of one product (purchases,
// returns, sales, negative stock, uncosted purchases), the order of the pass,
// a changed old bill, the reports that show cost at the chosen method, and the
// set's cost method setting.
#include "core/common/numbers.h"
#include "core/costing/averagecost.h"
#include "core/costing/costmethod.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goodsreports/goodsreports.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"
#include "core/support/cardsfixture.h"

#include <QTest>

using namespace th;
using namespace th::costing;
using th::test::BookFixture;

namespace {
using goods::kKindBuy;
using goods::kKindBuyReturn;
using goods::kKindSale;
using goods::kKindSaleReturn;
const QString kSerial = QStringLiteral("A1");

// Posts a book written as "B 5 50; S 4 80": one bill per step on consecutive
// days from 1 March 2026, B purchase, R purchase return, S sale, T sale return,
// W a write-off (a stock adjustment taking goods out), G a count that found
// goods (taking them in), each with its quantity
// and line amount. A step starting with "=" is dated the
// same day as the step before it (entered after it).
QList<qint64> post(BookFixture &f, const QString &steps)
{
    QList<qint64> bills;
    QDate day(2026, 2, 28);
    for (QString step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        step = step.trimmed();
        if (step.startsWith(QLatin1Char('=')))
            step = step.mid(1).trimmed();
        else
            day = day.addDays(1);
        const QStringList p = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString kind = p[0] == QLatin1String("B")   ? kKindBuy
                             : p[0] == QLatin1String("R") ? kKindBuyReturn
                             : p[0] == QLatin1String("S") ? kKindSale
                             : p[0] == QLatin1String("W") ? QStringLiteral("报损报溢单")
                             : p[0] == QLatin1String("G") ? QStringLiteral("库存盘点单")
                                                          : kKindSaleReturn;
        // A count's gain comes in: the fixture stores the other kinds' quantities as goods out.
        const double quantity = p[0] == QLatin1String("G") ? -p[1].toDouble() : p[1].toDouble();
        bills << f.addBill(kind, day, QStringLiteral("甲"), {{kSerial, quantity, p[2].toDouble()}});
    }
    return bills;
}

stockreports::ReportRequest march(CostMethod method)
{
    stockreports::ReportRequest r;
    r.start = QDate(2026, 3, 1);
    r.end = QDate(2026, 3, 31);
    r.cost = method;
    return r;
}
} // namespace

class TestCosting : public QObject {
    Q_OBJECT

private slots:
    void averageOfRoundsAtTwelvePlaces_data()
    {
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("average");
        QTest::newRow("170 / 13") << "170"
                                  << "13"
                                  << "13.076923076923";
        QTest::newRow("two thirds") << "2"
                                    << "3"
                                    << "0.666666666667";
        QTest::newRow("exact") << "156"
                               << "10"
                               << "15.6";
        QTest::newRow("beyond a double's digits") << "98765432.1234"
                                                  << "7.001"
                                                  << "14107332.113040994144";
        QTest::newRow("negative") << "-1"
                                  << "3"
                                  << "-0.333333333333";
        QTest::newRow("small") << "1"
                               << "8000"
                               << "0.000125";
    }
    void averageOfRoundsAtTwelvePlaces()
    {
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, average);
        QCOMPARE(averageOf(*Money::fromText(numerator), *Money::fromText(denominator)).toText(), average);
    }

    // One product through a hand-worked book; March is the period.
    void handCases_data()
    {
        QTest::addColumn<double>("original");
        QTest::addColumn<double>("priceIn");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("soldQuantity");
        QTest::addColumn<QString>("soldCost");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("average");
        QTest::newRow("two purchases, one sale") << 0.0 << 0.0 << "B 5 50; B 8 120; S 4 80"
                                                 << "4"
                                                 << "52.3077"
                                                 << "9"
                                                 << "13.076923076923";
        QTest::newRow("opening stock at the reference price") << 10.0 << 8.0 << "B 10 120; S 5 60"
                                                              << "5"
                                                              << "50"
                                                              << "15"
                                                              << "10";
        QTest::newRow("purchase return leaves at the average")
            << 0.0 << 0.0 << "B 5 50; B 5 100; R 2 40; B 2 36; S 4 80"
            << "4"
            << "62.4"
            << "6"
            << "15.6";
        QTest::newRow("a stock adjustment leaves at the average")
            << 0.0 << 0.0 << "B 5 50; B 5 100; W 2 0; B 2 36; S 4 80"
            << "4"
            << "62.4"
            << "6"
            << "15.6";
        // Found goods are valued at the purchase price on the bill, yet come
        // in at the average: only a purchase moves it.
        QTest::newRow("a count's gain comes in at the average")
            << 0.0 << 0.0 << "B 5 50; B 5 100; G 2 40; S 4 80"
            << "4"
            << "60"
            << "8"
            << "15";
        QTest::newRow("sale return comes back at the day's average")
            << 0.0 << 0.0 << "B 10 100; S 4 60; B 10 160; T 2 30; S 3 45"
            << "5"
            << "53.75"
            << "15"
            << "13.75";
        QTest::newRow("negative stock keeps the last average")
            << 0.0 << 0.0 << "B 4 40; B 4 60; S 10 150; T 1 15"
            << "9"
            << "112.5"
            << "-1"
            << "12.5";
        QTest::newRow("a purchase into negative stock sets its own price")
            << 0.0 << 0.0 << "B 2 20; S 5 50; B 4 48; S 1 15"
            << "6"
            << "62"
            << "0"
            << "12";
        QTest::newRow("uncosted purchase leaves the average alone") << 0.0 << 0.0 << "B 4 40; B 4 0; S 2 30"
                                                                    << "2"
                                                                    << "20"
                                                                    << "6"
                                                                    << "10";
        QTest::newRow("sold before any purchase at the reference price") << 0.0 << 7.0 << "S 3 30; B 3 30"
                                                                         << "3"
                                                                         << "21"
                                                                         << "0"
                                                                         << "10";
        QTest::newRow("same day in the order entered") << 0.0 << 0.0 << "B 10 100; S 5 75; = B 5 100"
                                                       << "5"
                                                       << "50"
                                                       << "10"
                                                       << "15";
        QTest::newRow("no lines: opening stock at the reference price") << 3.0 << 2.5 << ""
                                                                        << "0"
                                                                        << "0"
                                                                        << "3"
                                                                        << "2.5";
    }
    void handCases()
    {
        QFETCH(double, original);
        QFETCH(double, priceIn);
        QFETCH(QString, steps);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(kSerial, QStringLiteral("货"), original, priceIn);
        post(f, steps);
        PassRequest r;
        r.until = QDate(2026, 3, 31);
        r.salesFrom = QDate(2026, 3, 1);
        AverageCost costs;
        Outcome o;
        QVERIFY(costs.run(f.db(), r, o));
        const ProductCost c = costs.product(kSerial);
        QTEST(amountText(c.soldQuantity), "soldQuantity");
        QTEST(amountText(c.soldCost), "soldCost");
        QTEST(c.quantity.toText(), "quantity");
        QTEST(c.average.toText(), "average");
    }

    // The pass takes bills by business date, then as entered, and a bill's lines
    // as entered, whatever order the book stores them in. Bills are written
    // "day kind quantity amount, quantity amount; …" in the order entered
    // (days of March 2026); `touch` is the bill (1 the first entered, 0 none)
    // whose first line is changed after saving, which moves that row behind
    // the others in a server's table.
    void passFollowsTheBusinessOrder_data()
    {
        QTest::addColumn<QString>("bills");
        QTest::addColumn<int>("touch");
        QTest::addColumn<QString>("soldCost");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("average");
        // By date: 10 at 10, 10 at 20 (15 each), then 5 sold.
        QTest::newRow("a bill entered later for an earlier day")
            << "3 S 5 75; 1 B 10 100; 2 B 10 200" << 0 << "75"
            << "15"
            << "15";
        // Sold short by 5: the first line (5 at 10) fills the gap, the second
        // (5 at 20) comes into empty stock and sets the average.
        QTest::newRow("lines of one bill as entered, the first changed later")
            << "1 S 5 50; 2 B 5 50, 5 100; 3 S 1 30" << 2 << "20"
            << "4"
            << "20";
    }
    void passFollowsTheBusinessOrder()
    {
        QFETCH(QString, bills);
        QFETCH(int, touch);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(kSerial, QStringLiteral("货"));
        QList<qint64> entered;
        for (const QString &bill : bills.split(QLatin1Char(';'))) {
            const QStringList head = bill.trimmed().split(QLatin1Char(' '));
            QList<test::Line> lines;
            for (const QString &line : bill.trimmed().section(QLatin1Char(' '), 2).split(QLatin1Char(','))) {
                const QStringList p = line.trimmed().split(QLatin1Char(' '));
                lines << test::Line{kSerial, p[0].toDouble(), p[1].toDouble()};
            }
            entered << f.addBill(head[1] == QLatin1String("B") ? kKindBuy : kKindSale,
                                 QDate(2026, 3, head[0].toInt()), QStringLiteral("甲"), lines);
        }
        if (touch > 0) {
            Query q(f.db());
            QCOMPARE(q.exec(QStringLiteral("UPDATE Store SET StoreRemark = ? WHERE StoreIndex = (SELECT "
                                           "min(StoreIndex) FROM Store WHERE StoreBill = ?)"),
                            {QStringLiteral("改"), entered[touch - 1]}),
                     1);
        }
        PassRequest r;
        r.salesFrom = QDate(2026, 3, 3);
        AverageCost costs;
        Outcome o;
        QVERIFY2(costs.run(f.db(), r, o), qPrintable(o.message + o.detail));
        const ProductCost c = costs.product(kSerial);
        QTEST(amountText(c.soldCost), "soldCost");
        QTEST(c.quantity.toText(), "quantity");
        QTEST(c.average.toText(), "average");
    }

    // Many products in one pass: each keeps its own stock and average however
    // the pass numbers them.
    void manyProductsKeepTheirOwn()
    {
        BookFixture f;
        QVERIFY(f.ok());
        constexpr int kProducts = 150;
        QList<test::Line> bought, sold;
        for (int i = 0; i < kProducts; ++i) {
            const QString serial = QStringLiteral("M%1").arg(i);
            f.addProduct(serial, serial);
            bought << test::Line{serial, double(i + 2), double((i + 2) * (i + 1))}; // at i + 1 a piece
            sold << test::Line{serial, 1, 1000};
        }
        f.addBill(kKindBuy, QDate(2026, 3, 1), QStringLiteral("甲"), bought);
        f.addBill(kKindSale, QDate(2026, 3, 2), QStringLiteral("甲"), sold);
        PassRequest r;
        r.salesFrom = QDate(2026, 3, 1);
        AverageCost costs;
        Outcome o;
        QVERIFY(costs.run(f.db(), r, o));
        QCOMPARE(costs.products().size(), kProducts);
        for (int i = 0; i < kProducts; ++i) {
            const ProductCost c = costs.product(QStringLiteral("M%1").arg(i));
            QCOMPARE(c.quantity.toText(), QString::number(i + 1));
            QCOMPARE(c.soldCost.toText(), QString::number(i + 1));
        }
    }

    // Lines before the period move the average but are not sold in it; lines
    // after its end count for nothing.
    void periodBounds()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(kSerial, QStringLiteral("货"));
        f.addBill(kKindBuy, QDate(2026, 2, 1), QStringLiteral("甲"), {{kSerial, 10, 100}});
        f.addBill(kKindSale, QDate(2026, 2, 28), QStringLiteral("甲"), {{kSerial, 5, 80}});
        f.addBill(kKindBuy, QDate(2026, 3, 1), QStringLiteral("甲"), {{kSerial, 5, 80}});
        f.addBill(kKindSale, QDate(2026, 3, 31), QStringLiteral("甲"), {{kSerial, 2, 40}});
        f.addBill(kKindBuy, QDate(2026, 4, 1), QStringLiteral("甲"), {{kSerial, 100, 9900}});
        f.addBill(kKindSale, QDate(2026, 4, 1), QStringLiteral("甲"), {{kSerial, 1, 100}});
        Outcome o;
        const RowSet rows = stockreports::salesProfitReport(f.db(), march(CostMethod::Average), o);
        QVERIFY(o.ok);
        // (5 x 10 + 80) / 10 = 13 a piece.
        QCOMPARE(test::asLines(rows), (QStringList{QStringLiteral("A1|货|型号|13.00|20.00|2|26|40|14"),
                                                   QStringLiteral("总合计|||||2|26|40|14")}));
    }

    // The cost comes from the lines as they are now: changing an old purchase
    // changes the cost of a later sale at the average, not at the reference price.
    void changedOldBillChangesLaterCosts_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("average") << int(CostMethod::Average) << "A1|货|型号|13.08|20.00|4|52.3077|80|27.6923"
                                 << "A1|货|型号|16.92|20.00|4|67.6923|80|12.3077";
        QTest::newRow("reference") << int(CostMethod::Reference) << "A1|货|型号|11.00|20.00|4|44|80|36"
                                   << "A1|货|型号|11.00|20.00|4|44|80|36";
    }
    void changedOldBillChangesLaterCosts()
    {
        QFETCH(int, method);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(kSerial, QStringLiteral("货"), 0, 11);
        const QList<qint64> bills = post(f, QStringLiteral("B 5 50; B 8 120; S 4 80"));
        Outcome o;
        RowSet rows = stockreports::salesProfitReport(f.db(), march(CostMethod(method)), o);
        QVERIFY(o.ok);
        QTEST(test::asLines(rows).value(0), "before");
        // The first purchase was 5 at 20, not at 10.
        Query q(f.db());
        QCOMPARE(
            q.exec(QStringLiteral("UPDATE Store SET StoreSum = 100, StorePrice = 20 WHERE StoreBill = ?"),
                   {bills[0]}),
            1);
        rows = stockreports::salesProfitReport(f.db(), march(CostMethod(method)), o);
        QVERIFY(o.ok);
        QTEST(test::asLines(rows).value(0), "after");
    }

    // The goods-bill report's cost and profit, and the stock list's value, at
    // the chosen method.
    void billReportAndStockList_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("saleCost");
        QTest::addColumn<double>("saleEarn");
        QTest::addColumn<double>("returnCost");
        QTest::addColumn<double>("returnEarn");
        QTest::addColumn<double>("stockValue");
        // 9 left at 170 / 13, then 1 back: 10 at the same average.
        QTest::newRow("average") << int(CostMethod::Average) << 52.31 << 27.69 << 13.08 << -6.92 << 130.769;
        QTest::newRow("reference") << int(CostMethod::Reference) << 44.0 << 36.0 << 11.0 << -9.0 << 110.0;
    }
    void billReportAndStockList()
    {
        QFETCH(int, method);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(kSerial, QStringLiteral("货"), 0, 11);
        const QList<qint64> bills = post(f, QStringLiteral("B 5 50; B 8 120; S 4 80; T 1 20"));
        Session session;
        session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
        session.partnerType = 1;
        Outcome o;
        const RowSet report = goodsreports::billReport(f.db(), session, {}, goodsreports::BillOrder::Time,
                                                       true, o, {}, CostMethod(method));
        QVERIFY(o.ok);
        QCOMPARE(report.size(), 2);
        const int key = report.columnIndex(QStringLiteral("BillIndex"));
        const int cost = report.columnIndex(QStringLiteral("BillCost"));
        const int earn = report.columnIndex(QStringLiteral("BillEarn"));
        QCOMPARE(report.rows[0].value(key).toLongLong(), bills[2]);
        QTEST(report.rows[0].value(cost).toDouble(), "saleCost");
        QTEST(report.rows[0].value(earn).toDouble(), "saleEarn");
        QTEST(report.rows[1].value(cost).toDouble(), "returnCost");
        QTEST(report.rows[1].value(earn).toDouble(), "returnEarn");

        const RowSet stock = products::stockList(f.db(), QDate(2026, 3, 31), {}, products::ListOrder::Serial,
                                                 o, {}, CostMethod(method));
        QVERIFY(o.ok);
        QCOMPARE(stock.size(), 1);
        QCOMPARE(stock.rows[0].value(stock.columnIndex(QStringLiteral("ProductCount"))).toDouble(), 10.0);
        QTEST(stock.rows[0].value(stock.columnIndex(QStringLiteral("ProductSum"))).toDouble(), "stockValue");
    }

    void methodSetting()
    {
        BookFixture f;
        QVERIFY(f.ok());
        QCOMPARE(storedMethod(f.db()), CostMethod::Reference);
        QVERIFY(setStoredMethod(f.db(), CostMethod::Average).ok);
        QCOMPARE(storedMethod(f.db()), CostMethod::Average);
        {
            // The change is journalled with the old and the new choice.
            Query j(f.db());
            QVERIFY(j.open(QStringLiteral("SELECT HistoryChanges FROM History ORDER BY HistorySeq DESC")));
            QVERIFY(j.next());
            const QString changes = j.raw().value(0).toString();
            QVERIFY2(changes.contains(QStringLiteral("参考进价")) &&
                         changes.contains(QStringLiteral("移动加权平均")),
                     qPrintable(changes));
        }
        QVERIFY(setStoredMethod(f.db(), CostMethod::Reference).ok);
        QCOMPARE(storedMethod(f.db()), CostMethod::Reference);
        // The money-bill lists do not see the setting's row.
        QVERIFY(setStoredMethod(f.db(), CostMethod::Average).ok);
        Query q(f.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Parameter WHERE ParameterValue = ?"),
                          {QStringLiteral("移动加权平均")})
                     .toInt(),
                 1);
        QCOMPARE(titleWithMethod(QStringLiteral("销售利润"), CostMethod::Average),
                 QStringLiteral("销售利润（移动加权平均）"));
        QCOMPARE(methodNames(), (QStringList{QStringLiteral("参考进价"), QStringLiteral("移动加权平均")}));
        QCOMPARE(methodFromOption(QStringLiteral("average")), std::optional(CostMethod::Average));
        QCOMPARE(methodFromOption(QStringLiteral("Average")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCosting)
#include "tst_costing.moc"
