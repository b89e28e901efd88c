// Goods-bill report and line detail: the search criteria, the module's side,
// owner filters, cost and profit, the detail order and batch settling.
#include "core/goods/goodsbill.h"
#include "core/goodsreports/goodsreports.h"
#include "support/goodsfixture.h"

#include <QTest>
#include <functional>

using namespace th;
using namespace th::goodsreports;
using namespace th::goods;

namespace {

// A small book: sales and purchases around 7 March 2025, numbers typed by hand.
struct Book {
    // The fixture opens the database that every insert and report below runs on; open() fails the
    // whole Book when the fixture cannot open.
    th::testing::GoodsFixture f;
    // Signed in by open(). Its partnerType picks the side the report lists: 1 gives the sale bills
    // and 0 the purchase bills in the rows below. Its user decides which bills the owner filter
    // hides.
    Session session;

    // Inserts one bill row and returns its new key, with nothing paid (BillMoney 0). BillUser
    // carries the partner name that the partner searches match, and BillPower the salesman name
    // that the salesman search and the owner filter look at. The state defaults to open.
    qint64 bill(const QString &kind, const QString &serial, const QString &date, const QString &user,
                double sum, const QString &power = QStringLiteral("小王"), const QString &remark = QString(),
                const QString &state = kStateOpen)
    {
        Query q(*f.db);
        return q.insert(QStringLiteral("Bill"), {{"BillKind", kind},
                                                 {"BillSerial", serial},
                                                 {"BillCreateTime", date},
                                                 {"BillUser", user},
                                                 {"BillSum", sum},
                                                 {"BillMoney", 0.0},
                                                 {"BillRemark", remark},
                                                 {"BillState", state},
                                                 {"BillPower", power}});
    }
    // Adds one product line to a bill through StoreBill. As open() types them, sales lines carry a
    // negative quantity and purchase lines a positive one, while StoreSum stays positive. The
    // class defaults to 五金.
    void line(qint64 bill, const QString &serial, const QString &name, double number, double sum,
              const QString &cls = QStringLiteral("五金"))
    {
        Query q(*f.db);
        q.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                           {"StoreSerial", serial},
                                           {"StoreClass", cls},
                                           {"StoreName", name},
                                           {"StoreNumber", number},
                                           {"StoreSum", sum}});
    }

    // Fills the book once per test: sales, a return, a hand-typed number, a bill without lines and
    // the purchase side. Returns false only when the fixture cannot open, so init() fails before
    // any test body runs.
    bool open()
    {
        if (!f.open())
            return false;
        // The administrator sees every bill; ownerFilterLimitsTheList signs in again as a plain
        // user to see the list shrink.
        session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
        // Sales side by default, which report(), orders(), profit() and detail() rely on.
        session.partnerType = 1;
        const QString s = QStringLiteral("螺丝"), w = QStringLiteral("扳手");
        // Sales side.
        line(bill(kKindSale, QStringLiteral("CH2503070001"), QStringLiteral("2025-03-07"),
                  QStringLiteral("客户甲"), 7.5),
             QStringLiteral("A1"), s, -3, 7.5);
        // The search target for most rows. It has an apostrophe in the partner, % and _ in the
        // remark, a salesman containing 主管, and two lines of different classes, so it is the only
        // sale found by either product. Its sum of 100 is the upper bound in the amount row.
        const qint64 two = bill(kKindSale, QStringLiteral("CH2503070002"), QStringLiteral("2025-03-07"),
                                QStringLiteral("O'Brien's 商店"), 100, QStringLiteral("财务主管"),
                                QStringLiteral("满50%送_礼"));
        line(two, QStringLiteral("A1"), s, -10, 40);
        line(two, QStringLiteral("A12"), w, -2, 60, QStringLiteral("工具"));
        // The only bill settled from the start, so the state row finds just this bill and the
        // settle tests count it as the one settled before. Its sum is -30 and its quantity +1, the
        // signs opposite to a sale.
        line(bill(kKindSaleReturn, QStringLiteral("CT2503080001"), QStringLiteral("2025-03-08"),
                  QStringLiteral("客户甲"), -30, QStringLiteral("小王"), QString(), kStateSettled),
             QStringLiteral("A12"), w, 1, 30, QStringLiteral("工具"));
        // Sale of 28 February, outside the date range. Its partner 客户甲乙 only contains 客户甲, so the
        // whole-name search skips it. Its remark holds 50 without a %, and its salesman 张三 is
        // hidden from 小王. Its sum of 9 is the one value strictly between 7.5 and 100.
        line(bill(kKindSale, QStringLiteral("CH2502280001"), QStringLiteral("2025-02-28"),
                  QStringLiteral("客户甲乙"), 9, QStringLiteral("张三"), QStringLiteral("满50元")),
             QStringLiteral("A1"), s, -3, 9);
        // A number typed by hand, entered last: sorts first by number, last by record.
        line(bill(kKindSale, QStringLiteral("AA0307"), QStringLiteral("2025-03-09"), QStringLiteral("客户甲"),
                  6),
             QStringLiteral("A1"), s, -2, 6);
        // Without lines: never listed.
        bill(kKindSale, QStringLiteral("CH2503070009"), QStringLiteral("2025-03-07"),
             QStringLiteral("客户甲"), 0);
        // Purchase side.
        line(bill(kKindBuy, QStringLiteral("JH2503070001"), QStringLiteral("2025-03-07"),
                  QStringLiteral("供应商乙"), -200),
             QStringLiteral("A1"), s, 100, 200);
        // Purchase return with a positive sum of 20 against the purchase's -200; the purchase-side
        // amount rows depend on these signs.
        line(bill(kKindBuyReturn, QStringLiteral("JT2503080001"), QStringLiteral("2025-03-08"),
                  QStringLiteral("供应商乙"), 20),
             QStringLiteral("A1"), s, -10, 20);
        return true;
    }

    // The BillSerial of each row, in the order the report returned them.
    QStringList serials(const RowSet &rows) const
    {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i)
            out << rows.value(i, QStringLiteral("BillSerial")).toString();
        return out;
    }
    // Runs the bill report without cost and profit columns. On failure it returns the message and
    // detail as a one-item list, so the QCOMPARE prints why instead of an empty list.
    QStringList report(const BillCriteria &c, BillOrder order = BillOrder::Serial)
    {
        Outcome o;
        const RowSet r = billReport(*f.db, session, c, order, false, o);
        return o ? serials(r) : QStringList{o.message + o.detail};
    }
};

using Setter = std::function<void(BillCriteria &)>;

} // namespace

// Lets a Setter travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(Setter)

class TestGoodsReports : public QObject {
    Q_OBJECT

    Book *b = nullptr;

private slots:
    // A new Book for each test function and each data row, so bills added or settled in one never
    // reach the next.
    void init()
    {
        b = new Book;
        QVERIFY(b->open());
    }
    void cleanup() { delete b; }

    void criteria_data()
    {
        // side is copied into session.partnerType: 1 lists the sale side, 0 the purchase side.
        QTest::addColumn<int>("side");
        QTest::addColumn<Setter>("set");
        QTest::addColumn<QStringList>("expected");
        const QString all3 = QStringLiteral("CH2503070001,CH2503070002,CT2503080001");
        // Listed by serial as text, so the hand-typed AA0307 comes first. CH2503070009 has no
        // lines and is missing, and the purchase bills belong to the other side.
        QTest::newRow("no search: every bill with lines of the side")
            << 1 << Setter([](BillCriteria &) {})
            << QStringLiteral("AA0307,CH2502280001,CH2503070001,CH2503070002,CT2503080001").split(',');
        // JH2503070001 also contains 0307 but sits on the purchase side.
        QTest::newRow("number 0307 inside numbers, this side only")
            << 1 << Setter([](BillCriteria &c) { c.serial = QStringLiteral("0307"); })
            << QStringLiteral("AA0307,CH2503070001,CH2503070002").split(',');
        // Both ends take the whole day: the two sales of the 7th and the return of the 8th are in,
        // while AA0307 of the 9th and the February sale are out.
        QTest::newRow("date range by day") << 1 << Setter([](BillCriteria &c) {
            c.useDates = true;
            c.from = QDate(2025, 3, 7);
            c.to = QDate(2025, 3, 8);
        }) << all3.split(',');
        // Both bounds are exclusive and compare the signed sum. The sums 7.5 and 100 drop out, 9
        // stays, and the return's -30 is below 7.5.
        QTest::newRow("amounts strictly between") << 1 << Setter([](BillCriteria &c) {
            c.minAmount = 7.5;
            c.maxAmount = 100;
        }) << QStringList{QStringLiteral("CH2502280001")};
        QTest::newRow("kind") << 1 << Setter([](BillCriteria &c) { c.kind = kKindSaleReturn; })
                              << QStringList{QStringLiteral("CT2503080001")};
        // The apostrophe in O'Brien must reach the query as text and not end a quoted string.
        QTest::newRow("partner part, quote literal")
            << 1 << Setter([](BillCriteria &c) { c.partner = QStringLiteral("O'Brien"); })
            << QStringList{QStringLiteral("CH2503070002")};
        // Only the exact name matches; 客户甲乙, which merely contains it, drops out.
        QTest::newRow("partner whole name")
            << 1 << Setter([](BillCriteria &c) { c.partnerExact = QStringLiteral("客户甲"); })
            << QStringLiteral("AA0307,CH2503070001,CT2503080001").split(',');
        QTest::newRow("salesman part")
            << 1 << Setter([](BillCriteria &c) { c.salesman = QStringLiteral("主管"); })
            << QStringList{QStringLiteral("CH2503070002")};
        QTest::newRow("state") << 1 << Setter([](BillCriteria &c) { c.state = kStateSettled; })
                               << QStringList{QStringLiteral("CT2503080001")};
        // If % were a wildcard, 50% would also match February's remark 满50元.
        QTest::newRow("remark with % matches literally")
            << 1 << Setter([](BillCriteria &c) { c.remark = QStringLiteral("50%"); })
            << QStringList{QStringLiteral("CH2503070002")};
        // The pattern is taken as its literal characters, which only the second sale's remark
        // holds.
        QTest::newRow("underscore matches literally")
            << 1 << Setter([](BillCriteria &c) { c.remark = QStringLiteral("%送_"); })
            << QStringList{QStringLiteral("CH2503070002")};
        // CH2503070002 has a second line that does not match, yet it appears once.
        QTest::newRow("product name: each bill once")
            << 1 << Setter([](BillCriteria &c) { c.productName = QStringLiteral("扳手"); })
            << QStringLiteral("CH2503070002,CT2503080001").split(',');
        // The return's only line is A12 in class 工具, so the return drops out. CH2503070002 stays
        // through its 五金 A1 line.
        QTest::newRow("product class and number") << 1 << Setter([](BillCriteria &c) {
            c.productClass = QStringLiteral("五金");
            c.productSerial = QStringLiteral("A1");
        }) << QStringLiteral("AA0307,CH2502280001,CH2503070001,CH2503070002").split(',');
        // Neither of the signed sums, -200 and 20, reaches 100.
        QTest::newRow("purchase side: minimum 100 finds nothing")
            << 0 << Setter([](BillCriteria &c) { c.minAmount = 100; }) << QStringList{};
        // -200 lies below 0; the return's 20 does not.
        QTest::newRow("purchase side: maximum 0 finds the purchases")
            << 0 << Setter([](BillCriteria &c) { c.maxAmount = 0; })
            << QStringList{QStringLiteral("JH2503070001")};
        QTest::newRow("purchase side: no search")
            << 0 << Setter([](BillCriteria &) {}) << QStringLiteral("JH2503070001,JT2503080001").split(',');
    }
    void criteria()
    {
        QFETCH(int, side);
        QFETCH(Setter, set);
        QFETCH(QStringList, expected);
        // Set before the criteria are built, so the row's side applies to this report.
        b->session.partnerType = side;
        BillCriteria c;
        set(c);
        QCOMPARE(b->report(c), expected);
    }

    // The expected lists trace each order on the sales side. Time sorts by date, with the two
    // bills of 7 March in record order. Amount sorts by signed sum from 100 down to -30. Kind puts
    // every sale ahead of the return, the sales in the order they were entered.
    void orders()
    {
        const BillCriteria none;
        QCOMPARE(b->report(none, BillOrder::Time),
                 QStringLiteral("CH2502280001,CH2503070001,CH2503070002,CT2503080001,AA0307").split(','));
        QCOMPARE(b->report(none, BillOrder::Amount),
                 QStringLiteral("CH2503070002,CH2502280001,CH2503070001,AA0307,CT2503080001").split(','));
        QCOMPARE(b->report(none, BillOrder::Kind),
                 QStringLiteral("CH2503070001,CH2503070002,CH2502280001,AA0307,CT2503080001").split(','));
    }

    // As 小王 with only the 新增单据 right, the report drops the February sale whose salesman is 张三.
    void ownerFilterLimitsTheList()
    {
        b->session.signIn(QStringLiteral("小王"), QStringLiteral("新增单据"));
        b->session.partnerType = 1;
        // 张三's bill is hidden; the supervisor's stays.
        QCOMPARE(b->report({}), QStringLiteral("AA0307,CH2503070001,CH2503070002,CT2503080001").split(','));
    }

    // value is what the bound holds after parsing, with -1.0 standing for an empty bound. Every
    // rejected text leaves the bound empty, not at its earlier value.
    void amountBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("value"); // -1: no bound
        QTest::newRow("empty") << QString() << true << -1.0;
        QTest::newRow("whole") << QStringLiteral("100") << true << 100.0;
        QTest::newRow("decimal") << QStringLiteral("7.25") << true << 7.25;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << -1.0;
        QTest::newRow("point only") << QStringLiteral(".") << false << -1.0;
        QTest::newRow("letters") << QStringLiteral("12a") << false << -1.0;
        QTest::newRow("minus") << QStringLiteral("-5") << false << -1.0;
    }
    void amountBounds()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, value);
        // Starts at 3.0, so each row shows the parse replacing or clearing an existing bound.
        std::optional<double> bound = 3.0;
        QCOMPARE(parseAmountBound(text, bound), accepted);
        QCOMPARE(bound.value_or(-1.0), value);
    }

    // Adds two sales on 10 March, one mixing both products and one whose product ZZ9 is unknown to
    // the book, then runs the report with cost and profit.
    void profit()
    {
        const qint64 mixed = b->bill(kKindSale, QStringLiteral("CH2503100001"), QStringLiteral("2025-03-10"),
                                     QStringLiteral("客户甲"), 100);
        b->line(mixed, QStringLiteral("A1"), QStringLiteral("螺丝"), -1, 10);
        b->line(mixed, QStringLiteral("A12"), QStringLiteral("扳手"), -2, 90, QStringLiteral("工具"));
        const qint64 unknown = b->bill(kKindSale, QStringLiteral("CH2503100002"),
                                       QStringLiteral("2025-03-10"), QStringLiteral("客户甲"), 12);
        b->line(unknown, QStringLiteral("ZZ9"), QStringLiteral("旧货"), -1, 12);

        BillCriteria c;
        Outcome o;
        // The true argument adds the cost and profit columns checked next.
        RowSet r = billReport(*b->f.db, b->session, c, BillOrder::Serial, true, o);
        QVERIFY(o.ok);
        // BillCost and BillEarn follow BillSum and BillMoney, at positions 7 and 8.
        QCOMPARE(r.columns.mid(5, 4), QStringLiteral("BillSum,BillMoney,BillCost,BillEarn").split(','));
        QCOMPARE(columnTitles(r).at(8), QStringLiteral("单据利润"));
        // Finds a listed bill's cost and profit by serial. It returns -999 for both when the bill
        // is absent, so a missing bill fails the compare instead of matching zeros.
        auto costEarn = [&r](const QString &serial) {
            for (int i = 0; i < r.size(); ++i)
                if (r.value(i, QStringLiteral("BillSerial")).toString() == serial)
                    return std::make_pair(r.value(i, QStringLiteral("BillCost")).toDouble(),
                                          r.value(i, QStringLiteral("BillEarn")).toDouble());
            return std::make_pair(-999.0, -999.0);
        };
        // 3 units bought at 2, sold for 7.5.
        QCOMPARE(costEarn(QStringLiteral("CH2503070001")), std::make_pair(6.0, 1.5));
        // A return adds its cost back: -30 + 20.
        QCOMPARE(costEarn(QStringLiteral("CT2503080001")), std::make_pair(20.0, -10.0));
        // A bill whose lines name no product stays listed at cost 0.
        QCOMPARE(costEarn(QStringLiteral("CH2503100002")), std::make_pair(0.0, 12.0));
        // Both lines count, and cost 42 against the sum of 100 leaves a profit of 58. With screws
        // at 2, the two wrenches cost 40, or 20 a piece.
        QCOMPARE(costEarn(QStringLiteral("CH2503100001")), std::make_pair(42.0, 58.0));

        // Searching for one product of a bill still costs the whole bill.
        c.productName = QStringLiteral("螺丝");
        r = billReport(*b->f.db, b->session, c, BillOrder::Serial, true, o);
        QVERIFY(o.ok);
        QCOMPARE(costEarn(QStringLiteral("CH2503100001")), std::make_pair(42.0, 58.0));
        // The search named only screws, yet 10 screws at 2 and 2 wrenches at 20 make a cost of 60
        // against 100.
        QCOMPARE(costEarn(QStringLiteral("CH2503070002")), std::make_pair(60.0, 40.0));
    }

    // Line detail instead of bills: only the lines that meet the criteria, one row each.
    void detail()
    {
        BillCriteria c;
        c.productName = QStringLiteral("扳手");
        Outcome o;
        // Order 0 gives the sale's -2 wrench line first, then the return's +1 line.
        RowSet r = billDetail(*b->f.db, b->session, c, 0, false, o);
        QVERIFY(o.ok);
        QCOMPARE(r.size(), 2); // only the matching lines of CH...0002 and CT...0001
        QCOMPARE(r.value(0, QStringLiteral("StoreNumber")).toDouble(), -2.0);
        QCOMPARE(r.value(1, QStringLiteral("StoreNumber")).toDouble(), 1.0);
        // With the true argument, the detail column titles put the bill time second.
        QCOMPARE(columnTitles(r, true).at(1), QStringLiteral("开单时间"));

        // "按单据编号排" is the record number: the hand-typed AA0307 came last.
        c = {};
        // The criteria were reset just above, so the product name does not carry over into the
        // serial search.
        c.serial = QStringLiteral("0307");
        r = billDetail(*b->f.db, b->session, c, 1, false, o);
        // The detail lists lines, not bills: CH2503070002 appears once for each of its two lines.
        QCOMPARE(b->serials(r), QStringLiteral("CH2503070001,CH2503070002,CH2503070002,AA0307").split(','));
        r = billDetail(*b->f.db, b->session, c, 1, true, o);
        QCOMPARE(b->serials(r).first(), QStringLiteral("AA0307"));
        r = billDetail(*b->f.db, b->session, c, 10, true, o); // by line amount, largest first
        // The 0307 lines carry 7.5, 40, 60 and 6, so the wrench line of 60 leads.
        QCOMPARE(r.value(0, QStringLiteral("StoreSum")).toDouble(), 60.0);
    }

    // A progress callback that answers false stops the report, leaving no rows and the cancel
    // message in the outcome.
    void cancelStops()
    {
        Outcome o;
        const RowSet r =
            billReport(*b->f.db, b->session, {}, BillOrder::Time, false, o, [](int) { return false; });
        QVERIFY(r.isEmpty());
        QCOMPARE(o.message, kMsgCancelled);
    }

    // Settles exactly the keys the report listed, the three 0307 sales.
    void settleAllListed()
    {
        BillCriteria c;
        c.serial = QStringLiteral("0307");
        Outcome o;
        const RowSet r = billReport(*b->f.db, b->session, c, BillOrder::Time, false, o);
        QCOMPARE(r.size(), 3);
        QVector<qint64> listed;
        for (int i = 0; i < r.size(); ++i)
            listed << r.value(i, QStringLiteral("BillIndex")).toLongLong();
        QVERIFY(settleBills(*b->f.db, listed).ok);
        // Counted once for the 0307 bills and once over the whole table.
        const QString settled = QStringLiteral("Select count(*) From Bill Where BillState = ?");
        QCOMPARE(b->f.count(settled + QStringLiteral(" And instr(BillSerial, '0307') > 0"), {kStateSettled}),
                 3);
        // Only the return was settled before among the others.
        QCOMPARE(b->f.count(settled, {kStateSettled}), 4);
    }

    // Takes two keys, the smallest above 1 and the largest, and makes an update of the second one
    // fail. settleBills must report failure and leave the first key unsettled too, so the return
    // from open() is still the only settled bill.
    void settleIsAllOrNothing()
    {
        const QVector<qint64> listed{
            b->f.count(QStringLiteral("Select min(BillIndex) From Bill Where BillIndex > 1")),
            b->f.count(QStringLiteral("Select max(BillIndex) From Bill"))};
        QVERIFY(testengine::failOn(*b->f.db, QStringLiteral("Update"), QStringLiteral("Bill"),
                                   QStringLiteral("NEW.BillIndex = %1").arg(listed[1])));
        const Outcome o = settleBills(*b->f.db, listed);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, kMsgSettleFailed);
        QCOMPARE(b->f.count(QStringLiteral("Select count(*) From Bill Where BillState = ?"), {kStateSettled}),
                 1);
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestGoodsReports)
#include "tst_goodsreports.moc"
