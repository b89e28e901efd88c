// Goods-bill posting: signs, numbering, running totals, the rounded save,
// cascades, deposits with the settle question, typed numbers and all-or-nothing writes.
#include "core/common/numbers.h"
#include "core/db/rowstamp.h"
#include "core/goods/goodsbillservice.h"
#include "support/goodsfixture.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace th;
using namespace th::goods;

namespace {
// Builds one bill line. Its amount comes from GoodsBillService::lineAmount on the same two
// strings, so each test line carries the amount the service itself would show. For example, "3"
// and "2.5" give "7.5", as lineAmount_data checks. For input the service refuses, the amount is
// whatever lineAmount returns, so the refusal is left to addLine.
LineInput lineOf(const QString &serial, const QString &qty, const QString &price)
{
    LineInput l;
    l.serial = serial;
    l.name = QStringLiteral("货品") + serial;
    l.quantity = qty;
    l.price = price;
    l.amount = GoodsBillService::lineAmount(qty, price);
    return l;
}
// The header is dated 2025-03-07 and carries CH25030701, which numbering_data shows is the first
// sale number of that day. Tests that need a different number, kind or partner overwrite the field
// afterwards.
BillHeader headerOf(const QString &kind, const QString &partner = QStringLiteral("客户甲"))
{
    BillHeader h;
    h.kind = kind;
    h.date = QDate(2025, 3, 7);
    h.partner = partner;
    h.serial = QStringLiteral("CH25030701");
    return h;
}
// Writes a money row for the bill straight through Query, without going through the service. Its
// kind is the sale deposit kind from signRules_data, and MoneyIn and MoneySum both hold the same
// unsigned sum. Passing bill 0 gives money that belongs to no bill, which
// deleteRemovesLinesAndBothDeposits uses as a control row. Returns the new MoneyIndex.
qint64 addDeposit(th::testing::GoodsFixture &f, qint64 bill, double sum)
{
    Query q(*f.db);
    return q.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                                   {"MoneyBill", bill},
                                                   {"MoneyAccount", f.account},
                                                   {"MoneyIn", sum},
                                                   {"MoneySum", sum}});
}
} // namespace

// Each test function gets a fresh fixture from init and loses it in cleanup, so no row written by
// one test is seen by the next.
class TestGoods : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

    // Makes every later commit that changed a bill row fail (or stops it): a
    // deferred check that fails at commit, as a full disk would.
    bool armCommitFailure(bool on)
    {
        // Runs on the fixture's raw handle, so the trap is set up outside any transaction of the
        // service under test.
        QSqlQuery q(f->db->handle());
        QStringList sql;
        // Server engine: the function raises an error, and a deferred constraint trigger calls it.
        // An UPDATE of Bill therefore succeeds as a statement, and only the COMMIT fails. To
        // disarm, the trigger is dropped before the function, because the trigger depends on the
        // function.
        if (f->db->isServer()) {
            sql = on ? QStringList{QStringLiteral(
                                       "CREATE FUNCTION th_commit_trap() RETURNS trigger LANGUAGE plpgsql AS "
                                       "'BEGIN RAISE EXCEPTION ''no space left''; END'"),
                                   QStringLiteral(
                                       "CREATE CONSTRAINT TRIGGER th_commit_trap AFTER UPDATE ON Bill "
                                       "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                       "th_commit_trap()")}
                     : QStringList{QStringLiteral("DROP TRIGGER th_commit_trap ON Bill"),
                                   QStringLiteral("DROP FUNCTION th_commit_trap()")};
        } else {
            // File engine: Trap references TrapKey through a deferred key, and TrapKey stays
            // empty. Every row the trigger inserts after an UPDATE of Bill breaks the key only
            // when the transaction commits. Disarming drops the trigger first, then Trap before
            // the TrapKey it references, and then turns foreign keys off again.
            sql = on ? QStringList{QStringLiteral("PRAGMA foreign_keys = ON"),
                                   QStringLiteral("CREATE TABLE TrapKey (k INTEGER PRIMARY KEY)"),
                                   QStringLiteral("CREATE TABLE Trap (k INTEGER REFERENCES TrapKey(k) "
                                                  "DEFERRABLE INITIALLY DEFERRED)"),
                                   QStringLiteral("CREATE TRIGGER TrapBill AFTER UPDATE ON Bill "
                                                  "BEGIN INSERT INTO Trap VALUES (1); END")}
                     : QStringList{QStringLiteral("DROP TRIGGER TrapBill"), QStringLiteral("DROP TABLE Trap"),
                                   QStringLiteral("DROP TABLE TrapKey"),
                                   QStringLiteral("PRAGMA foreign_keys = OFF")};
        }
        // Stops at the first statement that fails, warns and returns false, so the QVERIFY at the
        // call site fails the test. Statements that ran before it stay in effect.
        for (const QString &statement : sql)
            if (!q.exec(statement)) {
                qWarning() << statement << q.lastError().text();
                return false;
            }
        return true;
    }

private slots:
    // Runs before every test function. If the fixture cannot open, the test fails here rather than
    // somewhere further in.
    void init()
    {
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

    // Every row adds quantity 3 at price 2.5, so StoreSum is 7.5 each time; only the signs vary.
    // Sale and purchase return take stock out (StoreNumber -3) and carry a positive bill sum. Sale
    // return and purchase bring stock in (+3) with a negative sum. A kind the service does not
    // know follows the stock-in signs, uses the payment money kind and has no number prefix.
    void signRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("storeNumber");
        QTest::addColumn<double>("billSum");
        QTest::addColumn<QString>("depositKind");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("sale") << kKindSale << -3.0 << 7.5 << QStringLiteral("财务收入单")
                              << QStringLiteral("CH");
        QTest::newRow("sale return") << kKindSaleReturn << 3.0 << -7.5 << QStringLiteral("财务支出单")
                                     << QStringLiteral("CT");
        QTest::newRow("purchase") << kKindBuy << 3.0 << -7.5 << QStringLiteral("财务支出单")
                                  << QStringLiteral("JH");
        QTest::newRow("purchase return")
            << kKindBuyReturn << -3.0 << 7.5 << QStringLiteral("财务收入单") << QStringLiteral("JT");
        QTest::newRow("unknown kind counts as stock-in")
            << QStringLiteral("其他") << 3.0 << -7.5 << QStringLiteral("财务支出单") << QString();
    }
    // StoreSum stays an unsigned 7.5 while StoreNumber and BillSum carry the kind's sign. BillSum
    // is checked again after saveNew to show the rounded save keeps both the sign and the value.
    // The last two checks cover the free functions that map a kind to its deposit money kind and
    // its number prefix.
    void signRules()
    {
        QFETCH(QString, kind);
        QFETCH(double, storeNumber);
        QFETCH(double, billSum);
        QFETCH(QString, depositKind);
        QFETCH(QString, prefix);
        GoodsBillService s(*f->db);
        // Index 1 is the reserved row and means "no bill yet". addLine takes the index by
        // reference and writes the new provisional row's index back, which is why the next check
        // expects a value above 1.
        qint64 bill = 1;
        const BillHeader h = headerOf(kind);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("2.5"))).ok);
        QVERIFY(bill > 1);
        QCOMPARE(f->number(QStringLiteral("Select StoreNumber From Store Where StoreBill = ?"), {bill}),
                 storeNumber);
        QCOMPARE(f->number(QStringLiteral("Select StoreSum From Store Where StoreBill = ?"), {bill}), 7.5);
        QCOMPARE(f->number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), billSum);
        QVERIFY(s.saveNew(bill, h).ok);
        QCOMPARE(f->number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), billSum);
        QCOMPARE(depositMoneyKind(kind), depositKind);
        QCOMPARE(kindPrefix(kind), prefix);
    }

    // The count's number where it is free; otherwise the next free running
    // number of the day, past 99 in three digits, never the next day's stem.
    void numbering_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        const QDate d(2025, 3, 7);
        // Builds the serials of 2025-03-07 from running number `from` to `to`, leaving out `skip`.
        // The default -1 leaves none out.
        const auto day = [](int from, int to, int skip = -1) {
            QStringList out;
            for (int i = from; i <= to; ++i)
                if (i != skip)
                    out << QStringLiteral("CH250307") + zeroPadded(i, 2);
            return out;
        };
        // The proposal is the day's count plus one when that number is free, and otherwise the
        // next free number after it. With no bills the count is 0, which gives 01.
        QTest::newRow("first") << kKindSale << d << QStringList() << QStringLiteral("CH25030701");
        QTest::newRow("tenth") << kKindSale << d << day(1, 9) << QStringLiteral("CH25030710");
        // Worked case: 01 and 03 exist, so the count is 2. Candidate 03 is taken, and the next
        // free number is 04, not the gap 02.
        QTest::newRow("gap of a deleted bill")
            << kKindSale << d << day(1, 3, 2) << QStringLiteral("CH25030704");
        // Count 4 gives candidate 05, which is taken; 06 is free.
        QTest::newRow("gap and a later number")
            << kKindSale << d << (day(1, 2) << QStringLiteral("CH25030705") << QStringLiteral("CH25030704"))
            << QStringLiteral("CH25030706");
        QTest::newRow("after the 99th the day goes on")
            << kKindSale << d << day(1, 99) << QStringLiteral("CH250307100");
        // 1,100 bills of the day (1 to 1101 without 500). Candidate 1101 is taken, so the proposal
        // is 1102.
        QTest::newRow("1,100 in a day with one deleted")
            << kKindSale << d << day(1, 1101, 500) << QStringLiteral("CH2503071102");
        // Two rows both hold 01, so the count is 2 and the candidate 03 is free. A shared number
        // is counted once per row.
        QTest::newRow("two bills with one number count twice")
            << kKindSale << d << (day(1, 1) << QStringLiteral("CH25030701")) << QStringLiteral("CH25030703");
        QTest::newRow("other days do not count")
            << kKindSale << d << QStringList{QStringLiteral("CH25030801"), QStringLiteral("CH25030601")}
            << QStringLiteral("CH25030701");
        // By the count rule, the expected 03 means two of these serials count for the 9th:
        // CH25030901 and CH2503091. CH25031001 belongs to the 10th and does not count.
        QTest::newRow("day ending in 9, next day's numbers")
            << kKindSale << QDate(2025, 3, 9)
            << QStringList{QStringLiteral("CH25030901"), QStringLiteral("CH25031001"),
                           QStringLiteral("CH2503091")}
            << QStringLiteral("CH25030903");
        QTest::newRow("other kind has its own stem")
            << kKindBuy << d << day(1, 5) << QStringLiteral("JH25030701");
        // The stem uses a two-digit year, so 2006-06-15 gives JT060615 followed by 01.
        QTest::newRow("return to supplier")
            << kKindBuyReturn << QDate(2006, 6, 15) << QStringList() << QStringLiteral("JT06061501");
    }
    // Seeds the existing serials in one transaction, all as sale bills. The transaction commits
    // before the service is built, so proposeSerial reads them. Each insert must return an index
    // above the reserved 1. The read outcome must stay ok as well as the proposal matching.
    void numbering()
    {
        Outcome read;
        QFETCH(QString, kind);
        QFETCH(QDate, date);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        {
            Transaction t(*f->db);
            Query q(*f->db);
            for (const QString &serial : existing)
                QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillKind", kKindSale}, {"BillSerial", serial}}) >
                        1);
            QVERIFY(t.commit());
        }
        GoodsBillService s(*f->db);
        QCOMPARE(s.proposeSerial(kind, date, read), expected);
        QVERIFY(read.ok);
    }

    // One window after another, with gaps and past 99: every bill keeps the
    // number it was proposed, nothing is refused or renumbered.
    void oneWindowIsNeverRefused_data()
    {
        QTest::addColumn<int>("before");  // bills of the day already saved
        QTest::addColumn<int>("deleted"); // the running number of one deleted since, or 0
        QTest::newRow("after one deleted bill") << 5 << 3;
        QTest::newRow("past the 99th") << 97 << 0;
    }
    // Five windows in turn each propose, add one line and save. Neither addLine nor saveNew may
    // report a renumbering. Trace for before=5 and deleted=3: 01, 02, 04 and 05 exist, the count
    // of 4 gives 05 (taken), so the first window gets 06. The later ones get 07 to 10, which is
    // the before+5 checked at the end.
    void oneWindowIsNeverRefused()
    {
        Outcome read;
        QFETCH(int, before);
        QFETCH(int, deleted);
        QSet<QString> numbers;
        {
            Transaction t(*f->db);
            Query q(*f->db);
            for (int i = 1; i <= before; ++i)
                if (i != deleted) {
                    numbers << QStringLiteral("CH250307") + zeroPadded(i, 2);
                    QVERIFY(q.insert(QStringLiteral("Bill"),
                                     {{"BillKind", kKindSale},
                                      {"BillUser", QStringLiteral("客户甲")},
                                      {"BillSerial", QStringLiteral("CH250307") + zeroPadded(i, 2)}}) > 1);
                }
            QVERIFY(t.commit());
        }
        for (int i = 0; i < 5; ++i) {
            GoodsBillService s(*f->db);
            BillHeader h = headerOf(kKindSale);
            // Setting `proposed` as well as `serial` marks the number as the window's own
            // proposal. takenNumberAtSave shows that a proposal gives way at save time, while a
            // typed number is refused.
            h.serial = h.proposed = s.proposeSerial(kKindSale, h.date, read);
            QVERIFY(!numbers.contains(h.serial));
            qint64 bill = 1;
            QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1")))
                        .ok);
            QCOMPARE(s.renumbered(), QString());
            const Outcome o = s.saveNew(bill, h);
            QVERIFY2(o.ok, qPrintable(o.message));
            QCOMPARE(s.renumbered(), QString());
            numbers << h.serial;
        }
        QVERIFY(numbers.contains(QStringLiteral("CH250307") + zeroPadded(before + 5, 2)));
        // The number of distinct serials among real bills must equal the set, so no two bills of
        // this run share a number.
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct BillSerial) From Bill Where BillIndex > 1")),
                 int(numbers.size()));
    }

    // The provisional row that addLine creates already holds CH25030701. A second proposal counts
    // that row and moves on to 02, even though nothing has been saved yet.
    void provisionalRowCountsForTheNextNumber()
    {
        Outcome read;
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kKindSale);
        h.serial = s.proposeSerial(kKindSale, h.date, read);
        QCOMPARE(h.serial, QStringLiteral("CH25030701"));
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"))).ok);
        QCOMPARE(s.proposeSerial(kKindSale, h.date, read), QStringLiteral("CH25030702"));
    }

    void runningTotal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sign");
        QTest::newRow("sale") << kKindSale << 1;
        QTest::newRow("purchase") << kKindBuy << -1;
    }
    // `sign` is the sign of BillSum: +1 for a sale, -1 for a purchase. Trace: 2×10 + 1×50 = 70.
    // Changing A12 to 3×50 gives 20 + 150 = 170. Deleting A12 leaves 20. StoreNumber takes the
    // opposite sign, so a sale stores -3.
    void runningTotal()
    {
        Outcome read;
        QFETCH(QString, kind);
        QFETCH(int, sign);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kind);
        auto billSum = [&] {
            return f->number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill});
        };
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"))).ok);
        const qint64 first = bill;
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A12"), QStringLiteral("1"), QStringLiteral("50"))).ok);
        // The second addLine keeps the same index, so it writes into the existing row instead of
        // opening another.
        QCOMPARE(bill, first); // the second line goes to the same row
        QCOMPARE(billSum(), sign * 70.0);
        const RowSet lines = s.lines(bill, read);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.value(0, QStringLiteral("StoreNumber2")).toDouble(), 2.0); // unsigned in the grid
        const qint64 a12 = lines.value(1, QStringLiteral("StoreIndex")).toLongLong();
        QVERIFY(s.changeLine(bill, kind, a12,
                             lineOf(QStringLiteral("A12"), QStringLiteral("3"), QStringLiteral("50")))
                    .ok);
        QCOMPARE(billSum(), sign * 170.0);
        QCOMPARE(f->number(QStringLiteral("Select StoreNumber From Store Where StoreIndex = ?"), {a12}),
                 -sign * 3.0);
        // Starts as true so the check below proves that deleteLine sets it to false when it did
        // remove a row.
        bool gone = true;
        QVERIFY(s.deleteLine(bill, kind, a12, &gone).ok);
        QVERIFY(!gone);
        QCOMPARE(billSum(), sign * 20.0);
        // A second delete of the same line still succeeds and only reports it as gone. The total
        // must not move.
        QVERIFY(s.deleteLine(bill, kind, a12, &gone).ok);
        QVERIFY(gone);
        QCOMPARE(billSum(), sign * 20.0);
        // Changing a line that is gone writes nothing.
        QVERIFY(s.changeLine(bill, kind, a12,
                             lineOf(QStringLiteral("A12"), QStringLiteral("9"), QStringLiteral("9")), &gone)
                    .ok);
        QVERIFY(gone);
        QCOMPARE(billSum(), sign * 20.0);
        // Only A1's row is left after the change and the delete of A12 were undone by the
        // deletion.
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store Where StoreBill = ?"), {bill}), 1);
    }

    // The line amounts add up and are rounded to two decimals at save. 1.005 + 2.004 = 3.009
    // becomes 3.01, and 0.3333 becomes 0.33. With no lines the sum is 0.
    void roundedSave_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.005 + 2.004")
            << QStringList{QStringLiteral("1.005"), QStringLiteral("2.004")} << 3.01;
        QTest::newRow("no lines") << QStringList{} << 0.0;
        QTest::newRow("one third") << QStringList{QStringLiteral("0.3333")} << 0.33;
    }
    // In the no-lines row the index is still 1 when saveNew runs, so saveNew must create the bill
    // row itself. Exactly one row above the reserved one must exist afterwards.
    void roundedSave()
    {
        QFETCH(QStringList, prices);
        QFETCH(double, expected);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kKindSale);
        for (const QString &p : prices)
            QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), p)).ok);
        const Outcome o = s.saveNew(bill, h);
        QVERIFY(o.ok);
        QCOMPARE(o.message, kMsgSavedNew);
        QVERIFY(bill > 1);
        QCOMPARE(f->number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), expected);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 1);
    }

    // "partner checked first" has both an empty partner and a bad number, and only the partner
    // message comes back. CH1, with no letter after a digit, is accepted and is reused below as a
    // valid number.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no partner") << QString() << QStringLiteral("CH1") << kMsgNoPartner << kFocusPartner;
        QTest::newRow("letter after digit")
            << QStringLiteral("客户甲") << QStringLiteral("CH2503A701") << kMsgBadBillNumber << kFocusSerial;
        QTest::newRow("partner checked first")
            << QString() << QStringLiteral("CH0A1") << kMsgNoPartner << kFocusPartner;
    }
    // The first half checks a refused new bill: the index stays 1 and no row is written. The
    // second half saves a valid bill, then applies the same refused header plus a remark through
    // saveEdited. Because no row ends up with that remark, the stored row is unchanged.
    void saveRefusals()
    {
        QFETCH(QString, partner);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        GoodsBillService s(*f->db);
        BillHeader h = headerOf(kKindSale, partner);
        h.serial = serial;
        qint64 bill = 1;
        Outcome o = s.saveNew(bill, h);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, focus);
        QCOMPARE(bill, qint64(1));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 0);
        // The same refusal for a stored bill leaves its row as it was.
        h.partner = QStringLiteral("客户甲");
        h.serial = QStringLiteral("CH1");
        QVERIFY(s.saveNew(bill, h).ok);
        h.partner = partner;
        h.serial = serial;
        h.remark = QStringLiteral("改过");
        o = s.saveEdited(bill, h);
        QCOMPARE(o.message, message);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillRemark = ?"),
                          {QStringLiteral("改过")}),
                 0);
    }

    void editedSaveKeepsKindAndRecordDate()
    {
        Outcome read;
        // The second constructor argument is the date this service stamps on what it writes.
        // `later` uses another date, so the check of recordDate shows an edit keeps the first one.
        GoodsBillService s(*f->db, QDate(2025, 3, 7));
        qint64 bill = 1;
        BillHeader h = headerOf(kKindBuy, QStringLiteral("供应商乙"));
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("2"))).ok);
        QVERIFY(s.saveNew(bill, h).ok);
        GoodsBillService later(*f->db, QDate(2025, 4, 1));
        h.kind = kKindSale; // an edited bill keeps its kind whatever the window says
        // A name with apostrophes must be stored and read back unchanged. It is also a partner
        // name that exists, so the partner check passes.
        h.partner = QStringLiteral("O'Brien's 商店");
        h.state = kStateSettled;
        const Outcome o = later.saveEdited(bill, h);
        QCOMPARE(o.message, kMsgSavedEdit);
        const auto b = later.load(bill, read);
        QVERIFY(b);
        QCOMPARE(b->kind, kKindBuy);
        // 4 × 2 as a purchase gives -8, so the sum keeps the stored kind's sign, not the sign of
        // the sale kind set in the header.
        QCOMPARE(b->sum, -8.0);
        QCOMPARE(b->partner, QStringLiteral("O'Brien's 商店"));
        QCOMPARE(b->state, kStateSettled);
        QCOMPARE(b->recordDate, QDate(2025, 3, 7));
        // Editing an index with no row returns the edit-gone message instead of creating a row.
        QCOMPARE(later.saveEdited(9999, h).message, kMsgEditGone);
    }

    // What a clerk types: normalised when the number is plain, refused with the
    // message (and nothing written) when it is not.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<double>("storeNumber");
        // The price is fixed at 2 and the kind is a sale, so each accepted quantity is stored
        // negative. Full-width digits, surrounding blanks and a trailing point are all read as the
        // plain number. An empty field reads as 0.
        QTest::newRow("plain") << QStringLiteral("3") << QString() << -3.0;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QString() << -12.0;
        QTest::newRow("blanks around") << QStringLiteral("  5 ") << QString() << -5.0;
        QTest::newRow("empty reads as 0") << QString() << QString() << 0.0;
        QTest::newRow("trailing point") << QStringLiteral("3.") << QString() << -3.0;
        QTest::newRow("minus sign") << QStringLiteral("-3") << kMsgNegative << 0.0;
        QTest::newRow("unit") << QStringLiteral("5个") << notANumberMessage(QStringLiteral("5个")) << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << notANumberMessage(QStringLiteral("1.2.3"))
                                    << 0.0;
        QTest::newRow("too large") << QStringLiteral("1000000000000000") << kMsgTooLarge << 0.0;
        // 2 x 6e14 = 1.2e15 would be written "1.2e+15" and read back as 0.
        QTest::newRow("product too large") << QStringLiteral("600000000000000") << kMsgTooLarge << 0.0;
    }
    // On a refusal the focus goes to the quantity field, the index stays 1, and no Store row or
    // Bill row exists at all. On acceptance StoreSum is the unsigned quantity times 2. For
    // example, "１２" gives StoreNumber -12 and StoreSum 24.
    void typedNumbers()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(double, storeNumber);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        LineInput l = lineOf(QStringLiteral("A1"), quantity, QStringLiteral("2"));
        const Outcome o = s.addLine(bill, headerOf(kKindSale), l);
        QCOMPARE(o.message, message);
        QCOMPARE(o.ok, message.isEmpty());
        if (!o.ok) {
            QCOMPARE(o.focus, kFocusQuantity);
            QCOMPARE(bill, qint64(1));
            QCOMPARE(f->count(QStringLiteral("Select count(*) From Store")), 0);
            QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 0);
            return;
        }
        QCOMPARE(f->number(QStringLiteral("Select StoreNumber From Store Where StoreBill = ?"), {bill}),
                 storeNumber);
        QCOMPARE(f->number(QStringLiteral("Select StoreSum From Store Where StoreBill = ?"), {bill}),
                 -storeNumber * 2);
    }

    // Two windows opened together hold one proposal. The number is fixed by the
    // first line: the second window's row gets the next free number, and both
    // save without a refusal.
    void provisionalRowTakesTheNextFreeNumber()
    {
        Outcome read;
        GoodsBillService first(*f->db);
        GoodsBillService second(*f->db);
        BillHeader h = headerOf(kKindSale);
        h.serial = h.proposed = first.proposeSerial(kKindSale, h.date, read);
        // Nothing exists for the day yet, so both windows propose 01 independently.
        QCOMPARE(second.proposeSerial(kKindSale, h.date, read), h.serial);
        const LineInput line = lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2"));
        qint64 billA = 1, billB = 1;
        QVERIFY(first.addLine(billA, h, line).ok);
        QCOMPARE(first.renumbered(), QString());
        // The first window's row already holds 01, so the second window's provisional row is
        // written with 02, and renumbered() reports it.
        QVERIFY(second.addLine(billB, h, line).ok);
        QCOMPARE(second.renumbered(), QStringLiteral("CH25030702"));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex = ? And BillSerial = ?"),
                          {billB, QStringLiteral("CH25030702")}),
                 1);
        // The first window saves last, the second with the number it now shows.
        BillHeader b = h;
        b.serial = second.renumbered();
        QVERIFY(second.saveNew(billB, b).ok);
        // The first window saves its proposal 01 after the second has saved 02. Both succeed, and
        // the two rows keep distinct numbers.
        QVERIFY(first.saveNew(billA, h).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct BillSerial) From Bill Where BillIndex > 1")),
                 2);
    }

    // At save, a number that another bill took meanwhile: the window's own
    // proposal gives way to the next free number, a typed one is refused.
    void takenNumberAtSave_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("withLine");
        QTest::newRow("proposal, bill without lines") << false << false;
        QTest::newRow("typed, bill without lines") << true << false;
        QTest::newRow("typed over the provisional row's number") << true << true;
    }
    // Trace for "typed, bill without lines": the other window saves CH25030777, and the day's
    // count of 1 gives the reproposal 02. With a line, this window's own provisional row holding
    // 01 also counts, so the count of 2 gives 03.
    void takenNumberAtSave()
    {
        Outcome read;
        QFETCH(bool, typed);
        QFETCH(bool, withLine);
        GoodsBillService other(*f->db);
        GoodsBillService s(*f->db);
        BillHeader h = headerOf(kKindSale);
        h.serial = h.proposed = s.proposeSerial(kKindSale, h.date, read);
        qint64 bill = 1;
        if (withLine)
            QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2")))
                        .ok);
        // Another window saves a bill under the number this one shows, or types.
        BillHeader o = headerOf(kKindSale);
        // A running number of 77 lies far above the day's count, so the reproposed number can
        // never be the taken one.
        o.serial = typed ? QStringLiteral("CH25030777") : h.serial;
        qint64 otherBill = 1;
        QVERIFY(other.saveNew(otherBill, o).ok);
        if (typed)
            h.serial = o.serial;
        const Outcome r = s.saveNew(bill, h);
        if (typed) {
            // A typed number is refused with focus on the number field. The service offers the
            // next free number through reproposed(), and only the other bill holds 77.
            QVERIFY(!r.ok);
            QCOMPARE(r.focus, kFocusSerial);
            const QString next = withLine ? QStringLiteral("CH25030703") : QStringLiteral("CH25030702");
            QCOMPARE(s.reproposed(), next);
            QCOMPARE(r.message,
                     QStringLiteral("单据编号“CH25030777”已被另一张单据使用（可能是另一个窗口刚刚保存的），"
                                    "已改为新编号“%1”，请核对后再保存")
                         .arg(next));
            QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillSerial = ?"), {o.serial}),
                     1);
            return;
        }
        // In the proposal case this window has no row yet, and the other bill took 01. The save
        // goes through with 02 instead of a refusal, and renumbered() names that number.
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(s.renumbered(), QStringLiteral("CH25030702"));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex = ? And BillSerial = ?"),
                          {bill, QStringLiteral("CH25030702")}),
                 1);
    }

    // Editing a saved bill: a number changed to another bill's is refused; a
    // number that an older bill already shares stays and the bill saves, opens
    // and lists as before.
    void editedBillNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed to another bill's")
            << QStringLiteral("CH25030701")
            << QStringLiteral("单据编号“CH25030701”已被另一张单据使用（可能是另一个窗口刚刚保存的），"
                              "已改为新编号“CH25030704”，请核对后再保存");
        QTest::newRow("kept, shared with an older bill") << QStringLiteral("CH25030702") << QString();
        QTest::newRow("changed to a free number") << QStringLiteral("CH25030709") << QString();
    }
    // The three bills are inserted directly, without the number check, so two of them share
    // CH25030702. In the first data row, the count of 3 rows gives the reproposal 04 named in the
    // message. The remark is written only when the save is accepted, and a refusal points at the
    // number field.
    void editedBillNumber()
    {
        Outcome read;
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Query q(*f->db);
        const qint64 first = q.insert(QStringLiteral("Bill"), {{"BillKind", kKindSale},
                                                               {"BillUser", QStringLiteral("客户甲")},
                                                               {"BillSerial", QStringLiteral("CH25030701")}});
        // Two bills that already share a number, from before numbers were checked.
        qint64 shared[2];
        for (qint64 &b : shared)
            b = q.insert(QStringLiteral("Bill"), {{"BillKind", kKindSale},
                                                  {"BillUser", QStringLiteral("客户甲")},
                                                  {"BillSerial", QStringLiteral("CH25030702")}});
        QVERIFY(first > 1 && shared[1] > 1);
        GoodsBillService s(*f->db);
        // Loading the second of the pair shows that a shared number still opens normally.
        const auto loaded = s.load(shared[1], read);
        QVERIFY(loaded);
        QCOMPARE(loaded->serial, QStringLiteral("CH25030702"));
        BillHeader h = headerOf(kKindSale);
        h.serial = typed;
        h.remark = QStringLiteral("改过");
        const Outcome o = s.saveEdited(shared[1], h);
        QCOMPARE(o.message, message.isEmpty() ? kMsgSavedEdit : message);
        QCOMPARE(o.ok, message.isEmpty());
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex = ? And BillRemark = ?"),
                          {shared[1], h.remark}),
                 message.isEmpty() ? 1 : 0);
        if (!o.ok)
            QCOMPARE(o.focus, kFocusSerial);
    }

    // A bill names its partner; one renamed or deleted by another station
    // meanwhile is refused by name, and nothing is written.
    void savingNamesAnExistingPartner_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("withLine");
        QTest::newRow("new bill with a line") << false << true;
        QTest::newRow("edited bill") << true << true;
    }
    // Both rows add a line first, so even the new bill already has a provisional row whose index
    // must survive the refusal. The partner is renamed directly in Customer; exec returns the
    // affected row count, which must be 1. The header still names the old partner, so the save is
    // refused by that name. Choosing the new name then lets the same save succeed.
    void savingNamesAnExistingPartner()
    {
        QFETCH(bool, edited);
        QFETCH(bool, withLine);
        GoodsBillService s(*f->db);
        BillHeader h = headerOf(kKindSale);
        qint64 bill = 1;
        if (withLine)
            QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2")))
                        .ok);
        if (edited)
            QVERIFY(s.saveNew(bill, h).ok);
        Query q(*f->db);
        QCOMPARE(q.exec(QStringLiteral("Update Customer Set CustomerName = ? Where CustomerIndex = ?"),
                        {QStringLiteral("客户甲（新）"), f->customer}),
                 1);
        h.remark = QStringLiteral("改过");
        const qint64 before = bill;
        const Outcome o = edited ? s.saveEdited(bill, h) : s.saveNew(bill, h);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("往来单位“客户甲”不存在，可能已被其他用户改名或删除，请重新选择"));
        QCOMPARE(o.focus, kFocusPartner);
        QCOMPARE(bill, before);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillRemark = ?"), {h.remark}), 0);
        // Chosen again, the partner's new name saves.
        h.partner = QStringLiteral("客户甲（新）");
        QVERIFY((edited ? s.saveEdited(bill, h) : s.saveNew(bill, h)).ok);
    }

    // A write whose commit fails (a full disk) leaves the bill as it was, and
    // the window's stamp with it: its next write goes through.
    void failedCommitKeepsTheStamp_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *w : {"change line", "save edited"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    // Two lines are added and the bill is saved. `store` is the highest StoreIndex of the bill,
    // read through count(), and it is the line the "change line" write touches. The trap fires
    // only on an UPDATE of Bill, so both writes tested here must update the bill row to reach the
    // failing commit. The trap is disarmed before the stamp is compared and the write is retried.
    void failedCommitKeepsTheStamp()
    {
        QFETCH(QString, write);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kKindSale);
        const LineInput line = lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2"));
        QVERIFY(s.addLine(bill, h, line).ok);
        QVERIFY(s.addLine(bill, h, line).ok);
        QVERIFY(s.saveNew(bill, h).ok);
        const qint64 store =
            f->count(QStringLiteral("Select max(StoreIndex) From Store Where StoreBill = ?"), {bill});
        const auto run = [&] {
            if (write == QLatin1String("change line"))
                return s.changeLine(bill, kKindSale, store,
                                    lineOf(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("2")));
            if (write == QLatin1String("delete line"))
                return s.deleteLine(bill, kKindSale, store);
            if (write == QLatin1String("settle"))
                return s.settle(bill);
            BillHeader edited = h;
            edited.remark = QStringLiteral("改过");
            return s.saveEdited(bill, edited);
        };
        // Taken before the failing write so it can be compared after: the bill as stored must be
        // exactly what it was.
        const QByteArray before = rowstamp::ofBill(*f->db, bill);
        QVERIFY(armCommitFailure(true));
        QVERIFY(!run().ok);
        QVERIFY(armCommitFailure(false));
        QCOMPARE(rowstamp::ofBill(*f->db, bill), before);
        const Outcome again = run();
        QVERIFY2(again.ok, qPrintable(again.message));
    }

    // Two lines, the saved bill row and two deposits make 5 rows belonging to the bill. deleteBill
    // removes all of them, and the money row with bill 0 stays. A second delete reports the bill
    // as gone. Index 1 is refused, and its row is still there.
    void deleteRemovesLinesAndBothDeposits()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kKindSale);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("5"))).ok);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A12"), QStringLiteral("1"), QStringLiteral("5"))).ok);
        QVERIFY(s.saveNew(bill, h).ok);
        addDeposit(*f, bill, 3);
        addDeposit(*f, bill, 4);
        const qint64 other = addDeposit(*f, 0, 9); // money of no bill stays
        QCOMPARE(f->rowsOf(bill), 5);
        QVERIFY(s.deleteBill(bill).ok);
        QCOMPARE(f->rowsOf(bill), 0);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex = ?"), {other}),
                 1);
        const Outcome again = s.deleteBill(bill);
        QCOMPARE(again.message, kMsgDeleteGone);
        // The reserved row is never a bill and never deleted.
        QVERIFY(!s.deleteBill(1).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex = 1")), 1);
    }

    // A provisional bill with two lines and one deposit makes 4 rows, and discard removes them
    // all. Discarding again succeeds, so a window can call it without first checking whether its
    // row still exists.
    void discardLeavesNothing()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kKindSale);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("5"))).ok);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A12"), QStringLiteral("2"), QStringLiteral("5"))).ok);
        addDeposit(*f, bill, 5);
        QCOMPARE(f->rowsOf(bill), 4);
        QVERIFY(s.discard(bill).ok);
        QCOMPARE(f->rowsOf(bill), 0);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill")), 1); // only the reserved row
        QVERIFY(s.discard(bill).ok); // already gone: nothing to do, no complaint
    }

    // ensureRow opens the provisional row without any line. A second call keeps the same index
    // instead of opening another. The row starts with sum 0, money 0, the header's remark and the
    // header's kind.
    void depositOpensProvisionalRow()
    {
        Outcome read;
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kKindSale);
        h.remark = QStringLiteral("临时");
        QVERIFY(s.ensureRow(bill, h).ok);
        QVERIFY(bill > 1);
        const qint64 first = bill;
        QVERIFY(s.ensureRow(bill, h).ok);
        QCOMPARE(bill, first);
        const auto b = s.load(bill, read);
        QVERIFY(b);
        QCOMPARE(b->sum, 0.0);
        QCOMPARE(b->money, 0.0);
        QCOMPARE(b->remark, QStringLiteral("临时"));
        QCOMPARE(b->kind, kKindSale);
    }

    // By these rows, the question is asked only when the bill is open, the total is not zero and
    // the deposit covers the total in size. A deposit of 100 or 120 against 100 asks, and 99.99
    // does not. For a purchase, a money of -100 against a sum of -100 counts as paid in full.
    void settleQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("ask");
        QTest::newRow("deposit equals total")
            << kKindSale << QStringLiteral("100") << 100.0 << kStateOpen << true;
        QTest::newRow("deposit above total")
            << kKindSale << QStringLiteral("100") << 120.0 << kStateOpen << true;
        QTest::newRow("purchase paid in full")
            << kKindBuy << QStringLiteral("100") << -100.0 << kStateOpen << true;
        QTest::newRow("deposit short") << kKindSale << QStringLiteral("100") << 99.99 << kStateOpen << false;
        QTest::newRow("total zero never asks")
            << kKindSale << QStringLiteral("0") << 0.0 << kStateOpen << false;
        QTest::newRow("already settled")
            << kKindSale << QStringLiteral("100") << 100.0 << kStateSettled << false;
    }
    // BillMoney is written directly, so afterDepositChange reads the deposit from the row and
    // reports it unsigned. settle succeeds whether the question was asked or not, including on a
    // bill that is already settled, and leaves the state settled.
    void settleQuestion()
    {
        Outcome read;
        QFETCH(QString, kind);
        QFETCH(QString, price);
        QFETCH(double, money);
        QFETCH(QString, state);
        QFETCH(bool, ask);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kind);
        h.state = state;
        QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), price)).ok);
        Query q(*f->db);
        QCOMPARE(q.exec(QStringLiteral("Update Bill Set BillMoney = ? Where BillIndex = ?"), {money, bill}),
                 1);
        const auto d = s.afterDepositChange(bill, read);
        QVERIFY(d);
        QCOMPARE(d->deposit, qAbs(money));
        QCOMPARE(d->askSettle, ask);
        QVERIFY(s.settle(bill).ok);
        QCOMPARE(s.load(bill, read)->state, kStateSettled);
    }

    // The deposit typed in the header is stored with the kind's sign, on the
    // first save and on every later edit, so what is left to pay stays right.
    void savedDepositFollowsKindSign_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("sum");
        // 4 × 25 gives a total of 100, and the typed deposit "40" is unsigned. Purchase and sale
        // return store -40 with a sum of -100. Sale and purchase return store +40 with +100. Each
        // kind is tested on a first save and again after an edit.
        for (bool edited : {false, true}) {
            const char *how = edited ? "edited" : "new";
            QTest::addRow("purchase, %s", how) << kKindBuy << edited << -40.0 << -100.0;
            QTest::addRow("sale return, %s", how) << kKindSaleReturn << edited << -40.0 << -100.0;
            QTest::addRow("sale, %s", how) << kKindSale << edited << 40.0 << 100.0;
            QTest::addRow("purchase return, %s", how) << kKindBuyReturn << edited << 40.0 << 100.0;
        }
    }
    void savedDepositFollowsKindSign()
    {
        Outcome read;
        QFETCH(QString, kind);
        QFETCH(bool, edited);
        QFETCH(double, money);
        QFETCH(double, sum);
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kind, QStringLiteral("供应商乙"));
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("25"))).ok);
        h.deposit = QStringLiteral("40");
        QVERIFY(s.saveNew(bill, h).ok);
        if (edited) {
            h.remark = QStringLiteral("改过");
            QCOMPARE(s.saveEdited(bill, h).message, kMsgSavedEdit);
        }
        const auto b = s.load(bill, read);
        QVERIFY(b);
        QCOMPARE(b->sum, sum);
        QCOMPARE(b->money, money);
        // 60 left to pay: not settled, no question.
        const auto d = s.afterDepositChange(bill, read);
        QVERIFY(d);
        QCOMPARE(d->deposit, 40.0);
        QVERIFY(!d->askSettle);
    }

    void abortedLineLeavesNoHalfBill()
    {
        GoodsBillService s(*f->db);
        Query q(*f->db);
        // The line is written, then the bill total update fails.
        QVERIFY(testengine::failOn(*f->db, QStringLiteral("Update"), QStringLiteral("Bill")));
        qint64 bill = 1;
        const Outcome o = s.addLine(bill, headerOf(kKindSale),
                                    lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("5")));
        QVERIFY(!o.ok);
        QVERIFY(!o.message.isEmpty());
        // The refused addLine leaves the index at 1, no Store row and only the reserved Bill row.
        // The provisional row and the line it inserted are undone together with the failed update.
        QCOMPARE(bill, qint64(1));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store")), 0);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill")), 1);
    }

    // One line and one deposit make 3 rows. The DELETE of Bill is made to fail, so deleteBill is
    // refused and all 3 rows remain: whatever part of the delete already ran is undone with it.
    void abortedDeleteKeepsTheWholeBill()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        const BillHeader h = headerOf(kKindSale);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("5"))).ok);
        addDeposit(*f, bill, 5);
        Query q(*f->db);
        QVERIFY(testengine::failOn(*f->db, QStringLiteral("Delete"), QStringLiteral("Bill")));
        QVERIFY(!s.deleteBill(bill).ok);
        QCOMPARE(f->rowsOf(bill), 3);
    }

    // On a server every write to a bill costs two round trips, whatever the
    // bill holds: its reads go with the BEGIN, its writes and journal entry
    // with the COMMIT. A write that slips back to one statement at a time
    // shows here at once (a file set makes none).
    void writesTakeTwoRoundTrips_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *w :
             {"first line", "next line", "change line", "delete line", "save new", "save edited", "settle"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    // Every write except "first line" starts from a bill with three lines. "save edited" and
    // "settle" also start from a saved bill. `store` is the highest StoreIndex, and it is the line
    // changed or deleted. The round-trip counter is read just before the single write, so setup
    // traffic is excluded.
    void writesTakeTwoRoundTrips()
    {
        QFETCH(QString, write);
        GoodsBillService s(*f->db);
        const BillHeader h = headerOf(kKindSale);
        const LineInput line = lineOf(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("3"));
        qint64 bill = 1;
        // For "first line" the index stays 1, so the write under test is the one that creates the
        // provisional row.
        if (write != QLatin1String("first line")) {
            for (int n = 0; n < 3; ++n)
                QVERIFY(s.addLine(bill, h, line).ok);
            if (write == QLatin1String("save edited") || write == QLatin1String("settle"))
                QVERIFY(s.saveNew(bill, h).ok);
        }
        const qint64 store =
            f->count(QStringLiteral("Select max(StoreIndex) From Store Where StoreBill = ?"), {bill});
        // Only the difference matters. It is checked on a server only, because the comment above
        // says a file set makes no round trips.
        const qint64 before = f->db->roundTrips();
        Outcome o;
        if (write == QLatin1String("first line") || write == QLatin1String("next line"))
            o = s.addLine(bill, h, line);
        else if (write == QLatin1String("change line"))
            o = s.changeLine(bill, kKindSale, store,
                             lineOf(QStringLiteral("A12"), QStringLiteral("1"), QStringLiteral("9")));
        else if (write == QLatin1String("delete line"))
            o = s.deleteLine(bill, kKindSale, store);
        else if (write == QLatin1String("save new"))
            o = s.saveNew(bill, h);
        else if (write == QLatin1String("save edited"))
            o = s.saveEdited(bill, h);
        else
            o = s.settle(bill);
        // `detail` is added to the message, so a failure shows the engine's text as well.
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        if (f->db->isServer())
            QCOMPARE(f->db->roundTrips() - before, qint64(2));
        // On both engines, what the write left is what the next write of this window expects:
        // the stamp it took from the rows handed back is the bill as stored.
        QCOMPARE(s.stamp(), rowstamp::ofBill(*f->db, bill));
    }

    // partnerType 1 reads the sales price (3) and 0 the purchase price (2). A special price for
    // the partner (2.75) wins over the sales price. A12 shows that the serial must match exactly,
    // not by prefix. A serial with a quote finds nothing without failing the read.
    void productLookup_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<bool>("special");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::newRow("sales side price")
            << QStringLiteral("A1") << 1 << false << true << QStringLiteral("螺丝") << 3.0;
        QTest::newRow("purchase side price")
            << QStringLiteral("A1") << 0 << false << true << QStringLiteral("螺丝") << 2.0;
        QTest::newRow("special price wins")
            << QStringLiteral("A1") << 1 << true << true << QStringLiteral("螺丝") << 2.75;
        QTest::newRow("exact number only")
            << QStringLiteral("A12") << 1 << false << true << QStringLiteral("扳手") << 30.0;
        QTest::newRow("no such product") << QStringLiteral("A123") << 1 << false << false << QString() << 0.0;
        QTest::newRow("quote in number") << QStringLiteral("A'1") << 1 << false << false << QString() << 0.0;
    }
    // The Price row gives A1 a special price only for the fixture's quoted partner. `special`
    // chooses that partner, and otherwise the plain customer is used. read.ok must hold even when
    // nothing is found, so a miss is not an error.
    void productLookup()
    {
        Outcome read;
        QFETCH(QString, serial);
        QFETCH(int, partnerType);
        QFETCH(bool, special);
        QFETCH(bool, found);
        QFETCH(QString, name);
        QFETCH(double, price);
        Query q(*f->db);
        QVERIFY(q.insert(QStringLiteral("Price"), {{"PriceProduct", f->productA1},
                                                   {"PriceCustomer", f->quoted},
                                                   {"PriceValue", 2.75}}) > 0);
        GoodsBillService s(*f->db);
        const auto m = s.lookupProduct(serial, special ? f->quoted : f->customer, partnerType, read);
        QVERIFY(read.ok);
        QCOMPARE(bool(m), found);
        if (m) {
            QCOMPARE(m->name, name);
            QCOMPARE(m->price, price);
        }
    }

    // Amounts show at most four decimals: 0.33333 shows as "0.3333". Full-width digits and a
    // full-width point are read like plain ones. A minus sign, an amount that is too large, or a
    // number that is not plain gives an empty string instead of an amount.
    void lineAmount_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("plain") << QStringLiteral("3") << QStringLiteral("2.5") << QStringLiteral("7.5");
        QTest::newRow("four decimals")
            << QStringLiteral("1") << QStringLiteral("0.33333") << QStringLiteral("0.3333");
        QTest::newRow("minus shows no amount") << QStringLiteral("-3") << QStringLiteral("2.5") << QString();
        QTest::newRow("full-width") << QStringLiteral("３") << QStringLiteral("２．５")
                                    << QStringLiteral("7.5");
        QTest::newRow("too large shows no amount")
            << QStringLiteral("600000000000000") << QStringLiteral("2") << QString();
        QTest::newRow("not a number") << QStringLiteral("1.2.3") << QStringLiteral("2") << QString();
    }
    void lineAmount()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QCOMPARE(GoodsBillService::lineAmount(quantity, price), amount);
    }

    void productListFiltersAndStock_data()
    {
        QTest::addColumn<QString>("serialFilter");
        QTest::addColumn<QString>("classFilter");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("A matches anywhere") << QStringLiteral("A") << QString() << 0
                                            << QStringList{QStringLiteral("A1"), QStringLiteral("A12")};
        QTest::newRow("filters narrow together")
            << QStringLiteral("A") << QStringLiteral("工具") << 0 << QStringList{QStringLiteral("A12")};
        // Classes in pinyin order: 工具 (gong) before 五金 (wu).
        QTest::newRow("by class") << QString() << QString() << 1
                                  << QStringList{QStringLiteral("A12"), QStringLiteral("A1")};
        QTest::newRow("quote filter matches nothing")
            << QStringLiteral("'") << QString() << 0 << QStringList{};
    }
    // The purchase only adds a line, so it stays a provisional row dated a month ahead, and its 3
    // is part of the 8 expected for A1. Serials come back in the expected order. With 1 as the
    // side, the list carries ProductPriceOut; with 0, it has a ProductPriceIn column.
    void productListFiltersAndStock()
    {
        Outcome read;
        QFETCH(QString, serialFilter);
        QFETCH(QString, classFilter);
        QFETCH(int, order);
        QFETCH(QStringList, serials);
        GoodsBillService s(*f->db);
        // A purchase of 3 dated next month still counts in the list's stock.
        qint64 bill = 1;
        BillHeader h = headerOf(kKindBuy, QStringLiteral("供应商乙"));
        h.date = QDate::currentDate().addMonths(1);
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("2"))).ok);
        ProductFilter pf;
        pf.serial = serialFilter;
        pf.productClass = classFilter;
        pf.order = order;
        const RowSet r = s.products(pf, 1, read);
        QVERIFY(read.ok);
        QStringList got;
        for (int i = 0; i < r.size(); ++i)
            got << r.value(i, QStringLiteral("ProductSerial")).toString();
        QCOMPARE(got, serials);
        for (int i = 0; i < r.size(); ++i) {
            const QString serial = r.value(i, QStringLiteral("ProductSerial")).toString();
            QCOMPARE(r.value(i, QStringLiteral("ProductCount")).toDouble(),
                     serial == QLatin1String("A1") ? 8.0 : 0.0);
            QCOMPARE(r.value(i, QStringLiteral("ProductPriceOut")).toDouble(),
                     serial == QLatin1String("A1") ? 3.0 : 30.0);
        }
        QCOMPARE(s.products(pf, 0, read).columnIndex(QStringLiteral("ProductPriceIn")) >= 0, true);
    }

    // The lists hold only real names. Customers (type 1) come sorted, with two of them, and
    // suppliers (type 0) hold one. The owner filter reset to the fixture's salesman finds no
    // customer of theirs. An unknown name maps to index 0 instead of failing.
    void listsSkipReservedRows()
    {
        Outcome read;
        GoodsBillService s(*f->db);
        QCOMPARE(s.salesmen(read), QStringList{QStringLiteral("小王")});
        OwnerFilter all(QStringLiteral("CustomerPower"));
        QCOMPARE(s.partners(1, all, read),
                 (QStringList{QStringLiteral("O'Brien's 商店"), QStringLiteral("客户甲")}));
        QCOMPARE(s.partners(0, all, read), QStringList{QStringLiteral("供应商乙")});
        OwnerFilter mine(QStringLiteral("CustomerPower"));
        mine.reset(false, QStringLiteral("小王"));
        QVERIFY(s.partners(1, mine, read).isEmpty());
        QCOMPARE(s.partnerIndexByName(QStringLiteral("O'Brien's 商店"), read), f->quoted);
        QCOMPARE(s.partnerIndexByName(QStringLiteral("无此人"), read), qint64(0));
    }
};

// Builds main for a test that needs no GUI. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
