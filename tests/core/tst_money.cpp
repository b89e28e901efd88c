// Money bills: signs, serials, the save checks in their order, BillMoney kept
// equal to the bill's money rows on new / edit / delete, and all-or-nothing writes.
#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "core/money/moneybillservice.h"
#include "support/goodsfixture.h"

#include <QRandomGenerator>
#include <QTest>

using namespace th;
using namespace th::money;

namespace {
// A receipt or payment input that passes every check: the date is 2006-06-15, and the serial
// SR06061501 is the first proposal for a receipt on that day. Tests spoil single fields of it.
MoneyInput inputOf(const QString &kind, const QString &amount)
{
    MoneyInput in;
    in.kind = kind;
    in.account = QStringLiteral("现金");
    in.date = QDate(2006, 6, 15);
    in.partner = QStringLiteral("客户甲");
    in.amount = amount;
    in.reason = QStringLiteral("销售收入");
    in.type = QStringLiteral("现金");
    in.token = QStringLiteral("收据");
    in.serial = QStringLiteral("SR06061501");
    return in;
}
} // namespace

class TestMoney : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

    // Reads BillMoney of the given goods bill.
    double billMoney(qint64 bill) const
    {
        return f->number(QStringLiteral("Select BillMoney From Bill Where BillIndex = ?"), {bill});
    }
    // Creates a sale bill header for 客户甲 through GoodsBillService::ensureRow, which replaces
    // `bill` with the new key. Callers check that the key is above 1. Returns -1 when the header
    // cannot be written.
    qint64 newSaleBill()
    {
        goods::GoodsBillService g(*f->db);
        qint64 bill = 1;
        goods::BillHeader h;
        h.kind = goods::kKindSale;
        h.partner = QStringLiteral("客户甲");
        h.date = QDate(2006, 6, 15);
        if (!g.ensureRow(bill, h).ok)
            return -1;
        return bill;
    }

    // Money rows carrying `amounts`, marked so that sums can pick them out.
    bool addAmounts(const QList<double> &amounts)
    {
        // No rows to add counts as success; building an INSERT with no VALUES would fail.
        if (amounts.isEmpty())
            return true;
        QStringList rows;
        Binds binds;
        for (double a : amounts) {
            // One placeholder per amount in a single multi-row INSERT. The call succeeds only if
            // the affected row count equals the number of amounts.
            rows << QStringLiteral("(?, 'scaled')");
            binds << a;
        }
        Query q(*f->db);
        return q.exec(QStringLiteral("INSERT INTO MoneyTable (MoneySum, MoneyRemark) VALUES ") +
                          rows.join(QLatin1Char(',')),
                      binds) == amounts.size();
    }
    // Wraps a sum expression in a SELECT over the marked rows only, so the fixture's other money
    // rows never enter the figures.
    QVariant scaledSum(const QString &sum, const Binds &binds = {})
    {
        Query q(*f->db);
        return q.scalar(QStringLiteral("SELECT ") + sum +
                            QStringLiteral(" FROM MoneyTable WHERE MoneyRemark = 'scaled'"),
                        binds);
    }

private slots:
    // A fresh fixture before every test function and every data row, so no row sees another's
    // writes.
    void init()
    {
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

    // A receipt puts the amount in MoneyIn and a positive MoneySum; a payment puts it in MoneyOut
    // and a negative MoneySum.
    void signs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("sum");
        QTest::newRow("receipt") << kKindReceipt << 100.0 << 0.0 << 100.0;
        QTest::newRow("payment") << kKindPayment << 0.0 << 100.0 << -100.0;
    }
    void signs()
    {
        QFETCH(QString, kind);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, sum);
        MoneyBillService s(*f->db, QDate(2006, 6, 20));
        qint64 key = 0;
        // The sales module with partner type 1 gives nature 1, per natureFor in the next test.
        const Outcome o = s.saveNew(inputOf(kind, QStringLiteral("100")), modules::kSell, 1, &key);
        QVERIFY(o.ok);
        QCOMPARE(o.message, kMsgSavedNew);
        Query q(*f->db);
        QVERIFY(q.open(QStringLiteral("Select * From MoneyTable Where MoneyIndex = ?"), {key}));
        QVERIFY(q.next());
        QCOMPARE(q.number(QStringLiteral("MoneyIn")), in);
        QCOMPARE(q.number(QStringLiteral("MoneyOut")), out);
        QCOMPARE(q.number(QStringLiteral("MoneySum")), sum);
        QCOMPARE(q.text(QStringLiteral("MoneyKind")), kind);
        QCOMPARE(q.integer(QStringLiteral("MoneyAccount")), f->account);
        QCOMPARE(q.date(QStringLiteral("MoneyCreateTime")), QDate(2006, 6, 15));
        QCOMPARE(q.date(QStringLiteral("MoneyRecordTime")), QDate(2006, 6, 20));
        QCOMPARE(q.integer(QStringLiteral("MoneyNature")), qint64(1));
    }

    // natureFor gives 1 for sales and 0 for purchase, following the partner type. The finance
    // module gives 2 even for partner type 1. The value is checked both directly and as stored by
    // saveNew.
    void nature_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<int>("nature");
        QTest::newRow("sales") << modules::kSell << 1 << 1;
        QTest::newRow("purchase") << modules::kBuy << 0 << 0;
        QTest::newRow("finance keeps 2 whatever the side") << modules::kMoney << 1 << 2;
    }
    void nature()
    {
        Outcome read;
        QFETCH(QString, module);
        QFETCH(int, partnerType);
        QFETCH(int, nature);
        QCOMPARE(natureFor(module, partnerType), nature);
        MoneyBillService s(*f->db);
        qint64 key = 0;
        QVERIFY(s.saveNew(inputOf(kKindReceipt, QStringLiteral("1")), module, partnerType, &key).ok);
        QCOMPARE(s.load(key, read)->nature, nature);
    }

    // A proposal is the kind's prefix, the date as yymmdd, and a running number of at least two
    // digits, one above the day's highest. Example: rows 01 and 03 exist (02 deleted), so the next
    // is 04, and the gap is not refilled. After 99 the number grows to three digits. The inserted
    // rows carry SR serials only, so the payment row's expected ZC06061501 shows that the two
    // kinds count apart.
    void serials_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("deleted"); // running number of a deleted receipt, 0 for none
        QTest::addColumn<QString>("expected");
        QTest::newRow("first receipt") << kKindReceipt << 0 << 0 << QStringLiteral("SR06061501");
        QTest::newRow("third receipt") << kKindReceipt << 2 << 0 << QStringLiteral("SR06061503");
        QTest::newRow("after a deleted receipt") << kKindReceipt << 3 << 2 << QStringLiteral("SR06061504");
        QTest::newRow("after the 99th the day goes on")
            << kKindReceipt << 99 << 0 << QStringLiteral("SR060615100");
        QTest::newRow("three digits after 100") << kKindReceipt << 100 << 0 << QStringLiteral("SR060615101");
        QTest::newRow("payments count apart") << kKindPayment << 7 << 0 << QStringLiteral("ZC06061501");
    }
    void serials()
    {
        Outcome read;
        QFETCH(QString, kind);
        QFETCH(int, existing);
        QFETCH(int, deleted);
        QFETCH(QString, expected);
        Query q(*f->db);
        // Bare rows with only a serial are enough for proposeSerial. insert returns the new key,
        // which is above 1.
        for (int i = 1; i <= existing; ++i)
            if (i != deleted)
                QVERIFY(q.insert(QStringLiteral("MoneyTable"),
                                 {{"MoneySerial", QStringLiteral("SR060615") + zeroPadded(i, 2)}}) > 1);
        MoneyBillService s(*f->db);
        QCOMPARE(s.proposeSerial(kind, QDate(2006, 6, 15), read), expected);
    }

    // A number another money bill took since the window proposed it: the
    // window's own proposal gives way to the next free one; a typed number, or
    // an edited bill's changed number, is refused. An unchanged number that an
    // older bill shares stays.
    void takenNumber_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed"); // empty: the window's proposal
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // empty: refused
        const QString refused =
            QStringLiteral("单据编号“SR06061501”已被另一张单据使用（可能是另一个窗口刚刚保存的），"
                           "已改为新编号“%1”，请核对后再保存");
        QTest::newRow("proposal") << false << QString() << kMsgSavedNew << QStringLiteral("SR06061502");
        QTest::newRow("typed") << false << QStringLiteral("SR06061501")
                               << refused.arg(QStringLiteral("SR06061502")) << QString();
        // The day then holds 01, 99 and 99.
        QTest::newRow("edited to another's")
            << true << QStringLiteral("SR06061501") << refused.arg(QStringLiteral("SR06061504")) << QString();
        QTest::newRow("edited, shared number kept")
            << true << QStringLiteral("SR06061599") << kMsgSavedEdit << QStringLiteral("SR06061599");
    }
    void takenNumber()
    {
        Outcome read;
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("5"));
        // `proposed` records the window's own proposal; saveNew compares it with `serial` to tell
        // a proposal from a typed number.
        in.serial = in.proposed = s.proposeSerial(kKindReceipt, in.date, read);
        QCOMPARE(in.serial, QStringLiteral("SR06061501"));
        // Another window saves first under that number.
        MoneyBillService other(*f->db);
        // The other service saves first with the same input, so SR06061501 is taken before `s`
        // saves.
        QVERIFY(other.saveNew(in, modules::kSell, 1).ok);
        qint64 key = 0;
        Outcome o;
        // The bill is saved under SR06061599 and then a bare row with the same serial is inserted,
        // so the edited bill shares its unchanged number with another row. The edit passes the
        // stamp just loaded.
        if (edit) {
            // A saved bill, and an older one that shares its number.
            MoneyInput old = inputOf(kKindReceipt, QStringLiteral("1"));
            old.serial = QStringLiteral("SR06061599");
            QVERIFY(s.saveNew(old, modules::kSell, 1, &key).ok);
            Query q(*f->db);
            QVERIFY(q.exec(QStringLiteral("Insert Into MoneyTable (MoneySerial) Values (?)"), {old.serial}) ==
                    1);
            in.serial = typed;
            in.remark = QStringLiteral("改过");
            o = s.saveEdited(key, in, s.load(key, read)->stamp);
        } else {
            // The proposal becomes 02 while the serial stays 01, so the number counts as typed and
            // is refused instead of replaced.
            if (!typed.isEmpty()) { // typed over the window's own proposal
                in.serial = typed;
                in.proposed = QStringLiteral("SR06061502");
            }
            o = s.saveNew(in, modules::kSell, 1, &key);
        }
        QCOMPARE(o.message, message);
        QCOMPARE(o.ok, !stored.isEmpty());
        // On refusal, focus goes to the serial, the message quotes the new proposal from
        // reproposed(), and SR06061501 is still held only by the other window's row.
        if (!o.ok) {
            QCOMPARE(o.focus, kFocusSerial);
            QVERIFY(message.contains(s.reproposed()));
            QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneySerial = ?"),
                              {QStringLiteral("SR06061501")}),
                     1);
            return;
        }
        // In the "proposal" row, the bill lands under SR06061502 and renumbered() reports it. An
        // edit reports no renumbering.
        QCOMPARE(s.load(key, read)->serial, stored);
        QCOMPARE(s.renumbered(), edit ? QString() : stored);
    }

    // Customer and supplier money counts on the card of the partner it names:
    // a name that matches no partner is refused, whatever the amount. Finance
    // money may name anyone.
    void partnerMustExist_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sales, amount 0") << modules::kSell << QStringLiteral("0") << false << true;
        QTest::newRow("sales") << modules::kSell << QStringLiteral("12") << false << true;
        QTest::newRow("purchase") << modules::kBuy << QStringLiteral("12") << false << true;
        QTest::newRow("sales, edited") << modules::kSell << QStringLiteral("12") << true << true;
        QTest::newRow("finance") << modules::kMoney << QStringLiteral("0") << false << false;
        QTest::newRow("finance, edited") << modules::kMoney << QStringLiteral("3") << true << false;
    }
    void partnerMustExist()
    {
        QFETCH(QString, module);
        QFETCH(QString, amount);
        QFETCH(bool, edit);
        QFETCH(bool, refused);
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, amount);
        qint64 key = 0;
        // In the edited rows, the bill is first saved with a known partner and then edited to the
        // unknown one.
        if (edit)
            QVERIFY(s.saveNew(in, module, 1, &key).ok);
        in.partner = QStringLiteral("无此单位");
        // The count before the save shows that a refusal writes no row.
        const int before = f->count(QStringLiteral("Select count(*) From MoneyTable"));
        const Outcome o = edit ? s.saveEdited(key, in) : s.saveNew(in, module, 1);
        QCOMPARE(o.ok, !refused);
        if (!refused)
            return;
        QCOMPARE(o.message,
                 QStringLiteral("往来单位“无此单位”不存在，可能已被其他用户改名或删除，请重新选择"));
        QCOMPARE(o.focus, kFocusPartner);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable")), before);
        // MoneyUser must not hold the unknown name in any row, so a refused edit left the saved
        // bill unchanged.
        QCOMPARE(
            f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyUser = ?"), {in.partner}), 0);
    }

    void checksInOrder_data()
    {
        // Each entry is "name", which clears the field, or "name=value", which sets it. Every row
        // spoils its expected field plus later-checked ones, so the message proves the earlier
        // check wins. For example, "amount=,type" empties the amount and clears the type, and the
        // amount message must come out.
        QTest::addColumn<QString>("fault"); // which inputs are spoiled, first to last
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no account") << QStringLiteral("account,reason,amount") << kMsgNoAccount
                                    << kFocusAccount;
        QTest::newRow("no reason") << QStringLiteral("reason,amount,type") << kMsgNoReason << kFocusReason;
        QTest::newRow("empty amount") << QStringLiteral("amount=,type") << kMsgBadAmount << kFocusAmount;
        QTest::newRow("thousands comma") << QStringLiteral("amount=1,000") << kMsgBadAmount << kFocusAmount;
        QTest::newRow("minus sign") << QStringLiteral("amount=-5") << kMsgBadAmount << kFocusAmount;
        QTest::newRow("five decimals")
            << QStringLiteral("amount=1.00001,type") << kMsgAmountDecimals << kFocusAmount;
        QTest::newRow("no type") << QStringLiteral("type,token") << kMsgNoType << kFocusType;
        QTest::newRow("no token") << QStringLiteral("token,partner") << kMsgNoToken << kFocusToken;
        QTest::newRow("account gone")
            << QStringLiteral("account=旧帐户,partner") << kMsgAccountGone << QString();
        QTest::newRow("no partner") << QStringLiteral("partner,serial") << kMsgNoPartner << kFocusPartner;
        QTest::newRow("letter after digit")
            << QStringLiteral("serial=SR06A1") << kMsgBadBillNumber << kFocusSerial;
        QTest::newRow("zero then letter")
            << QStringLiteral("serial=SR0A12") << kMsgBadBillNumber << kFocusSerial;
    }
    void checksInOrder()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("10"));
        for (const QString &part : fault.split(QLatin1Char(','))) {
            const QString name = part.section(QLatin1Char('='), 0, 0);
            const QString value =
                part.contains(QLatin1Char('=')) ? part.section(QLatin1Char('='), 1) : QString();
            if (name == QLatin1String("account"))
                in.account = value;
            else if (name == QLatin1String("reason"))
                in.reason = value;
            else if (name == QLatin1String("amount"))
                in.amount = value;
            else if (name == QLatin1String("type"))
                in.type = value;
            else if (name == QLatin1String("token"))
                in.token = value;
            else if (name == QLatin1String("partner"))
                in.partner = value;
            else if (name == QLatin1String("serial"))
                in.serial = value;
        }
        // The comma split turns "amount=1,000" into "amount=1" and "000". "000" matches no field,
        // and this line puts the full text back.
        if (fault == QLatin1String("amount=1,000"))
            in.amount = QStringLiteral("1,000");
        MoneyBillService s(*f->db);
        const Outcome o = s.saveNew(in, modules::kSell, 1);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, focus);
        // No row beyond index 1 may be written by a refused save.
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
    }

    void acceptedAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << QStringLiteral("0") << 0.0;
        QTest::newRow("four decimals") << QStringLiteral("1.2345") << 1.2345;
        QTest::newRow("empty serial accepted") << QStringLiteral("5") << 5.0;
        // Full-width digits, a full-width point and surrounding blanks, including the ideographic
        // space, are read as 12.5.
        QTest::newRow("full-width digits and blanks") << QStringLiteral(" １２．５　") << 12.5;
    }
    void acceptedAmounts()
    {
        Outcome read;
        QFETCH(QString, amount);
        QFETCH(double, value);
        MoneyInput in = inputOf(kKindReceipt, amount);
        // The data tag picks out the row that also clears the serial, showing an empty serial is
        // accepted.
        if (QByteArray(QTest::currentDataTag()) == "empty serial accepted")
            in.serial.clear();
        MoneyBillService s(*f->db);
        qint64 key = 0;
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QCOMPARE(s.load(key, read)->sum, value);
    }

    void notANumberIsRefused()
    {
        MoneyBillService s(*f->db);
        const Outcome o = s.saveNew(inputOf(kKindReceipt, QStringLiteral("1.2.3")), modules::kSell, 1);
        QVERIFY(!o.ok);
        QCOMPARE(o.focus, kFocusAmount);
        // The refusal message quotes the text that could not be read as a number.
        QVERIFY(o.message.contains(QStringLiteral("1.2.3")));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
    }

    void linkedBillFollowsEveryChange()
    {
        Outcome read;
        const qint64 bill = newSaleBill();
        QVERIFY(bill > 1);
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("100"));
        in.linkedBill = bill;
        qint64 key = 0;
        // BillMoney follows every change: a 100 receipt gives 100; editing it to 80 gives 80; a 30
        // payment gives 50; removing the receipt gives -30. At the end BillMoney must equal the
        // sum of MoneySum over the rows linked to the bill.
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QCOMPARE(billMoney(bill), 100.0);
        in.amount = QStringLiteral("80");
        in.kind = kKindPayment; // an edit never turns a receipt into a payment
        const Outcome o = s.saveEdited(key, in);
        QCOMPARE(o.message, kMsgSavedEdit);
        QCOMPARE(billMoney(bill), 80.0);
        const auto m = s.load(key, read);
        QCOMPARE(m->kind, kKindReceipt);
        QCOMPARE(m->bill, bill);
        QCOMPARE(m->sum, 80.0);
        // A payment on the same bill subtracts.
        MoneyInput pay = inputOf(kKindPayment, QStringLiteral("30"));
        // The payment needs its own serial, as the receipt already holds SR06061501.
        pay.serial = QStringLiteral("ZC06061501");
        pay.linkedBill = bill;
        qint64 payKey = 0;
        QVERIFY(s.saveNew(pay, modules::kSell, 1, &payKey).ok);
        QCOMPARE(billMoney(bill), 50.0);
        QVERIFY(s.remove(key).ok);
        QCOMPARE(billMoney(bill), -30.0);
        QCOMPARE(
            f->number(QStringLiteral("Select Sum(MoneySum) From MoneyTable Where MoneyBill = ?"), {bill}),
            billMoney(bill));
        // Removing or editing a bill that is already gone gives these messages instead of failing
        // silently.
        QCOMPARE(s.remove(key).message, kMsgDeleteGone);
        QCOMPARE(s.saveEdited(key, in).message, kMsgEditGone);
    }

    // A zero receipt linked to the bill leaves BillMoney at 0, but deposits still lists the row
    // with its account name.
    void zeroDepositLeavesBillMoney()
    {
        Outcome read;
        const qint64 bill = newSaleBill();
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("0"));
        in.linkedBill = bill;
        QVERIFY(s.saveNew(in, modules::kSell, 1).ok);
        QCOMPARE(billMoney(bill), 0.0);
        QCOMPARE(s.deposits(bill, read).size(), 1);
        QCOMPARE(s.deposits(bill, read).value(0, QStringLiteral("AccountName")).toString(),
                 QStringLiteral("现金"));
    }

    void missingGoodsBillIsPassedOver()
    {
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("10"));
        // 4242 names no goods bill. Saving and removing must still succeed, skipping the BillMoney
        // update.
        in.linkedBill = 4242;
        qint64 key = 0;
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QVERIFY(s.remove(key).ok);
    }

    void abortedSaveWritesNoMoneyRow()
    {
        const qint64 bill = newSaleBill();
        Query q(*f->db);
        // Makes any Update on Bill fail, so the money row and the BillMoney update must both be
        // left unwritten.
        QVERIFY(testengine::failOn(*f->db, QStringLiteral("Update"), QStringLiteral("Bill")));
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("100"));
        in.linkedBill = bill;
        QVERIFY(!s.saveNew(in, modules::kSell, 1).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
        QCOMPARE(billMoney(bill), 0.0);
    }

    void financeConfirmation_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("ask");
        // Only in the finance module, and only when the text names a partner, does the save need
        // confirmation. The quotes in this name must not break the lookup.
        QTest::newRow("finance, partner named")
            << modules::kMoney << QStringLiteral("O'Brien's 商店") << true;
        QTest::newRow("finance, free text") << modules::kMoney << QStringLiteral("房东") << false;
        QTest::newRow("sales module never asks") << modules::kSell << QStringLiteral("客户甲") << false;
    }
    void financeConfirmation()
    {
        Outcome read;
        QFETCH(QString, module);
        QFETCH(QString, partner);
        QFETCH(bool, ask);
        MoneyBillService s(*f->db);
        QCOMPARE(s.needsFinanceConfirmation(module, partner, read), ask);
    }

    // Amounts summed as integers in ten-thousandths: each stored double counts at
    // its nearest 4-decimal value, halves away from zero, by the double's own
    // steps, the same on both engines.
    void scaledSums_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("negatives");
        // 1.555 counts as 15550 and 10.04 as 100400, so the total is 115950. In the halves row,
        // 0.00005 counts as 1 and -0.00005 as -1, giving 1 - 1 + 1 = 1, with negatives -1. In
        // "double above the tie", 10001 - 20001 = -10000. In "a cent off", -3000 + 1150 = -1850.
        QTest::newRow("receipts") << QList<double>{1.555, 10.04} << qint64(115950) << qint64(0);
        QTest::newRow("halves away from zero")
            << QList<double>{0.00005, -0.00005, 0.00005} << qint64(1) << qint64(-1);
        QTest::newRow("below a half") << QList<double>{0.000049999, -0.000049999} << qint64(0) << qint64(0);
        QTest::newRow("double above the tie")
            << QList<double>{1.00005, -2.00005} << qint64(-10000) << qint64(-20001);
        QTest::newRow("sum a cent off as doubles")
            << QList<double>{-0.3, 0.115} << qint64(-1850) << qint64(-3000);
        // The total is not 999999999999999900 - 10000, because the stored double is counted at its
        // own value.
        QTest::newRow("fifteen digits")
            << QList<double>{99999999999999.99, -1} << qint64(999999999999989872) << qint64(-10000);
        QTest::newRow("no row") << QList<double>{} << qint64(0) << qint64(0);
    }
    void scaledSums()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(qint64, total);
        QFETCH(qint64, negatives);
        QVERIFY(addAmounts(amounts));
        const Dialect &d = f->db->dialect();
        const QString column = QStringLiteral("MoneySum");
        // Both forms, sumScaled and sumOf over scaled, must give the same figure. The negatives
        // are taken both through sumScaled's condition and through a CASE inside sumOf, with 0
        // bound to the placeholder.
        QCOMPARE(scaledSum(d.sumScaled(column)).toLongLong(), total);
        QCOMPARE(scaledSum(d.sumOf(d.scaled(column))).toLongLong(), total);
        QCOMPARE(scaledSum(d.sumScaled(column, QStringLiteral("MoneySum < ?")), {0}).toLongLong(), negatives);
        QCOMPARE(
            scaledSum(
                d.sumOf(QStringLiteral("CASE WHEN MoneySum < ? THEN %1 ELSE 0 END").arg(d.scaled(column))),
                {0})
                .toLongLong(),
            negatives);
    }

    // Amounts with at most four decimals (all the program writes) add up exactly.
    void scaledSumsOfWrittenAmountsAreExact()
    {
        // The seed goes into the failure message so a failing run can be replayed.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        QList<double> amounts;
        qint64 units = 0;
        for (int i = 0; i < 400; ++i) {
            // Up to 10 digits before the point; many exact halves of a cent.
            const qint64 u = qint64(random.bounded(2000000000)) * (i % 2 ? 50 : random.bounded(1, 100000)) *
                             (random.bounded(2) ? 1 : -1);
            units += u;
            // Money::fromScaled(u, 4) turns the units into an amount with four decimals, the form
            // the program stores.
            amounts << Money::fromScaled(u, 4).toDouble();
        }
        QVERIFY(addAmounts(amounts));
        QVERIFY2(scaledSum(f->db->dialect().sumScaled(QStringLiteral("MoneySum"))).toLongLong() == units,
                 qPrintable(QStringLiteral("seed %1").arg(seed)));
    }

    // A sum past the 64-bit range fails, and so does one amount whose
    // ten-thousandths do not fit: neither wraps nor clamps to a wrong figure.
    void scaledSumOverflowFails_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        // 5e14 is 5e18 ten-thousandths, so two of them sum past the signed 64-bit maximum of about
        // 9.22e18. 999999999999999 alone is about 1e19 ten-thousandths, so a single amount does
        // not fit.
        QTest::newRow("sum past the range") << QList<double>{5e14, 5e14};
        QTest::newRow("fifteen whole digits") << QList<double>{999999999999999.0};
        QTest::newRow("negative") << QList<double>{-999999999999999.0};
    }
    void scaledSumOverflowFails()
    {
        QFETCH(QList<double>, amounts);
        QVERIFY(addAmounts(amounts));
        const Dialect &d = f->db->dialect();
        const QString column = QStringLiteral("MoneySum");
        // Each form must fail: either the query does not open or it returns no row.
        for (const QString &expr : {d.sumScaled(column), d.sumOf(d.scaled(column))}) {
            Query q(*f->db);
            QVERIFY2(!q.open(QStringLiteral("SELECT ") + expr +
                             QStringLiteral(" FROM MoneyTable WHERE MoneyRemark = 'scaled'")) ||
                         !q.next(),
                     qPrintable(expr));
        }
    }

    void listsRespectOwnerFilter()
    {
        Outcome read;
        Query q(*f->db);
        // Adds a 银行 account whose AccountPower is 小王.
        q.insert(QStringLiteral("Account"),
                 {{"AccountName", QStringLiteral("银行")}, {"AccountPower", QStringLiteral("小王")}});
        MoneyBillService s(*f->db);
        OwnerFilter all(QStringLiteral("AccountPower"));
        // An unrestricted filter lists both accounts. After reset(false, "小王"), only 小王's account
        // is listed.
        QCOMPARE(s.accounts(all, read), (QStringList{QStringLiteral("现金"), QStringLiteral("银行")}));
        OwnerFilter mine(QStringLiteral("AccountPower"));
        mine.reset(false, QStringLiteral("小王"));
        QCOMPARE(s.accounts(mine, read), QStringList{QStringLiteral("银行")});
        // clerks must list 小王 alone.
        QCOMPARE(s.clerks(read), QStringList{QStringLiteral("小王")});
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
