// Money bills: signs, serials, the save checks in their order, BillMoney kept
// equal to the bill's money rows on new / edit / delete, and all-or-nothing writes.
#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "core/money/moneybillservice.h"
#include "support/goodsfixture.h"

#include <QTest>

using namespace th;
using namespace th::money;

namespace {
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

    double billMoney(qint64 bill) const
    {
        return f->number(QStringLiteral("Select BillMoney From Bill Where BillIndex = ?"), {bill});
    }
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

private slots:
    void init()
    {
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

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
        QFETCH(QString, module);
        QFETCH(int, partnerType);
        QFETCH(int, nature);
        QCOMPARE(natureFor(module, partnerType), nature);
        MoneyBillService s(*f->db);
        qint64 key = 0;
        QVERIFY(s.saveNew(inputOf(kKindReceipt, QStringLiteral("1")), module, partnerType, &key).ok);
        QCOMPARE(s.load(key)->nature, nature);
    }

    void serials_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first receipt") << kKindReceipt << 0 << QStringLiteral("SR06061501");
        QTest::newRow("third receipt") << kKindReceipt << 2 << QStringLiteral("SR06061503");
        QTest::newRow("carry into the date") << kKindReceipt << 99 << QStringLiteral("SR06061600");
        QTest::newRow("three digits after 100") << kKindReceipt << 100 << QStringLiteral("SR060615101");
        QTest::newRow("payments count apart") << kKindPayment << 7 << QStringLiteral("ZC06061501");
    }
    void serials()
    {
        QFETCH(QString, kind);
        QFETCH(int, existing);
        QFETCH(QString, expected);
        Query q(*f->db);
        for (int i = 0; i < existing; ++i)
            QVERIFY(q.insert(QStringLiteral("MoneyTable"),
                             {{"MoneySerial", QStringLiteral("SR060615%1").arg(i, 2, 10, QChar('0'))}}) > 1);
        MoneyBillService s(*f->db);
        QCOMPARE(s.proposeSerial(kind, QDate(2006, 6, 15)), expected);
    }

    void checksInOrder_data()
    {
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
        if (fault == QLatin1String("amount=1,000"))
            in.amount = QStringLiteral("1,000");
        MoneyBillService s(*f->db);
        const Outcome o = s.saveNew(in, modules::kSell, 1);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, focus);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
    }

    void acceptedAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << QStringLiteral("0") << 0.0;
        QTest::newRow("four decimals") << QStringLiteral("1.2345") << 1.2345;
        QTest::newRow("empty serial accepted") << QStringLiteral("5") << 5.0;
        QTest::newRow("full-width digits and blanks") << QStringLiteral(" １２．５　") << 12.5;
    }
    void acceptedAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(double, value);
        MoneyInput in = inputOf(kKindReceipt, amount);
        if (QByteArray(QTest::currentDataTag()) == "empty serial accepted")
            in.serial.clear();
        MoneyBillService s(*f->db);
        qint64 key = 0;
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QCOMPARE(s.load(key)->sum, value);
    }

    void notANumberIsRefused()
    {
        MoneyBillService s(*f->db);
        const Outcome o = s.saveNew(inputOf(kKindReceipt, QStringLiteral("1.2.3")), modules::kSell, 1);
        QVERIFY(!o.ok);
        QCOMPARE(o.focus, kFocusAmount);
        QVERIFY(o.message.contains(QStringLiteral("1.2.3")));
        QCOMPARE(f->count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
    }

    void linkedBillFollowsEveryChange()
    {
        const qint64 bill = newSaleBill();
        QVERIFY(bill > 1);
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("100"));
        in.linkedBill = bill;
        qint64 key = 0;
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QCOMPARE(billMoney(bill), 100.0);
        in.amount = QStringLiteral("80");
        in.kind = kKindPayment; // an edit never turns a receipt into a payment
        const Outcome o = s.saveEdited(key, in);
        QCOMPARE(o.message, kMsgSavedEdit);
        QCOMPARE(billMoney(bill), 80.0);
        const auto m = s.load(key);
        QCOMPARE(m->kind, kKindReceipt);
        QCOMPARE(m->bill, bill);
        QCOMPARE(m->sum, 80.0);
        // A payment on the same bill subtracts.
        MoneyInput pay = inputOf(kKindPayment, QStringLiteral("30"));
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
        QCOMPARE(s.remove(key).message, kMsgDeleteGone);
        QCOMPARE(s.saveEdited(key, in).message, kMsgEditGone);
    }

    void zeroDepositLeavesBillMoney()
    {
        const qint64 bill = newSaleBill();
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("0"));
        in.linkedBill = bill;
        QVERIFY(s.saveNew(in, modules::kSell, 1).ok);
        QCOMPARE(billMoney(bill), 0.0);
        QCOMPARE(s.deposits(bill).size(), 1);
        QCOMPARE(s.deposits(bill).value(0, QStringLiteral("AccountName")).toString(), QStringLiteral("现金"));
    }

    void missingGoodsBillIsPassedOver()
    {
        MoneyBillService s(*f->db);
        MoneyInput in = inputOf(kKindReceipt, QStringLiteral("10"));
        in.linkedBill = 4242;
        qint64 key = 0;
        QVERIFY(s.saveNew(in, modules::kSell, 1, &key).ok);
        QVERIFY(s.remove(key).ok);
    }

    void abortedSaveWritesNoMoneyRow()
    {
        const qint64 bill = newSaleBill();
        Query q(*f->db);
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
        QTest::newRow("finance, partner named")
            << modules::kMoney << QStringLiteral("O'Brien's 商店") << true;
        QTest::newRow("finance, free text") << modules::kMoney << QStringLiteral("房东") << false;
        QTest::newRow("sales module never asks") << modules::kSell << QStringLiteral("客户甲") << false;
    }
    void financeConfirmation()
    {
        QFETCH(QString, module);
        QFETCH(QString, partner);
        QFETCH(bool, ask);
        MoneyBillService s(*f->db);
        QCOMPARE(s.needsFinanceConfirmation(module, partner), ask);
    }

    void listsRespectOwnerFilter()
    {
        Query q(*f->db);
        q.insert(QStringLiteral("Account"),
                 {{"AccountName", QStringLiteral("银行")}, {"AccountPower", QStringLiteral("小王")}});
        MoneyBillService s(*f->db);
        OwnerFilter all(QStringLiteral("AccountPower"));
        QCOMPARE(s.accounts(all), (QStringList{QStringLiteral("现金"), QStringLiteral("银行")}));
        OwnerFilter mine(QStringLiteral("AccountPower"));
        mine.reset(false, QStringLiteral("小王"));
        QCOMPARE(s.accounts(mine), QStringList{QStringLiteral("银行")});
        QCOMPARE(s.clerks(), QStringList{QStringLiteral("小王")});
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
