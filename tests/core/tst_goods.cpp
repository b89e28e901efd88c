// Goods-bill posting: signs, numbering, running totals, the rounded save,
// cascades, deposits with the settle question, typed numbers and all-or-nothing writes.
#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "support/goodsfixture.h"

#include <QTest>

using namespace th;
using namespace th::goods;

namespace {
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
BillHeader headerOf(const QString &kind, const QString &partner = QStringLiteral("客户甲"))
{
    BillHeader h;
    h.kind = kind;
    h.date = QDate(2025, 3, 7);
    h.partner = partner;
    h.serial = QStringLiteral("CH25030701");
    return h;
}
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

class TestGoods : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

private slots:
    void init()
    {
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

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
    void signRules()
    {
        QFETCH(QString, kind);
        QFETCH(double, storeNumber);
        QFETCH(double, billSum);
        QFETCH(QString, depositKind);
        QFETCH(QString, prefix);
        GoodsBillService s(*f->db);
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

    void numbering_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("expected");
        const QDate d(2025, 3, 7);
        QTest::newRow("first") << kKindSale << d << 0 << QStringLiteral("CH25030701");
        QTest::newRow("second") << kKindSale << d << 1 << QStringLiteral("CH25030702");
        QTest::newRow("tenth") << kKindSale << d << 9 << QStringLiteral("CH25030710");
        QTest::newRow("carry into the date") << kKindSale << d << 99 << QStringLiteral("CH25030800");
        QTest::newRow("other kind has its own stem") << kKindBuy << d << 5 << QStringLiteral("JH25030701");
        QTest::newRow("return to supplier")
            << kKindBuyReturn << QDate(2006, 6, 15) << 0 << QStringLiteral("JT06061501");
    }
    void numbering()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, date);
        QFETCH(int, existing);
        QFETCH(QString, expected);
        Query q(*f->db);
        // Existing sale numbers of that day; "X" in front shows the stem counts anywhere.
        for (int i = 0; i < existing; ++i)
            QVERIFY(q.insert(QStringLiteral("Bill"),
                             {{"BillKind", kKindSale},
                              {"BillSerial", QStringLiteral("XCH250307%1").arg(i, 2, 10, QChar('0'))}}) > 1);
        GoodsBillService s(*f->db);
        QCOMPARE(s.proposeSerial(kind, date), expected);
    }

    void provisionalRowCountsForTheNextNumber()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kKindSale);
        h.serial = s.proposeSerial(kKindSale, h.date);
        QCOMPARE(h.serial, QStringLiteral("CH25030701"));
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"))).ok);
        QCOMPARE(s.proposeSerial(kKindSale, h.date), QStringLiteral("CH25030702"));
    }

    void runningTotal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sign");
        QTest::newRow("sale") << kKindSale << 1;
        QTest::newRow("purchase") << kKindBuy << -1;
    }
    void runningTotal()
    {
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
        QCOMPARE(bill, first); // the second line goes to the same row
        QCOMPARE(billSum(), sign * 70.0);
        const RowSet lines = s.lines(bill);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.value(0, QStringLiteral("StoreNumber2")).toDouble(), 2.0); // unsigned in the grid
        const qint64 a12 = lines.value(1, QStringLiteral("StoreIndex")).toLongLong();
        QVERIFY(s.changeLine(bill, kind, a12,
                             lineOf(QStringLiteral("A12"), QStringLiteral("3"), QStringLiteral("50")))
                    .ok);
        QCOMPARE(billSum(), sign * 170.0);
        QCOMPARE(f->number(QStringLiteral("Select StoreNumber From Store Where StoreIndex = ?"), {a12}),
                 -sign * 3.0);
        bool gone = true;
        QVERIFY(s.deleteLine(bill, kind, a12, &gone).ok);
        QVERIFY(!gone);
        QCOMPARE(billSum(), sign * 20.0);
        QVERIFY(s.deleteLine(bill, kind, a12, &gone).ok);
        QVERIFY(gone);
        QCOMPARE(billSum(), sign * 20.0);
        // Changing a line that is gone writes nothing.
        QVERIFY(s.changeLine(bill, kind, a12,
                             lineOf(QStringLiteral("A12"), QStringLiteral("9"), QStringLiteral("9")), &gone)
                    .ok);
        QVERIFY(gone);
        QCOMPARE(billSum(), sign * 20.0);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store Where StoreBill = ?"), {bill}), 1);
    }

    void roundedSave_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.005 + 2.004")
            << QStringList{QStringLiteral("1.005"), QStringLiteral("2.004")} << 3.01;
        QTest::newRow("no lines") << QStringList{} << 0.0;
        QTest::newRow("one third") << QStringList{QStringLiteral("0.3333")} << 0.33;
    }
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
        GoodsBillService s(*f->db, QDate(2025, 3, 7));
        qint64 bill = 1;
        BillHeader h = headerOf(kKindBuy, QStringLiteral("供应商乙"));
        QVERIFY(
            s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("2"))).ok);
        QVERIFY(s.saveNew(bill, h).ok);
        GoodsBillService later(*f->db, QDate(2025, 4, 1));
        h.kind = kKindSale; // an edited bill keeps its kind whatever the window says
        h.partner = QStringLiteral("O'Brien's 商店");
        h.state = kStateSettled;
        const Outcome o = later.saveEdited(bill, h);
        QCOMPARE(o.message, kMsgSavedEdit);
        const auto b = later.load(bill);
        QVERIFY(b);
        QCOMPARE(b->kind, kKindBuy);
        QCOMPARE(b->sum, -8.0);
        QCOMPARE(b->partner, QStringLiteral("O'Brien's 商店"));
        QCOMPARE(b->state, kStateSettled);
        QCOMPARE(b->recordDate, QDate(2025, 3, 7));
        QCOMPARE(later.saveEdited(9999, h).message, kMsgEditGone);
    }

    // What a clerk types: normalised when the number is plain, refused with the
    // message (and nothing written) when it is not.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<double>("storeNumber");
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

    // Two windows proposed the same number: the second save offers the next free one.
    void takenNumberIsReproposed()
    {
        GoodsBillService first(*f->db);
        GoodsBillService second(*f->db);
        const BillHeader h = headerOf(kKindSale);
        const QString proposed = first.proposeSerial(kKindSale, h.date);
        QCOMPARE(second.proposeSerial(kKindSale, h.date), proposed);
        BillHeader a = h;
        a.serial = proposed;
        qint64 billA = 1;
        QVERIFY(
            first.addLine(billA, a, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2")))
                .ok);
        QVERIFY(first.saveNew(billA, a).ok);

        qint64 billB = 1;
        QVERIFY(
            second.addLine(billB, a, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3")))
                .ok);
        const Outcome o = second.saveNew(billB, a);
        QVERIFY(!o.ok);
        QCOMPARE(o.focus, kFocusSerial);
        const QString again = second.reproposed();
        QVERIFY(!again.isEmpty() && again != proposed);
        QVERIFY(o.message.contains(again));
        BillHeader b = a;
        b.serial = again;
        QVERIFY(second.saveNew(billB, b).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 2);
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct BillSerial) From Bill Where BillIndex > 1")),
                 2);
    }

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

    void depositOpensProvisionalRow()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        BillHeader h = headerOf(kKindSale);
        h.remark = QStringLiteral("临时");
        QVERIFY(s.ensureRow(bill, h).ok);
        QVERIFY(bill > 1);
        const qint64 first = bill;
        QVERIFY(s.ensureRow(bill, h).ok);
        QCOMPARE(bill, first);
        const auto b = s.load(bill);
        QVERIFY(b);
        QCOMPARE(b->sum, 0.0);
        QCOMPARE(b->money, 0.0);
        QCOMPARE(b->remark, QStringLiteral("临时"));
        QCOMPARE(b->kind, kKindSale);
    }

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
    void settleQuestion()
    {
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
        const auto d = s.afterDepositChange(bill);
        QVERIFY(d);
        QCOMPARE(d->deposit, qAbs(money));
        QCOMPARE(d->askSettle, ask);
        QVERIFY(s.settle(bill).ok);
        QCOMPARE(s.load(bill)->state, kStateSettled);
    }

    // The deposit typed in the header is stored with the kind's sign, on the
    // first save and on every later edit, so what is left to pay stays right.
    void savedDepositFollowsKindSign_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("sum");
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
        const auto b = s.load(bill);
        QVERIFY(b);
        QCOMPARE(b->sum, sum);
        QCOMPARE(b->money, money);
        // 60 left to pay: not settled, no question.
        const auto d = s.afterDepositChange(bill);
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
        QCOMPARE(bill, qint64(1));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store")), 0);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Bill")), 1);
    }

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
    void productLookup()
    {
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
        const auto m = s.lookupProduct(serial, special ? f->quoted : f->customer, partnerType);
        QVERIFY(s.outcome().ok);
        QCOMPARE(bool(m), found);
        if (m) {
            QCOMPARE(m->name, name);
            QCOMPARE(m->price, price);
        }
    }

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
    void productListFiltersAndStock()
    {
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
        const RowSet r = s.products(pf, 1);
        QVERIFY(s.outcome().ok);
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
        QCOMPARE(s.products(pf, 0).columnIndex(QStringLiteral("ProductPriceIn")) >= 0, true);
    }

    void listsSkipReservedRows()
    {
        GoodsBillService s(*f->db);
        QCOMPARE(s.salesmen(), QStringList{QStringLiteral("小王")});
        OwnerFilter all(QStringLiteral("CustomerPower"));
        QCOMPARE(s.partners(1, all),
                 (QStringList{QStringLiteral("O'Brien's 商店"), QStringLiteral("客户甲")}));
        QCOMPARE(s.partners(0, all), QStringList{QStringLiteral("供应商乙")});
        OwnerFilter mine(QStringLiteral("CustomerPower"));
        mine.reset(false, QStringLiteral("小王"));
        QVERIFY(s.partners(1, mine).isEmpty());
        QCOMPARE(s.partnerIndexByName(QStringLiteral("O'Brien's 商店")), f->quoted);
        QCOMPARE(s.partnerIndexByName(QStringLiteral("无此人")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
