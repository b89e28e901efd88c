// The money bill editor: presets and locks from each caller, the partner label
// by module, refusals with their focus, the finance-module confirmation, and
// edit / delete under the rights or the data-edit password.
#include "core/common/editpassword.h"
#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "core/money/moneybillservice.h"
#include "support/goodsuifixture.h"
#include "ui/goods/goodsactions.h"
#include "ui/money/moneybillactions.h"
#include "ui/money/tformbill2.h"
#include "ui/money/tformgetpay.h"
#include "ui/money/tformmoneylist.h"
#include "ui/shared/footergrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace th;
using namespace th::money;

namespace {
// Looks up a child widget by object name and returns null when none of type T has that name;
// refusalsFocusTheirInput relies on the null to fall back from a combo box to a line edit.
template <typename T> T *child(QWidget &w, const QString &name)
{
    return w.findChild<T *>(name);
}
void addParameters(th::testing::GoodsFixture &f)
{
    // Clears the Parameter table and then inserts types 1 to 3 with values 项1 to 项3.
    // newModeDefaults expects 项1 as the preselected reason, so the defaults do not depend on rows
    // the fixture already holds.
    Query q(*f.db);
    q.exec(QStringLiteral("Delete From Parameter"));
    for (int t = 1; t <= 3; ++t)
        q.insert(QStringLiteral("Parameter"),
                 {{"ParameterType", t}, {"ParameterValue", QStringLiteral("项%1").arg(t)}});
}
// A receipt of 100 tied to a new sale bill; returns the money index.
qint64 depositOn(th::testing::GoodsFixture &f, qint64 *billOut)
{
    goods::GoodsBillService g(*f.db);
    // The sale bill always takes index 1. ensureRow writes its header, and the receipt below
    // points at it through linkedBill.
    qint64 bill = 1;
    goods::BillHeader h;
    h.kind = goods::kKindSale;
    h.partner = QStringLiteral("客户甲");
    h.date = QDate(2025, 3, 7);
    g.ensureRow(bill, h);
    MoneyBillService s(*f.db);
    MoneyInput in;
    in.kind = kKindReceipt;
    in.account = QStringLiteral("现金");
    in.date = QDate(2025, 3, 7);
    in.partner = QStringLiteral("客户甲");
    in.amount = QStringLiteral("100");
    // The same parameter value fills reason, type and token, which keeps the receipt consistent
    // with the rows that addParameters inserts.
    in.reason = in.type = in.token = QStringLiteral("项1");
    in.linkedBill = bill;
    qint64 key = 0;
    // The receipt is saved under the sales module with partner side 1, matching the sales row of
    // partnerLabel_data. Its new money index comes back through key.
    s.saveNew(in, modules::kSell, 1, &key);
    *billOut = bill;
    return key;
}
// Reads the linked bill's BillMoney. The tests use it to see a receipt's save, edit and delete
// carried onto its bill: 100 after depositOn, 80 after an edit to 80, and 0 after a delete.
double billMoney(th::testing::GoodsFixture &f, qint64 bill)
{
    return f.number(QStringLiteral("Select BillMoney From Bill Where BillIndex = ?"), {bill});
}
} // namespace

// Each slot builds its own GoodsUiFixture, so no database state or prompt answers carry from one
// test to the next.
class TestGetPay : public QObject {
    Q_OBJECT

private slots:
    void newModeDefaults()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        TFormGetPay w(*f.ctx);
        // A payment is opened here. Its expected serial differs from the receipt serial in
        // chooserStartsTheEditor (SR25030701) only in its two-letter prefix.
        w.editKind = kKindPayment;
        QVERIFY(w.load());
        w.show();
        QCOMPARE(child<QLineEdit>(w, kFocusSerial)->text(), QStringLiteral("ZC25030701"));
        QCOMPARE(child<QComboBox>(w, kFocusAccount)->currentText(), QStringLiteral("现金"));
        QVERIFY(child<QComboBox>(w, kFocusAccount)->isEnabled());
        QCOMPARE(child<QComboBox>(w, kFocusReason)->currentText(), QStringLiteral("项1"));
        // The clerk shows the fixture's user and is disabled, so a new bill cannot be filed under
        // another clerk.
        QCOMPARE(child<QComboBox>(w, QStringLiteral("ComboClerk"))->currentText(), QStringLiteral("小王"));
        QVERIFY(!child<QComboBox>(w, QStringLiteral("ComboClerk"))->isEnabled());
        // Delete and print are hidden for a bill that has not been saved yet; editUnderPassword
        // checks that delete appears in edit mode.
        QVERIFY(!child<QToolButton>(w, QStringLiteral("ButtonDelete"))->isVisible());
        QVERIFY(!child<QToolButton>(w, QStringLiteral("ButtonPrint"))->isVisible());
        // focusWidget is checked only after show(), so the amount field is where typing starts on
        // a new bill.
        QCOMPARE(w.focusWidget(), child<QWidget>(w, kFocusAmount));
    }

    void callerPresets()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        // The account row must exist for the preset account name to be selectable in the combo.
        q.insert(QStringLiteral("Account"), {{"AccountName", QStringLiteral("银行")}});
        TFormGetPay w(*f.ctx);
        // From an account window: that account, locked, consumed by the opening.
        w.presetAccountName = QStringLiteral("银行");
        QVERIFY(w.load());
        QCOMPARE(child<QComboBox>(w, kFocusAccount)->currentText(), QStringLiteral("银行"));
        QVERIFY(!child<QComboBox>(w, kFocusAccount)->isEnabled());
        // load() clears the preset, so the second load on the same widget falls back to the
        // default account 现金, and the account combo is enabled again.
        QVERIFY(w.presetAccountName.isEmpty());
        // From a partner's window: that partner, locked.
        w.presetCustomerIndex = f.data.quoted;
        // The partner name contains an apostrophe, so quoting has to survive from the preset to
        // the combo and, in entryPointFromPartnerAndAccountWindows, into the saved MoneyUser.
        w.presetCustomerName = QStringLiteral("O'Brien's 商店");
        w.lockCustomer = true;
        QVERIFY(w.load());
        QCOMPARE(child<QComboBox>(w, kFocusAccount)->currentText(), QStringLiteral("现金"));
        QVERIFY(child<QComboBox>(w, kFocusAccount)->isEnabled());
        QCOMPARE(child<QComboBox>(w, kFocusPartner)->currentText(), QStringLiteral("O'Brien's 商店"));
        QVERIFY(!child<QComboBox>(w, kFocusPartner)->isEnabled());
    }

    void partnerLabel_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("label");
        // Each row pairs a session module and partner side with the partner caption the form
        // should show. Only the sales row uses side 1.
        QTest::newRow("sales") << modules::kSell << 1 << QStringLiteral("客户名称");
        QTest::newRow("purchase") << modules::kBuy << 0 << QStringLiteral("供应商名称");
        QTest::newRow("finance") << modules::kMoney << 0 << QStringLiteral("收支对象");
    }
    void partnerLabel()
    {
        QFETCH(QString, module);
        QFETCH(int, side);
        QFETCH(QString, label);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        f.session.module = module;
        f.session.partnerType = side;
        TFormGetPay w(*f.ctx);
        QVERIFY(w.load());
        QCOMPARE(child<QLabel>(w, QStringLiteral("LabelPartner"))->text(), label);
    }

    void refusalsFocusTheirInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row names the input to spoil, the text to put in it and the refusal message
        // expected. An empty QString leaves the partner blank.
        QTest::newRow("minus amount") << kFocusAmount << QStringLiteral("-5") << kMsgBadAmount;
        QTest::newRow("five decimals") << kFocusAmount << QStringLiteral("1.00001") << kMsgAmountDecimals;
        QTest::newRow("no partner") << kFocusPartner << QString() << kMsgNoPartner;
        QTest::newRow("letter after digit") << kFocusSerial << QStringLiteral("SR06A1") << kMsgBadBillNumber;
    }
    void refusalsFocusTheirInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, message);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        TFormGetPay w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        // A valid amount of 10 is set first, so that only the row's own input is at fault.
        child<QLineEdit>(w, kFocusAmount)->setText(QStringLiteral("10"));
        child<QComboBox>(w, kFocusPartner)
            ->setCurrentIndex(0); // a new bill starts with the preset name, here none
        // The input is treated as a combo box when one has that name, and otherwise as a line
        // edit.
        if (auto *combo = child<QComboBox>(w, input))
            combo->setEditText(text);
        else
            child<QLineEdit>(w, input)->setText(text);
        w.save();
        QCOMPARE(f.prompt.lastMessage(), message);
        QWidget *focus = w.focusWidget();
        QVERIFY(focus);
        // An editable QComboBox passes focus to its inner line edit, so the focused widget may be
        // that child, whose parent carries the input's name.
        QVERIFY(focus->objectName() == input || focus->parentWidget()->objectName() == input);
        QVERIFY(w.isVisible());
        // Rows above index 1 are what this test could have saved. Zero of them shows that the
        // refusal wrote nothing, and isVisible shows that the window stays open for correction.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
    }

    void financeModuleConfirms()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        f.session.module = modules::kMoney;
        TFormGetPay w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        child<QComboBox>(w, kFocusPartner)->setEditText(QStringLiteral("客户甲"));
        child<QLineEdit>(w, kFocusAmount)->setText(QStringLiteral("50"));
        // The first save is answered with no. Nothing is written, and the form stays open under
        // the confirmation titled kTitleFinance.
        f.prompt.answers = {false};
        w.save();
        QCOMPARE(f.prompt.shown.last().title, kTitleFinance);
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex > 1")), 0);
        QVERIFY(w.isVisible());
        f.prompt.answers = {true};
        w.save();
        QCOMPARE(f.prompt.lastMessage(), kMsgSavedNew);
        // The second save is answered with yes and stores exactly one row with MoneyNature 2. It
        // sets changed so that the caller knows to refresh.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyNature = 2")), 1);
        QVERIFY(w.changed);
    }

    void editUnderPassword()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open(QStringLiteral("小王"), QStringLiteral("新增单据，数据总览")));
        addParameters(f.data);
        // Sets the data-edit password to k1. Saving an edit then takes the password from the
        // prompt's queued texts.
        QVERIFY(editpassword::set(*f.data.db, QStringLiteral("k1")).ok);
        qint64 bill = 0;
        const qint64 key = depositOn(f.data, &bill);
        QCOMPARE(billMoney(f.data, bill), 100.0);
        TFormGetPay w(*f.ctx);
        w.editMode = QStringLiteral("修改");
        w.editMoneyIndex = key;
        QVERIFY(w.load());
        w.show();
        QCOMPARE(child<QLineEdit>(w, kFocusAmount)->text(), QStringLiteral("100"));
        QVERIFY(child<QToolButton>(w, QStringLiteral("ButtonDelete"))->isVisible());
        child<QLineEdit>(w, kFocusAmount)->setText(QStringLiteral("80"));
        f.prompt.texts.push_back(QStringLiteral("wrong"));
        // The queued text "wrong" is rejected with kMsgWrong, and the bill keeps its 100.
        w.save();
        QCOMPARE(f.prompt.lastMessage(), editpassword::kMsgWrong);
        QCOMPARE(billMoney(f.data, bill), 100.0);
        f.prompt.texts.push_back(QStringLiteral("k1"));
        // The correct password lets the edit through, and the linked bill's money drops from 100
        // to 80.
        w.save();
        QCOMPARE(f.prompt.lastMessage(), kMsgSavedEdit);
        QCOMPARE(billMoney(f.data, bill), 80.0);
    }

    void deleteAsksAndCorrectsBill()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        qint64 bill = 0;
        const qint64 key = depositOn(f.data, &bill);
        TFormGetPay w(*f.ctx);
        w.editMode = QStringLiteral("修改");
        w.editMoneyIndex = key;
        QVERIFY(w.load());
        // The first remove is answered with no, which leaves the bill at 100.
        f.prompt.answers = {false};
        w.remove();
        QCOMPARE(billMoney(f.data, bill), 100.0);
        f.prompt.answers = {true};
        // The second remove is answered with yes under the title 删除警告. It deletes the money row,
        // zeroes the bill's money and accepts the dialog.
        w.remove();
        QCOMPARE(f.prompt.shown.last().title, QStringLiteral("删除警告"));
        QCOMPARE(billMoney(f.data, bill), 0.0);
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyIndex = ?"), {key}),
                 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Opening it again finds nothing.
        f.prompt.clear();
        // Loading the same money index again fails, and the user is told that the record is gone.
        QVERIFY(!w.load());
        QCOMPARE(f.prompt.lastMessage(), kMsgEditGone);
    }

    void entryPointFromPartnerAndAccountWindows()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        Query q(*f.data.db);
        q.insert(QStringLiteral("Account"), {{"AccountName", QStringLiteral("银行")}});
        bool partnerLocked = true, accountLocked = false;
        QString partner, account;
        // The callback runs when newMoneyBillFor opens its modal editor. It records what the
        // editor shows, saves an amount of 8, and rejects the dialog if it is still open so that
        // the call can return.
        th::testing::onNextModal([&](QWidget *w) {
            partner = w->findChild<QComboBox *>(kFocusPartner)->currentText();
            partnerLocked = !w->findChild<QComboBox *>(kFocusPartner)->isEnabled();
            account = w->findChild<QComboBox *>(kFocusAccount)->currentText();
            accountLocked = !w->findChild<QComboBox *>(kFocusAccount)->isEnabled();
            w->findChild<QLineEdit *>(kFocusAmount)->setText(QStringLiteral("8"));
            qobject_cast<TFormGetPay *>(w)->save();
            if (w->isVisible())
                qobject_cast<QDialog *>(w)->reject();
        });
        // Passes a payment with a partner index, a partner name and an account name; the test
        // expects both the partner and the account to arrive preset and locked.
        QVERIFY(money::newMoneyBillFor(*f.ctx, kKindPayment, f.data.quoted, QStringLiteral("O'Brien's 商店"),
                                       QStringLiteral("银行"), nullptr));
        QCOMPARE(partner, QStringLiteral("O'Brien's 商店"));
        QVERIFY(partnerLocked);
        QCOMPARE(account, QStringLiteral("银行"));
        QVERIFY(accountLocked);
        // The payment of 8 is stored as -8, while the receipt of 12.5 in chooserStartsTheEditor is
        // stored as a positive 12.5.
        QCOMPARE(f.data.number(QStringLiteral("Select MoneySum From MoneyTable Where MoneyUser = ?"),
                               {QStringLiteral("O'Brien's 商店")}),
                 -8.0);
    }

    void depositListEditsARow()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        qint64 bill = 0;
        depositOn(f.data, &bill);
        // Bill 4242 has no money rows, so the list is empty. editDeposit without a selected row
        // only prompts the user to pick one.
        TFormMoneyList empty(*f.ctx, 4242, goods::kKindSale, QStringLiteral("客户甲"), QStringLiteral("CH1"));
        empty.load();
        QCOMPARE(empty.rowCount(), 0);
        empty.editDeposit();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先选中需要修改的记录"));

        TFormMoneyList list(*f.ctx, bill, goods::kKindSale, QStringLiteral("客户甲"), QStringLiteral("CH1"));
        list.load();
        QCOMPARE(list.rowCount(), 1);
        // Footer 0 counts the rows and footer 7 holds the signed sum; with the single receipt of
        // 100 that gives 共1条 and 100.
        QCOMPARE(list.grid()->footer(0), QStringLiteral("共1条"));
        QCOMPARE(list.grid()->footer(7), QStringLiteral("100"));
        // count and money in blue, money out in red, the signed sum in black
        QCOMPARE(list.grid()->footerColor(0), QColor(Qt::blue));
        QCOMPARE(list.grid()->footerColor(6), QColor(Qt::red));
        QCOMPARE(list.grid()->footerColor(7), QColor(Qt::black));
        // The row must be selected before editDeposit, or the call ends at the same "select a
        // record" prompt seen above.
        list.grid()->view()->selectRow(0);
        th::testing::onNextModal([](QWidget *w) {
            w->findChild<QLineEdit *>(kFocusAmount)->setText(QStringLiteral("80"));
            qobject_cast<TFormGetPay *>(w)->save();
            if (w->isVisible())
                qobject_cast<QDialog *>(w)->reject();
        });
        list.editDeposit();
        QVERIFY(list.changed);
        // After the edit to 80 the list reloads its footers and sets changed, and the linked
        // bill's money follows to 80.
        QCOMPARE(list.grid()->footer(5), QStringLiteral("80"));
        QCOMPARE(billMoney(f.data, bill), 80.0);
    }

    void chooserStartsTheEditor()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        addParameters(f.data);
        TFormBill2 chooser(*f.ctx);
        QString serial;
        // The chooser may open other modals first. The callback rejects anything that is not a
        // TFormGetPay, and fills in and saves only the editor.
        th::testing::onNextModal([&](QWidget *w) {
            auto *editor = qobject_cast<TFormGetPay *>(w);
            if (!editor) {
                qobject_cast<QDialog *>(w)->reject();
                return;
            }
            serial = editor->findChild<QLineEdit *>(kFocusSerial)->text();
            QCOMPARE(editor->findChild<QComboBox *>(kFocusPartner)->currentText(), QString());
            // The partner combo starts blank. Index 1 selects 客户甲, which the MoneyUser count below
            // confirms.
            editor->findChild<QComboBox *>(kFocusPartner)->setCurrentIndex(1);
            editor->findChild<QLineEdit *>(kFocusAmount)->setText(QStringLiteral("12.5"));
            editor->save();
            if (editor->isVisible())
                editor->reject();
        });
        chooser.start(kKindReceipt);
        QCOMPARE(serial, QStringLiteral("SR25030701"));
        QVERIFY(chooser.changed);
        QCOMPARE(f.data.number(QStringLiteral("Select MoneySum From MoneyTable Where MoneyIndex > 1")), 12.5);
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyUser = ?"),
                              {QStringLiteral("客户甲")}),
                 1);
    }
};

// QTEST_MAIN supplies main() and runs each private slot in turn. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGetPay)
#include "tst_getpay.moc"
