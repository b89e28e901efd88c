// The bill editor: rights on a stored bill, unlocking, the new-bill flow with
// look-up, lines and footers, refusals, discarding on cancel, deposits with the
// settle question, and the kind chooser.
#include "core/common/editpassword.h"
#include "core/common/numbers.h"
#include "core/db/rowstamp.h"
#include "core/goods/goodsbillservice.h"
#include "support/goodsuifixture.h"
#include "ui/goods/tformbill.h"
#include "ui/goods/tformbuysell.h"
#include "ui/money/tformgetpay.h"
#include "ui/money/tformmoneylist.h"
#include "ui/shared/footergrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

using namespace th;
using namespace th::goods;

namespace {
// A saved sale of one line (2 x 3 = 6) for 客户甲.
qint64 savedSale(th::testing::GoodsFixture &f)
{
    GoodsBillService s(*f.db);
    // Starts at 1, the index the editor also holds before any line is written; the tests below
    // treat only bills above 1 as newly written, so addLine is expected to move it to a fresh
    // index.
    qint64 bill = 1;
    BillHeader h;
    h.kind = kKindSale;
    h.partner = QStringLiteral("客户甲");
    h.date = QDate(2025, 3, 7);
    h.serial = QStringLiteral("CH25030701");
    LineInput l;
    l.serial = QStringLiteral("A1");
    l.quantity = QStringLiteral("2");
    l.price = QStringLiteral("3");
    l.amount = QStringLiteral("6");
    // The line goes first because writing it is what gives the bill its index, and saveNew then
    // stores the header for that index. Because of ||, saveNew is not tried after a failed line,
    // and either failure returns -1 instead of an index.
    if (!s.addLine(bill, h, l).ok || !s.saveNew(bill, h).ok)
        return -1;
    return bill;
}
template <typename T> T *child(QWidget &w, const char *name)
{
    // findChild searches all descendants by object name and returns null when no widget of type T
    // has that name.
    return w.findChild<T *>(QString::fromLatin1(name));
}
} // namespace

// Qt Test runs each private slot as one test, and each slot ending in _data feeds rows to the slot
// of the same name, which reads them with QFETCH. Each test builds its own GoodsUiFixture, so no
// test sees data or prompts left by another.
class TestBuySell : public QObject {
    Q_OBJECT

private slots:
    void rightsOnStoredBill_data()
    {
        // range is the rights text given to the fixture's user, and the three flags are the
        // visibility expected for Save, Delete and Unlock.
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("unlock");
        // Unlock shows whenever either the edit or the delete right is missing, so only the row
        // holding both rights hides it.
        QTest::newRow("no rights") << QString() << false << false << true;
        QTest::newRow("edit only") << QStringLiteral("修改单据") << true << false << true;
        QTest::newRow("delete only") << QStringLiteral("删除单据") << false << true << true;
        QTest::newRow("edit and delete") << QStringLiteral("修改单据，删除单据") << true << true << false;
    }
    void rightsOnStoredBill()
    {
        QFETCH(QString, range);
        QFETCH(bool, save);
        QFETCH(bool, del);
        QFETCH(bool, unlock);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open(QStringLiteral("小王"), range));
        const qint64 bill = savedSale(f.data);
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        w.billIndex = bill;
        QVERIFY(w.load());
        w.show();
        QCOMPARE(child<QToolButton>(w, "ButtonSave")->isVisible(), save);
        QCOMPARE(child<QToolButton>(w, "ButtonDelete")->isVisible(), del);
        QCOMPARE(child<QToolButton>(w, "ButtonUnlock")->isVisible(), unlock);
        QVERIFY(child<QToolButton>(w, "ButtonPrint")->isVisible());
        // The line tools, the batch button and the decoration all follow the edit right, so a
        // read-only bill shows none of them.
        for (const char *name : {"ButtonLineAdd", "ButtonLineEdit", "ButtonLineDelete", "ButtonLineClear",
                                 "ButtonBatch", "ImageDecor"})
            QCOMPARE(child<QWidget>(w, name)->isVisible(), save);
        // The deposit button stays visible on a read-only bill but is disabled rather than hidden.
        QCOMPARE(child<QPushButton>(w, "ButtonDeposit")->isEnabled(), save);
        // The stored bill is shown as it is.
        QCOMPARE(child<QLineEdit>(w, "EditSerial")->text(), QStringLiteral("CH25030701"));
        QCOMPARE(child<QComboBox>(w, "ComboPartner")->currentText(), QStringLiteral("客户甲"));
        QCOMPARE(w.lineCount(), 1);
        // The stored partner name is resolved back to the fixture's customer index on load.
        QCOMPARE(w.partnerIndex, f.data.customer);
        // Loading a stored bill must not count as a change.
        QVERIFY(!w.changed);
    }

    void unlockNeedsThePassword()
    {
        // The user has only the right to add bills, so the stored bill opens read-only and needs
        // the password to unlock.
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open(QStringLiteral("小王"), QStringLiteral("新增单据")));
        QVERIFY(editpassword::set(*f.data.db, QStringLiteral("abc")).ok);
        const qint64 bill = savedSale(f.data);
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        w.billIndex = bill;
        QVERIFY(w.load());
        w.show();
        QVERIFY(!child<QToolButton>(w, "ButtonSave")->isVisible());

        // The prompt fixture answers the next text request from this queue, so unlock() reads
        // "ABC" without a dialog.
        f.prompt.texts.push_back(QStringLiteral("ABC")); // case matters
        w.unlock();
        // A wrong password only reports kMsgWrong; the buttons and the changed flag stay as they
        // were.
        QCOMPARE(f.prompt.lastMessage(), editpassword::kMsgWrong);
        QVERIFY(!child<QToolButton>(w, "ButtonSave")->isVisible());
        QVERIFY(!w.changed);

        f.prompt.texts.push_back(QStringLiteral("abc"));
        w.unlock();
        QVERIFY(child<QToolButton>(w, "ButtonSave")->isVisible());
        QVERIFY(child<QToolButton>(w, "ButtonDelete")->isVisible());
        QVERIFY(child<QPushButton>(w, "ButtonLineAdd")->isVisible());
        QVERIFY(child<QPushButton>(w, "ButtonDeposit")->isEnabled());
        QVERIFY(w.changed); // unlocking alone reports a change
    }

    void newSaleFlow()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        // A new sale: mode is left at its default and billIndex at 1, so load() proposes a fresh
        // serial instead of reading a bill.
        w.kind = kKindSale;
        QVERIFY(w.load());
        w.show();
        // No bill has been saved in this fixture yet, so the first proposed serial is expected.
        QCOMPARE(child<QLineEdit>(w, "EditSerial")->text(), QStringLiteral("CH25030701"));
        // First partner in name order; the salesman is the user and fixed.
        QCOMPARE(child<QComboBox>(w, "ComboPartner")->currentText(), QStringLiteral("O'Brien's 商店"));
        QCOMPARE(child<QComboBox>(w, "ComboSalesman")->currentText(), QStringLiteral("小王"));
        QVERIFY(!child<QComboBox>(w, "ComboSalesman")->isEnabled());
        QVERIFY(!child<QToolButton>(w, "ButtonDelete")->isVisible());
        QVERIFY(!child<QToolButton>(w, "ButtonPrint")->isVisible());
        QVERIFY(!child<QToolButton>(w, "ButtonUnlock")->isVisible());
        // The new bill starts with focus on its serial.
        QCOMPARE(w.focusWidget(), child<QWidget>(w, "EditSerial"));

        // Typing A12 fills from A1 after the second keystroke, then from A12.
        auto *serial = child<QLineEdit>(w, "EditLineSerial");
        serial->setFocus();
        // Lookup runs on each keystroke; after "A" there is no full match, and after "A1" the item
        // A1 fills the line.
        QTest::keyClicks(serial, QStringLiteral("A1"));
        QCOMPARE(child<QLineEdit>(w, "EditLineName")->text(), QStringLiteral("螺丝"));
        QTest::keyClicks(serial, QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(w, "EditLineName")->text(), QStringLiteral("扳手"));
        QCOMPARE(child<QLineEdit>(w, "EditLinePrice")->text(), QStringLiteral("30"));
        // "A129" matches nothing, so the inputs keep what A12 filled.
        QTest::keyClicks(serial, QStringLiteral("9"));
        QCOMPARE(child<QLineEdit>(w, "EditLineName")->text(),
                 QStringLiteral("扳手")); // no match keeps values
        // setText puts the serial back to A12, removing the stray 9, before the quantity is typed.
        serial->setText(QStringLiteral("A12"));
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("2"));
        // The amount follows the quantity and price: 2 x 30 = 60.
        QCOMPARE(child<QLineEdit>(w, "EditLineSum")->text(), QStringLiteral("60"));
        // The first added line creates the bill, so billIndex moves above 1 and the window counts
        // as changed.
        w.addLine();
        QVERIFY(w.billIndex > 1);
        QVERIFY(w.changed);
        child<QLineEdit>(w, "EditLineSerial")->setText(QStringLiteral("A1"));
        // A1's price is 3, as in savedSale, so this line comes to 1.5 x 3 = 4.5.
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("1.5"));
        w.addLine();
        QCOMPARE(w.lineCount(), 2);
        auto *grid = child<FooterGrid>(w, "GridLines");
        // Footer column 0 counts the lines, column 4 sums the quantities (2 + 1.5 = 3.5) and
        // column 6 sums the amounts (60 + 4.5 = 64.5).
        QCOMPARE(grid->footer(0), QStringLiteral("2条"));
        QCOMPARE(grid->footer(4), QStringLiteral("3.5"));
        QCOMPARE(grid->footer(6), QStringLiteral("64.5"));

        f.prompt.clear();
        int shownPage = -1;
        // The callback is replaced so that the page the main window is asked to show is captured
        // instead of switched to.
        f.ctx->showMainPage = [&shownPage](int page) { shownPage = page; };
        w.saveBill();
        // Clearing the prompts first makes this check that saving shows kMsgSavedNew and nothing
        // else.
        QCOMPARE(f.prompt.messages(), QStringList{kMsgSavedNew});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(shownPage, 5); // the main window turns to "货品单据"
        QCOMPARE(f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {w.billIndex}),
                 64.5);
        // Exactly one new bill row exists, so saving reused the row the first line created instead
        // of adding another.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 1);
    }

    void enterInAnInputPressesNoButton()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        bool opened = false;
        // If Enter made any dialog open, this watcher marks it and rejects it, so the test fails
        // instead of hanging.
        QPointer<QTimer> watch = th::testing::onNextModal([&](QWidget *other) {
            opened = true;
            qobject_cast<QDialog *>(other)->reject();
        });
        // Return is pressed in the bill serial, the line serial and the quantity, none of which is
        // expected to trigger a default button.
        for (const char *name : {"EditSerial", "EditLineSerial", "EditLineNumber"}) {
            auto *e = child<QLineEdit>(w, name);
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Return);
        }
        // QPointer turns null if the timer has already gone, and deleting null does nothing, so
        // the watcher can't fire in a later test.
        delete watch.data();
        QVERIFY(!opened);
        QVERIFY(w.isVisible());
        QCOMPARE(w.billIndex, qint64(1));
        // Only the row present before the test remains: no line was added and nothing was saved.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill")), 1);
    }

    // A sale typed without the mouse: Enter walks through a line's inputs (past
    // the computed amount) and adds the line at the last; Ctrl+S saves.
    void saleByKeyboardOnly()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        w.kind = kKindSale;
        QVERIFY(w.load());
        w.show();
        // The window must be active, or QApplication::focusWidget() would not follow focus inside
        // it.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const struct {
            const char *serial;
            const char *number;
        } lines[] = {{"A12", "2"}, {"A1", "1.5"}, {"A12", "10"}};
        for (const auto &line : lines) {
            // After the first line, Enter on the remark puts focus back on the line serial, so
            // this branch only acts on the first pass, when the bill serial has focus.
            QWidget *input = QApplication::focusWidget();
            if (input != child<QLineEdit>(w, "EditLineSerial")) {
                child<QLineEdit>(w, "EditLineSerial")->setFocus();
                input = child<QLineEdit>(w, "EditLineSerial");
            }
            QTest::keyClicks(input, QString::fromLatin1(line.serial));
            // Enter moves focus one input at a time from the serial through name, type and unit to
            // the quantity.
            for (const char *next : {"EditLineName", "EditLineType", "EditLineUnit", "EditLineNumber"}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, next));
            }
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(line.number));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // From the quantity, Enter goes straight to the price, skipping the computed amount
            // box.
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "EditLinePrice"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "EditLineRemark"));
            // Enter on the remark adds the line and returns focus to the serial for the next one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "EditLineSerial"));
        }
        QCOMPARE(w.lineCount(), 3);
        // 2 x 30 + 1.5 x 3 + 10 x 30 = 60 + 4.5 + 300 = 364.5.
        QCOMPARE(child<FooterGrid>(w, "GridLines")->footer(6), QStringLiteral("364.5"));
        // Ctrl+S saves and accepts the window, and the stored BillSum matches the footer.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {w.billIndex}),
                 364.5);
    }

    // The quantity, price and amount boxes show ten digits with two decimals.
    void figureBoxesHoldTenDigits()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        // The window is shrunk to its minimum size hint, so the check holds for the narrowest
        // layout.
        w.resize(w.minimumSizeHint());
        w.show();
        for (const char *name : {"EditLineNumber", "EditLinePrice", "EditLineSum"}) {
            auto *box = child<QLineEdit>(w, name);
            QStyleOptionFrame option;
            option.initFrom(box);
            // SE_LineEditContents is the area left for text once the style's frame and margins are
            // taken off.
            const QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
            // The sample text is measured in the box's own font against that area, and the box's
            // name is shown when it fails.
            QVERIFY2(box->fontMetrics().horizontalAdvance(QStringLiteral("1234567890.00")) <= text.width(),
                     name);
        }
    }

    // A typical model number shows in full in the line's 规格 box, not cut off.
    void typeBoxShowsATypicalModel()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.resize(w.minimumSizeHint());
        w.show();
        auto *type = child<QLineEdit>(w, "EditLineType");
        const QString model = QStringLiteral("正泰 DZ47-63 C32 2P");
        type->setText(model);
        // With the cursor at the start, the visible text begins at the first character.
        type->setCursorPosition(0);
        // The text area of a line edit: its width less the frame and margins.
        QStyleOptionFrame option;
        option.initFrom(type);
        const QRect text = type->style()->subElementRect(QStyle::SE_LineEditContents, &option, type);
        // On failure the message gives both widths in pixels.
        QVERIFY2(type->fontMetrics().horizontalAdvance(model) <= text.width(),
                 qPrintable(QStringLiteral("%1 px for %2 px of text")
                                .arg(text.width())
                                .arg(type->fontMetrics().horizontalAdvance(model))));
    }

    void badNumberIsRefusedWithoutWriting()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        child<QLineEdit>(w, "EditLineSerial")->setText(QStringLiteral("A1"));
        // "1.2.3" is not a number, so no amount is computed and the sum box stays empty.
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("1.2.3"));
        QCOMPARE(child<QLineEdit>(w, "EditLineSum")->text(), QString());
        w.addLine();
        // The refusal quotes the bad input, focus returns to the quantity, billIndex stays 1 and
        // no row reaches Store.
        QVERIFY(f.prompt.lastMessage().contains(QStringLiteral("1.2.3")));
        QCOMPARE(w.focusWidget(), child<QWidget>(w, "EditLineNumber"));
        QCOMPARE(w.billIndex, qint64(1));
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Store")), 0);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An empty partner is refused with focus on the partner combo.
        QTest::newRow("empty partner")
            << QString() << QStringLiteral("CH1") << kMsgNoPartner << QStringLiteral("ComboPartner");
        // A serial with a letter following digits is refused as a bad bill number, with focus on
        // the serial.
        QTest::newRow("letter after digit") << QStringLiteral("客户甲") << QStringLiteral("CH2503A701")
                                            << kMsgBadBillNumber << QStringLiteral("EditSerial");
    }
    void saveRefusals()
    {
        QFETCH(QString, partner);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        child<QComboBox>(w, "ComboPartner")->setEditText(partner);
        child<QLineEdit>(w, "EditSerial")->setText(serial);
        w.saveBill();
        QCOMPARE(f.prompt.lastMessage(), message);
        // An editable QComboBox passes focus to its inner line edit, so either the named widget or
        // its parent may hold focus.
        QCOMPARE(w.focusWidget()->objectName() == focus || w.focusWidget()->parent()->objectName() == focus,
                 true);
        QVERIFY(w.isVisible());
        // A refused save writes no bill above 1.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 0);
    }

    void cancelDiscardsNewBill()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        // Two lines are added, which creates the new bill and writes into it.
        for (const char *serial : {"A1", "A12"}) {
            child<QLineEdit>(w, "EditLineSerial")->setText(QString::fromLatin1(serial));
            child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("1"));
            w.addLine();
        }
        const qint64 bill = w.billIndex;
        // rowsOf counts the bill's rows; two lines give 3, and savedSale's single line gives 2
        // further down.
        QCOMPARE(f.data.rowsOf(bill), 3);
        // Closing a new bill with written lines discards it, removing every row and leaving only
        // the bill present before the test.
        w.close(); // the close box counts as cancel
        QVERIFY(w.discarded);
        QCOMPARE(f.data.rowsOf(bill), 0);
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill")), 1);
    }

    void cancelKeepsStoredBill()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        const qint64 bill = savedSale(f.data);
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        w.billIndex = bill;
        QVERIFY(w.load());
        w.show();
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("5"));
        // changeLine writes the edited line immediately: 5 x 3 = 15 becomes the bill's sum.
        w.changeLine(); // posted at once
        // Cancelling a stored bill does not discard it; the line posted above stays and so does
        // the row count.
        w.reject();
        QVERIFY(!w.discarded);
        QCOMPARE(f.data.rowsOf(bill), 2);
        QCOMPARE(f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), 15.0);
    }

    void deleteAsksFirst()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        const qint64 bill = savedSale(f.data);
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        w.billIndex = bill;
        QVERIFY(w.load());
        w.show();
        // The first confirmation is answered no, so nothing is removed and the window stays open.
        f.prompt.answers = {false};
        w.deleteBill();
        QCOMPARE(f.data.rowsOf(bill), 2);
        QVERIFY(w.isVisible());
        // Answered yes, the delete uses the kTitleDelete question, removes all the bill's rows,
        // marks a change and accepts the window.
        f.prompt.answers = {true};
        w.deleteBill();
        QCOMPARE(f.prompt.shown.last().title, kTitleDelete);
        QCOMPARE(f.data.rowsOf(bill), 0);
        QVERIFY(w.changed);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Another station changes the bill while it is open here: the save and the
    // line writes are refused with the reason, the typed inputs stay, and the
    // other station's change is kept.
    void billChangedElsewhereKeepsInput()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        const qint64 bill = savedSale(f.data);
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        w.billIndex = bill;
        QVERIFY(w.load());
        w.show();
        {
            // A second connection under another station name settles the bill in the same file;
            // the block ends it before the editor acts.
            Database other(QStringLiteral("station-b"));
            QVERIFY(other.open(f.data.db->path()).ok);
            QVERIFY(GoodsBillService(other).settle(bill).ok);
        }
        child<QLineEdit>(w, "EditRemark")->setText(QStringLiteral("这边写的备注"));
        w.saveBill();
        // The save is refused because the bill's row changed after the editor loaded it.
        QCOMPARE(f.prompt.lastMessage(), rowstamp::kMsgChangedElsewhere);
        QVERIFY(w.isVisible());
        QCOMPARE(child<QLineEdit>(w, "EditRemark")->text(), QStringLiteral("这边写的备注"));
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("5"));
        // The line write is refused for the same reason.
        w.changeLine();
        QCOMPARE(f.prompt.lastMessage(), rowstamp::kMsgChangedElsewhere);
        // The sum is still savedSale's 2 x 3 = 6, and the state the other station set is kept.
        QCOMPARE(f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), 6.0);
        QCOMPARE(
            f.data.count(QStringLiteral("Select count(*) From Bill Where BillIndex = ? And BillState = ?"),
                         {bill, kStateSettled}),
            1);
    }

    // Two bill windows of one set opened together show one proposal. The
    // second to add a line takes the next free number, says so in its status
    // bar (no box), and both save.
    void twoWindowsSaveTogether()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell a(*f.ctx), b(*f.ctx);
        // Both windows load before either writes, so both propose the same first serial.
        for (TFormBuySell *w : {&a, &b}) {
            w->kind = kKindSale;
            QVERIFY(w->load());
            w->show();
            QCOMPARE(child<QLineEdit>(*w, "EditSerial")->text(), QStringLiteral("CH25030701"));
        }
        for (TFormBuySell *w : {&a, &b}) {
            child<QLineEdit>(*w, "EditLineSerial")->setText(QStringLiteral("A1"));
            child<QLineEdit>(*w, "EditLineNumber")->setText(QStringLiteral("1"));
            // a's line claims CH25030701 first; b's line then finds it taken and moves to the next
            // serial.
            w->addLine();
        }
        QCOMPARE(a.statusNote(), QString());
        QCOMPARE(child<QLineEdit>(b, "EditSerial")->text(), QStringLiteral("CH25030702"));
        QCOMPARE(b.statusNote(),
                 QStringLiteral("单据编号“CH25030701”已被另一张单据使用，本单已改用“CH25030702”"));
        // The move is reported only in b's status bar, so no message box appears before saving.
        QVERIFY(f.prompt.messages().isEmpty());
        // Saving b before a still gives both bills their own serial.
        b.saveBill();
        a.saveBill();
        QCOMPARE(f.prompt.messages(), (QStringList{kMsgSavedNew, kMsgSavedNew}));
        QCOMPARE(
            f.data.count(QStringLiteral("Select count(Distinct BillSerial) From Bill Where BillIndex > 1")),
            2);
    }

    // A partner renamed by another station while the window is open: the save
    // names it, and the window stays with its input.
    void partnerGoneKeepsInput()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        w.kind = kKindSale;
        QVERIFY(w.load());
        w.show();
        child<QComboBox>(w, "ComboPartner")->setCurrentText(QStringLiteral("客户甲"));
        child<QLineEdit>(w, "EditLineSerial")->setText(QStringLiteral("A1"));
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("2"));
        w.addLine();
        child<QLineEdit>(w, "EditRemark")->setText(QStringLiteral("这边写的备注"));
        {
            Database other(QStringLiteral("station-b"));
            QVERIFY(other.open(f.data.db->path()).ok);
            Query q(other);
            // The other station renames the partner; exec returns 1, the number of rows changed.
            QCOMPARE(q.exec(QStringLiteral("Update Customer Set CustomerName = ? Where CustomerIndex = ?"),
                            {QStringLiteral("客户甲乙"), f.data.customer}),
                     1);
        }
        w.saveBill();
        // The refusal names the partner as typed, and the window stays open with result 0, its
        // remark and its line.
        QCOMPARE(f.prompt.lastMessage(),
                 QStringLiteral("往来单位“客户甲”不存在，可能已被其他用户改名或删除，请重新选择"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        QCOMPARE(child<QLineEdit>(w, "EditRemark")->text(), QStringLiteral("这边写的备注"));
        QCOMPARE(w.lineCount(), 1);
        auto *partner = child<QComboBox>(w, "ComboPartner");
        // Focus goes to the partner combo, or to its inner line edit, with the old name kept for
        // the user to change.
        QVERIFY(w.focusWidget() == partner || w.focusWidget() == partner->lineEdit());
        QCOMPARE(partner->currentText(), QStringLiteral("客户甲"));
    }

    void openingAGoneBillCloses()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell w(*f.ctx);
        w.mode = kModeEdit;
        // No bill has this index, so load() fails with kMsgEditGone.
        w.billIndex = 4242;
        QVERIFY(!w.load());
        QCOMPARE(f.prompt.lastMessage(), kMsgEditGone);
    }

    void lockedPartnerFromPartnerWindow()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open(kUserSupervisor));
        TFormBuySell w(*f.ctx);
        // Partner and lock are set before load(), which shows that partner and disables the combo.
        w.partnerIndex = f.data.customer;
        w.partnerLocked = true;
        QVERIFY(w.load());
        QCOMPARE(child<QComboBox>(w, "ComboPartner")->currentText(), QStringLiteral("客户甲"));
        QVERIFY(!child<QComboBox>(w, "ComboPartner")->isEnabled());
        // The supervisor picks the salesman and starts with none.
        QVERIFY(child<QComboBox>(w, "ComboSalesman")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "ComboSalesman")->currentText(), QString());
    }

    void depositThenSettle()
    {
        Outcome read;
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        // One Parameter row is added for each of the types 1 to 3, each with its own value.
        for (int t = 1; t <= 3; ++t)
            q.insert(QStringLiteral("Parameter"),
                     {{"ParameterType", t}, {"ParameterValue", QStringLiteral("项%1").arg(t)}});
        TFormBuySell w(*f.ctx);
        QVERIFY(w.load());
        w.show();
        child<QLineEdit>(w, "EditLineSerial")->setText(QStringLiteral("A1"));
        child<QLineEdit>(w, "EditLineNumber")->setText(QStringLiteral("10"));
        w.addLine(); // 10 x 3 = 30
        QString remark;
        int rows = 0;
        // The first watcher handles the deposit list that manageDeposits opens; inside it a second
        // watcher handles the payment editor that addDeposit opens.
        th::testing::onNextModal([&](QWidget *listWindow) {
            auto *list = qobject_cast<money::TFormMoneyList *>(listWindow);
            QVERIFY(list);
            th::testing::onNextModal(
                [&](QWidget *editorWindow) {
                    auto *editor = qobject_cast<money::TFormGetPay *>(editorWindow);
                    QVERIFY(editor);
                    // The editor's remark already names the bill's serial before anything is
                    // typed.
                    remark = editor->findChild<QLineEdit *>(QStringLiteral("EditRemark"))->text();
                    editor->findChild<QLineEdit *>(QStringLiteral("EditAmount"))
                        ->setText(QStringLiteral("30"));
                    editor->save();
                    // If save leaves the editor open, rejecting it still lets the nested dialog
                    // return.
                    if (editor->isVisible())
                        editor->reject();
                },
                list);
            list->addDeposit();
            // The list is read after the editor closes, so it counts the deposit just saved.
            rows = list->rowCount();
            list->accept();
        });
        // The queued yes answers the settle question asked after the deposit is taken.
        f.prompt.answers = {true}; // settle
        w.manageDeposits();
        QCOMPARE(f.prompt.messages().value(0), QStringLiteral("记录新增成功"));
        QCOMPARE(rows, 1);
        QCOMPARE(remark, QStringLiteral("单据订金（CH25030701）"));
        // The deposit box shows the 30 taken, the question asked is kQuestionSettle, and the yes
        // puts the state combo on settled.
        QCOMPARE(child<QLineEdit>(w, "EditDeposit")->text(), QStringLiteral("30"));
        QCOMPARE(f.prompt.shown.last().text, kQuestionSettle);
        QCOMPARE(child<QComboBox>(w, "ComboState")->currentText(), kStateSettled);
        // BillMoney is already 30 in the database before saveBill runs.
        QCOMPARE(
            f.data.number(QStringLiteral("Select BillMoney From Bill Where BillIndex = ?"), {w.billIndex}),
            30.0);
        w.saveBill();
        // Reloading through the service checks that the save kept both the money and the settled
        // state, with the outcome going to read.
        const auto b = GoodsBillService(*f.data.db).load(w.billIndex, read);
        QCOMPARE(b->money, 30.0);
        QCOMPARE(b->state, kStateSettled);
        // Exactly one money row of kind 财务收入单 is linked to the bill.
        QCOMPARE(f.data.count(
                     QStringLiteral("Select count(*) From MoneyTable Where MoneyBill = ? And MoneyKind = ?"),
                     {w.billIndex, QStringLiteral("财务收入单")}),
                 1);
    }

    void kindChooserFollowsTheModule_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // side is written to the session's partnerType: 1 gives sale then sale return, 0 gives buy
        // return then buy.
        QTest::newRow("sales") << 1 << kKindSale << kKindSaleReturn;
        QTest::newRow("purchase") << 0 << kKindBuyReturn << kKindBuy;
    }
    void kindChooserFollowsTheModule()
    {
        QFETCH(int, side);
        QFETCH(QString, first);
        QFETCH(QString, second);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        // The side is set before the chooser is built, and the button labels are checked right
        // after construction.
        f.session.partnerType = side;
        TFormBill chooser(*f.ctx);
        QCOMPARE(child<QToolButton>(chooser, "ButtonFirst")->text(), first);
        QCOMPARE(child<QToolButton>(chooser, "ButtonSecond")->text(), second);
        // Cancelling the editor it opens leaves nothing and closes the chooser.
        th::testing::onNextModal([](QWidget *editor) { qobject_cast<QDialog *>(editor)->reject(); });
        chooser.start(second);
        // The chooser closes accepted even though the editor was cancelled, and reports no change.
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QVERIFY(!chooser.changed);
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every test slot; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBuySell)
#include "tst_buysell.moc"
