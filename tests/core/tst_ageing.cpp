// Ageing of debts: the oldest-first matching of payments and returns against the
// opening debt and the bills, the age limits of the four columns, both sides'
// signs, the day of the report and the owner filter.
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/statements/ageing.h"
#include "core/support/cardsfixture.h"

#include <QTest>

using namespace th;
using namespace th::statements;
using th::test::BookFixture;

namespace {
// The report day of every case: bills() counts its offsets back from it, so "45:100" is a bill of
// 100 dated 45 days before 2026-06-30.
const QDate kDay(2026, 6, 30);

Money m(const char *text)
{
    // The dereference assumes the text parses as an amount, which holds for every literal the
    // tests pass.
    return *Money::fromText(QString::fromLatin1(text));
}

// "45:100, 10:50": bills that many days before kDay with their amounts, oldest first.
QVector<std::pair<QDate, Money>> bills(const QString &text)
{
    QVector<std::pair<QDate, Money>> out;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Each item splits on the colon into a day count and an amount, so every item needs both
        // parts.
        const QStringList p = item.trimmed().split(QLatin1Char(':'));
        out.append({kDay.addDays(-p[0].toInt()), *Money::fromText(p[1])});
    }
    return out;
}

// Joins the four buckets in their stored order, so expected strings read 0-30|31-60|61-90|90+;
// amounts print as Money::toText gives them, "0" or "249.5" with no fixed decimals.
QString figures(const AgeingFigures &f)
{
    QStringList t;
    for (const Money &b : f.buckets)
        t << b.toText();
    return t.join(QLatin1Char('|'));
}

// The report's rows as "name|total|0-30|31-60|61-90|90+".
QStringList lines(const RowSet &rows)
{
    QStringList out;
    for (const QVariantList &r : rows.rows) {
        // The first cell is the partner name as text; the others print as numbers with two
        // decimals, so totals compare as "1100.00" however the row stores them.
        QStringList cells{r.value(0).toString()};
        for (int i = 1; i < r.size(); ++i)
            cells << QString::number(r.value(i).toDouble(), 'f', 2);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

// Each report test builds its own book through BookFixture, while matching checks ageDebt alone
// with no book behind it.
class TestAgeing : public QObject {
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("expected"); // 0-30|31-60|61-90|90+
        // Each bill lands alone in its column: 5 days is 0-30, 40 is 31-60, 70 is 61-90 and 100 is
        // past 90.
        QTest::newRow("nothing paid, one bill per column") << "0"
                                                           << "100:1, 70:2, 40:4, 5:8"
                                                           << "0"
                                                           << "8|4|2|1";
        // Day 30 still counts as 0-30 and day 31 starts the next column: 60:8 and 31:16 sum to 24,
        // 90:2 and 61:4 to 6, and only 91:1 is past 90.
        QTest::newRow("limits: 30, 31, 60, 61, 90, 91 days") << "0"
                                                             << "91:1, 90:2, 61:4, 60:8, 31:16, 30:32"
                                                             << "0"
                                                             << "32|24|6|1";
        // The 150 paid first clears the opening 100, then takes 50 of the 200 bill, leaving 150
        // past 90 while the 10-day bill stays whole.
        QTest::newRow("opening debt is paid first") << "100"
                                                    << "100:200, 10:300"
                                                    << "150"
                                                    << "300|0|0|150";
        QTest::newRow("unpaid opening debt counts as oldest") << "100"
                                                              << "10:300"
                                                              << "0"
                                                              << "300|0|0|100";
        // 250.5 clears the 200 bill and 50.5 of the 300 one, leaving 249.5 at 75 days; the 400
        // bill at 40 days is untouched.
        QTest::newRow("partial payment of the oldest bill") << "0"
                                                            << "120:200, 75:300, 40:400"
                                                            << "250.5"
                                                            << "0|400|249.5|0";
        // Paying 50 on a debt of 30 leaves a credit of 20, shown negative in the current column
        // rather than under the bill's age.
        QTest::newRow("paid ahead: the credit is current") << "0"
                                                           << "100:30"
                                                           << "50"
                                                           << "-20|0|0|0";
        // A negative opening acts as a payment: its 50 clears the 30 bill and 20 of the 40 one.
        QTest::newRow("negative opening debt pays the bills") << "-50"
                                                              << "100:30, 5:40"
                                                              << "0"
                                                              << "20|0|0|0";
        // A negative payment raises the debt by 10 in the current column, while the 30 bill keeps
        // its age.
        QTest::newRow("money paid back to the partner is current") << "0"
                                                                   << "100:30"
                                                                   << "-10"
                                                                   << "10|0|0|30";
        QTest::newRow("a bill dated on the day") << "0"
                                                 << "0:12.34"
                                                 << "0"
                                                 << "12.34|0|0|0";
    }
    void matching()
    {
        QFETCH(QString, opening);
        QFETCH(QString, raised);
        QFETCH(QString, paid);
        const AgeingFigures f =
            ageDebt(*Money::fromText(opening), bills(raised), *Money::fromText(paid), kDay);
        QTEST(figures(f), "expected");
    }

    // The hand case: customer 甲 with an opening debt, four sales, a return and
    // two receipts before the day, and a sale and a receipt after it; customer
    // 乙 paid ahead; supplier 丙 with purchases and a partial payment.
    void report_data()
    {
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<QStringList>("expected");
        // Rows are expected in falling order of total. For 甲 the receipts of 250 and 100 and the
        // return of 50, 400 in all, clear the opening 100, the 200 of 1 March and 100 of the 300
        // of 15 April (76 days), leaving 200 in 61-90; the 400 of 20 May is 41 days old and the
        // 500 of 20 June current. 戊 is 10, 20+40, 80+160 and 320; 乙 is a 30 sale less 50 received.
        QTest::newRow("customers") << 1
                                   << QStringList{QStringLiteral("甲|1100.00|500.00|400.00|200.00|0.00"),
                                                  QStringLiteral("戊|630.00|10.00|60.00|240.00|320.00"),
                                                  QStringLiteral("乙|-20.00|-20.00|0.00|0.00|0.00")};
        // The 100 paid to 丙, signed negative on the supplier side, clears the opening 30 and 70 of
        // the 300 bought 120 days ago, leaving 230 past 90 and the 100 of 70 days in 61-90.
        QTest::newRow("suppliers") << 0 << QStringList{QStringLiteral("丙|330.00|0.00|0.00|100.00|230.00")};
    }
    void report()
    {
        QFETCH(int, partnerType);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("P"), QStringLiteral("货"));
        const QString a = QStringLiteral("甲"), b = QStringLiteral("乙"), c = QStringLiteral("丙");
        // The third argument is the opening debt; 乙, 丁 and 戊 have none.
        f.addPartner(a, 1, 100);
        f.addPartner(b, 1);
        f.addPartner(c, 0, 30);
        f.addPartner(QStringLiteral("丁"), 1); // no debt: not listed
        f.addPartner(QStringLiteral("戊"), 1);
        const qint64 cash = f.addAccount(QStringLiteral("现金"), 0);
        auto sale = [&](const QString &kind, const QString &who, const QDate &day, double amount) {
            f.addBill(kind, day, who, {{QStringLiteral("P"), 1, amount}});
        };
        sale(goods::kKindSale, a, QDate(2026, 3, 1), 200);
        sale(goods::kKindSale, a, QDate(2026, 4, 15), 300);
        sale(goods::kKindSale, a, QDate(2026, 5, 20), 400);
        sale(goods::kKindSaleReturn, a, QDate(2026, 6, 10), 50);
        sale(goods::kKindSale, a, QDate(2026, 6, 20), 500);
        // The first argument is the side, 1 for customer and 0 for supplier, as the supplier
        // payments below show.
        f.addMoney(1, cash, QDate(2026, 4, 1), a, 250);
        f.addMoney(1, cash, QDate(2026, 6, 25), a, 100);
        sale(goods::kKindSale, a, QDate(2026, 7, 1), 999); // after the day
        f.addMoney(1, cash, QDate(2026, 7, 1), a, 5000);   // after the day
        f.addMoney(0, cash, QDate(2026, 4, 1), a, -7);     // a supplier payment: not 甲's as customer
        sale(goods::kKindSale, b, QDate(2026, 6, 29), 30);
        f.addMoney(1, cash, QDate(2026, 6, 1), b, 50);
        // 戊: one bill on each side of every column's limit.
        int amount = 10;
        // Amounts double on each bill, 10 up to 320, so each column's sum in 戊's row shows exactly
        // which bills it took.
        for (int days : {30, 31, 60, 61, 90, 91}) {
            sale(goods::kKindSale, QStringLiteral("戊"), kDay.addDays(-days), amount);
            amount *= 2;
        }
        // Supplier 丙: 30 opening, 300 bought 120 days ago, 100 bought 70 days ago, 100 paid.
        sale(goods::kKindBuy, c, kDay.addDays(-120), 300);
        sale(goods::kKindBuy, c, kDay.addDays(-70), 100);
        f.addMoney(0, cash, kDay.addDays(-10), c, -100);

        Session s;
        // The 数据总览 right lets this session see partners of every owner.
        s.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
        AgeingRequest r;
        r.asOf = kDay;
        r.partnerType = partnerType;
        Outcome o;
        // Failure is reported through the outcome, whose message the check prints.
        const RowSet rows = ageingReport(f.db(), s.customerFilter, r, o);
        QVERIFY2(o.ok, qPrintable(o.message));
        QTEST(lines(rows), "expected");
    }

    // A user without the all-data right sees only his own partners and the
    // finance supervisor's.
    void ownerFilter()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("P"), QStringLiteral("货"));
        // The last argument is the partner's owner; with no bills each opening debt falls wholly
        // past 90.
        f.addPartner(QStringLiteral("甲"), 1, 10, {}, QStringLiteral("张三"));
        f.addPartner(QStringLiteral("乙"), 1, 20, {}, QStringLiteral("李四"));
        f.addPartner(QStringLiteral("丙"), 1, 40, {}, QStringLiteral("财务主管"));
        Session s;
        // 张三 signs in without 数据总览, so 乙 of 李四 is left out while 丙 of 财务主管 is kept; rows again
        // come by falling total.
        s.signIn(QStringLiteral("张三"), QStringLiteral("经营报表"));
        AgeingRequest r;
        r.asOf = kDay;
        Outcome o;
        const RowSet rows = ageingReport(f.db(), s.customerFilter, r, o);
        QVERIFY(o.ok);
        QCOMPARE(lines(rows), (QStringList{QStringLiteral("丙|40.00|0.00|0.00|0.00|40.00"),
                                           QStringLiteral("甲|10.00|0.00|0.00|0.00|10.00")}));
    }

    void emptyBookAndTitles()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Session s;
        s.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
        AgeingRequest r;
        // A day far in the future over an empty book still yields no rows, yet the six column
        // titles are set.
        r.asOf = QDate(9999, 12, 31);
        Outcome o;
        const RowSet rows = ageingReport(f.db(), s.customerFilter, r, o);
        QVERIFY(o.ok);
        QVERIFY(rows.isEmpty());
        QCOMPARE(rows.columns.size(), 6);
        // Side 0 gives the supplier titles, side 1 the customer report's title.
        QCOMPARE(ageingTitles(0), (QStringList{QStringLiteral("供应商名称"), QStringLiteral("欠款合计"),
                                               QStringLiteral("0-30天"), QStringLiteral("31-60天"),
                                               QStringLiteral("61-90天"), QStringLiteral("90天以上")}));
        QCOMPARE(ageingTitle(1), QStringLiteral("客户账龄分析"));
        Outcome cancelled;
        // A callback returning false stops the report: the result is empty and the outcome carries
        // the cancel message.
        QVERIFY(ageingReport(f.db(), s.customerFilter, r, cancelled, [](int) { return false; }).isEmpty());
        QCOMPARE(cancelled.message, QStringLiteral("操作已取消"));
    }
};

QTEST_GUILESS_MAIN(TestAgeing)
#include "tst_ageing.moc"
