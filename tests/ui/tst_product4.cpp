// Batch entry and the line editor: number + Enter opens the line editor (as a
// barcode scanner would), Enter in the quantity saves the line, the product list
// counts stock of any date, and deleting a line adjusts the running total.
#include "core/db/query.h"
#include "core/goods/goodsbillservice.h"
#include "support/goodsuifixture.h"
#include "ui/goods/productpicker.h"
#include "ui/goods/tformbuysell.h"
#include "ui/goods/tformproduct2.h"
#include "ui/goods/tformproduct4.h"
#include "ui/goods/tformproduct5.h"
#include "ui/shared/footergrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace th;
using namespace th::goods;

// Qt Test cases for the batch window, the line editor and the product chooser, each built on a
// fresh GoodsUiFixture; the scan helper stands in for a barcode scanner by typing into whichever
// box holds the focus.
class TestProduct4 : public QObject {
    Q_OBJECT

    // Types a number into the batch window's number box and presses Enter; the line
    // editor that opens (if any) gets `quantity` and Enter.
    static bool scan(TFormProduct4 &batch, const QString &number, const QString &quantity)
    {
        // Set by the watcher when any modal shows, whether or not it is the line editor; this flag
        // is what scan returns.
        bool opened = false;
        // Armed before the keys are sent because the line editor runs modally: Enter in the number
        // box does not return until the dialog closes, so the answer has to come from inside the
        // modal.
        QPointer<QTimer> watch = th::testing::onNextModal([&](QWidget *w) {
            opened = true;
            auto *editor = qobject_cast<TFormProduct5 *>(w);
            // A modal that is not the line editor, or a scan with no quantity, is dismissed at
            // once so the modal loop ends, but it still counts as opened.
            if (!editor || quantity.isEmpty()) {
                qobject_cast<QDialog *>(w)->reject();
                return;
            }
            // Field 4 is the quantity; lineEditorChangesALine shows it starting at "0" with the
            // focus.
            QLineEdit *qty = editor->input(4);
            // Selecting first makes the typed quantity replace the "0" rather than append to it.
            qty->selectAll();
            QTest::keyClicks(qty, quantity);
            QTest::keyClick(qty, Qt::Key_Return);
            // If Enter did not close the editor (for instance the save failed), rejecting it keeps
            // the test from hanging in the modal loop.
            if (editor->isVisible())
                editor->reject();
        });
        // Keys go where a keyboard or scanner sends them: to the box that has the focus.
        QComboBox *box = batch.picker()->serialBox();
        // Replaces whatever the previous scan left in the box.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, number);
        QTest::keyClick(box, Qt::Key_Return);
        // Deleting through the QPointer does nothing if the watcher is already gone; when no modal
        // came, it keeps the watcher from catching a later dialog.
        delete watch.data();
        return opened;
    }

private slots:
    // Two scans in a row must land in one bill, update the footers and the stored BillSum, and
    // leave the number box ready for the next scan.
    void scannerEntersLinesOneAfterAnother()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell editor(*f.ctx);
        QVERIFY(editor.load());
        TFormProduct4 batch(editor);
        batch.load();
        batch.show();
        QVERIFY(scan(batch, QStringLiteral("A1"), QStringLiteral("2")));
        // billIndex stays 1 while the editor has no bill row (see unknownNumberOpensNothing), so a
        // larger value shows the first saved line created one.
        QVERIFY(editor.billIndex > 1); // the first line made the bill's row
        const qint64 bill = editor.billIndex;
        QVERIFY(scan(batch, QStringLiteral("A12"), QStringLiteral("1")));
        // The second scan reuses the bill from the first rather than starting another.
        QCOMPARE(editor.billIndex, bill);
        QCOMPARE(batch.lineCount(), 2);
        QCOMPARE(batch.picker()->rowCount(), 2); // scanning does not filter the product list
        QCOMPARE(batch.lineGrid()->footer(0), QStringLiteral("2条"));
        // Footer column 6 is the running total, and the bill row's BillSum must agree with it.
        QCOMPARE(batch.lineGrid()->footer(6), QStringLiteral("36"));
        QVERIFY(editor.changed);
        QCOMPARE(f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {bill}), 36.0);
        // The number box then holds the whole text selected, ready for the next scan.
        QCOMPARE(batch.picker()->serialBox()->lineEdit()->selectedText(), QStringLiteral("A12"));
        // The bill editor later saves that same row rather than a second one.
        editor.reloadLines();
        // The bill editor, reloaded, sees both lines the batch window wrote.
        QCOMPARE(editor.lineCount(), 2);
        editor.saveBill();
        // Exactly one bill above index 1 proves saveBill updated the scanned bill instead of
        // inserting a second row.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill Where BillIndex > 1")), 1);
    }

    // A scanned barcode enters the line of its product; a product's own number
    // wins over another product's barcode that reads the same.
    void barcodeScanEntersItsProduct_data()
    {
        // code is what the scanner types; serial is the product whose line must be written.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serial");
        QTest::newRow("manufacturer's EAN-13") << QStringLiteral("6901234567892") << QStringLiteral("A12");
        QTest::newRow("in-store code") << QStringLiteral("2000000000008") << QStringLiteral("A1");
        // "A1" is both product A1's own number and B7's barcode; the expected serial A1 shows the
        // number is matched first.
        QTest::newRow("number before barcode") << QStringLiteral("A1") << QStringLiteral("A1");
    }
    void barcodeScanEntersItsProduct()
    {
        QFETCH(QString, code);
        QFETCH(QString, serial);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        // Each update must report 1, so exactly one product carries each barcode.
        QVERIFY(q.exec(QStringLiteral("Update Product Set ProductBarcode = ? Where ProductIndex = ?"),
                       {QStringLiteral("6901234567892"), f.data.productA12}) == 1);
        QVERIFY(q.exec(QStringLiteral("Update Product Set ProductBarcode = ? Where ProductIndex = ?"),
                       {QStringLiteral("2000000000008"), f.data.productA1}) == 1);
        // An older set's product whose barcode is another product's number.
        q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("B7")},
                                             {"ProductName", QStringLiteral("旧货")},
                                             {"ProductType", QStringLiteral("-")},
                                             {"ProductBarcode", QStringLiteral("A1")}});
        // The editor is built only after the barcodes are set, so its data sees them.
        TFormBuySell editor(*f.ctx);
        QVERIFY(editor.load());
        TFormProduct4 batch(editor);
        batch.load();
        batch.show();
        QVERIFY(scan(batch, code, QStringLiteral("1")));
        QCOMPARE(batch.lineCount(), 1);
        // The written Store row is checked by bill and serial, not just counted, so a line for the
        // wrong product fails here.
        QCOMPARE(
            f.data.count(QStringLiteral("Select count(*) From Store Where StoreBill = ? And StoreSerial = ?"),
                         {editor.billIndex, serial}),
            1);
    }

    // The chooser's number box also matches barcodes, and choosing returns the product's serial,
    // not the barcode that was typed.
    void chooserFindsByBarcode()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        QVERIFY(q.exec(QStringLiteral("Update Product Set ProductBarcode = ? Where ProductIndex = ?"),
                       {QStringLiteral("6901234567892"), f.data.productA12}) == 1);
        TFormProduct2 chooser(*f.ctx);
        chooser.load();
        ProductPicker *p = chooser.picker();
        p->serialBox()->setEditText(QStringLiteral("6901234567892"));
        p->search();
        QCOMPARE(p->rowCount(), 1);
        chooser.choose(0);
        QCOMPARE(chooser.result, QStringLiteral("A12"));
    }

    void unknownNumberOpensNothing_data()
    {
        QTest::addColumn<QString>("number");
        // Matching is whole-number only: neither a prefix nor a longer string finds "A1" or "A12".
        QTest::newRow("prefix of a number") << QStringLiteral("A");
        QTest::newRow("longer than any") << QStringLiteral("A123");
        // A quote in the number must neither break the lookup nor bring up an error prompt.
        QTest::newRow("quote") << QStringLiteral("A'1");
    }
    void unknownNumberOpensNothing()
    {
        QFETCH(QString, number);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell editor(*f.ctx);
        QVERIFY(editor.load());
        TFormProduct4 batch(editor);
        batch.load();
        batch.show();
        // An empty quantity makes scan dismiss any modal, but here none may appear at all.
        QVERIFY(!scan(batch, number, QString()));
        // The unmatched text stays fully selected so the next scan overwrites it.
        QCOMPARE(batch.picker()->serialBox()->lineEdit()->selectedText(), number);
        // Still 1: no bill row was created for a number that matched nothing.
        QCOMPARE(editor.billIndex, qint64(1));
        QVERIFY(f.prompt.shown.isEmpty());
    }

    void productListCountsEveryDate()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        GoodsBillService s(*f.data.db);
        // Starting from 1, the no-row value the editor also starts with, makes addLine open a bill
        // of its own.
        qint64 other = 1;
        BillHeader h;
        h.kind = kKindBuy;
        h.partner = QStringLiteral("供应商乙");
        // Dated a month past the working date, so the count below must include stock from a later
        // date.
        h.date = f.session.workingDate.addMonths(1);
        LineInput l;
        l.serial = QStringLiteral("A1");
        l.quantity = QStringLiteral("3");
        QVERIFY(s.addLine(other, h, l).ok);
        TFormBuySell editor(*f.ctx);
        QVERIFY(editor.load());
        TFormProduct4 batch(editor);
        batch.load();
        QCOMPARE(batch.picker()->rowCount(), 2);
        // The count of 8 includes the 3 bought on that later date.
        QCOMPARE(batch.picker()->cell(0, QStringLiteral("ProductCount")), QStringLiteral("8"));
        QCOMPARE(batch.picker()->cell(0, QStringLiteral("ProductPriceOut")), QStringLiteral("3"));
        // Without a current product the new-line button asks for one.
        batch.picker()->view()->setCurrentIndex(QModelIndex());
        batch.newLine();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先从货品列表中选择一个货品"));
        // Editing with no line selected gets a different message from adding with no product.
        batch.editLine();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先选择要修改的记录"));
    }

    void deleteLineAdjustsTotal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("left");
        // A sale of 120 totals 120; deleting its only line leaves 0.
        QTest::newRow("sale 120 - 120") << kKindSale << 0.0;
        // A purchase's total is negative: lines of 50 and 70 give -120, and deleting the 50 line
        // leaves -70.
        QTest::newRow("purchase -120 + 50") << kKindBuy << -70.0;
    }
    void deleteLineAdjustsTotal()
    {
        QFETCH(QString, kind);
        QFETCH(double, left);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell editor(*f.ctx);
        editor.kind = kind;
        QVERIFY(editor.load());
        GoodsBillService s(*f.data.db);
        LineInput l;
        l.serial = QStringLiteral("A1");
        l.quantity = QStringLiteral("1");
        l.amount = kind == kKindSale ? QStringLiteral("120") : QStringLiteral("50");
        QVERIFY(s.addLine(editor.billIndex, editor.header(), l).ok);
        // Only the purchase gets a second line, so one line remains after the delete.
        if (kind != kKindSale) {
            l.serial = QStringLiteral("A12");
            l.amount = QStringLiteral("70");
            QVERIFY(s.addLine(editor.billIndex, editor.header(), l).ok);
        }
        TFormProduct4 batch(editor);
        batch.load();
        batch.lineGrid()->view()->selectRow(0); // A1
        // Declining the confirmation must change neither the editor's flag nor the lines.
        f.prompt.answers = {false};
        batch.deleteLine();
        QVERIFY(!editor.changed);
        QCOMPARE(batch.lineCount(), kind == kKindSale ? 1 : 2);
        f.prompt.answers = {true};
        batch.deleteLine();
        // The confirmation shown is the delete question.
        QCOMPARE(f.prompt.shown.last().text, kQuestionDelete);
        QVERIFY(editor.changed);
        QCOMPARE(
            f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {editor.billIndex}),
            left);
        // The grid drops the deleted line as well as the stored row.
        QCOMPARE(batch.lineCount(), kind == kKindSale ? 0 : 1);
    }

    void lineEditorChangesALine()
    {
        Outcome read;
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormBuySell editor(*f.ctx);
        QVERIFY(editor.load());
        // The editor's own line editor is used, so its fields carry over between loads.
        TFormProduct5 &line = editor.lineEditor();
        line.mode = kModeNew;
        line.productSerial = QStringLiteral("A12");
        line.load();
        QCOMPARE(line.input(1)->text(), QStringLiteral("扳手"));
        QCOMPARE(line.input(4)->text(), QStringLiteral("0"));
        // The focus starts on the quantity so that a scan followed by typed digits and Enter fills
        // it.
        QCOMPARE(line.focusWidget(), line.input(4));
        line.input(4)->setText(QStringLiteral("2"));
        line.input(7)->setText(QStringLiteral("急件"));
        line.confirm();
        QCOMPARE(line.result(), int(QDialog::Accepted));
        // Exactly one stored line, whose StoreIndex lets the editor reopen it in edit mode.
        const RowSet rows = GoodsBillService(*f.data.db).lines(editor.billIndex, read);
        QCOMPARE(rows.size(), 1);
        line.mode = kModeEdit;
        line.lineIndex = rows.value(0, QStringLiteral("StoreIndex")).toLongLong();
        line.load();
        QCOMPARE(line.input(4)->text(), QStringLiteral("2"));
        QCOMPARE(line.input(7)->text(), QStringLiteral("急件"));
        // With quantity 2, setting the price to 25 fills the amount field with 2 × 25 = 50, and
        // confirm writes that into BillSum.
        line.input(5)->setText(QStringLiteral("25"));
        QCOMPARE(line.input(6)->text(), QStringLiteral("50"));
        line.confirm();
        QCOMPARE(
            f.data.number(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {editor.billIndex}),
            50.0);
        // A new line keeps the remark of the previous use.
        line.mode = kModeNew;
        line.productSerial = QStringLiteral("A1");
        line.load();
        QCOMPARE(line.input(7)->text(), QStringLiteral("急件"));
    }

    void chooserFiltersAndChooses()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        // The fixture's partner type is changed before loading, and row 1 then shows a purchase
        // price of 20.
        f.session.partnerType = 0;
        TFormProduct2 chooser(*f.ctx);
        chooser.load();
        ProductPicker *p = chooser.picker();
        QCOMPARE(p->rowCount(), 2);
        QCOMPARE(p->cell(1, QStringLiteral("ProductPriceIn")), QStringLiteral("20"));
        auto *cls = chooser.findChild<QComboBox *>(QStringLiteral("ComboFilterClass"));
        QCOMPARE(cls->count(), 2);
        QCOMPARE(cls->currentText(), QString());
        // Setting the text fires no search; only the explicit search call filters.
        cls->setEditText(QStringLiteral("工具"));
        QCOMPARE(p->rowCount(), 2); // typing alone does not search
        p->search();
        QCOMPARE(p->rowCount(), 1);
        chooser.choose(0);
        QCOMPARE(chooser.result, QStringLiteral("A12"));
        // Qualified as QDialog::result because the chooser's own result member holds the chosen
        // serial.
        QCOMPARE(chooser.QDialog::result(), int(QDialog::Accepted));
    }

    // Opening the chooser again lists what was added meanwhile in every box and
    // shows every product, whatever the last opening searched for.
    void reopenedChooserListsEverything()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormProduct2 chooser(*f.ctx);
        chooser.load();
        ProductPicker *p = chooser.picker();
        auto *cls = chooser.findChild<QComboBox *>(QStringLiteral("ComboFilterClass"));
        cls->setEditText(QStringLiteral("工具"));
        p->search();
        QCOMPARE(p->rowCount(), 1);
        // A search filters the rows but leaves the drop-down lists as they were.
        QCOMPARE(cls->count(), 2); // a search keeps the lists
        Query q(*f.data.db);
        q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("C9")},
                                             {"ProductClass", QStringLiteral("电料")},
                                             {"ProductName", QStringLiteral("插座")},
                                             {"ProductType", QStringLiteral("-")}});
        // Checked through outcome because insert itself returns nothing tested here.
        QVERIFY(q.outcome().ok);
        // Loading again must reset the class filter and refill the lists from the table.
        chooser.load();
        QCOMPARE(p->rowCount(), 3);
        QCOMPARE(cls->currentText(), QString());
        QStringList classes;
        for (int i = 0; i < cls->count(); ++i)
            classes << cls->itemText(i);
        QVERIFY2(classes.contains(QStringLiteral("电料")), qPrintable(classes.join(QLatin1Char(','))));
        QCOMPARE(classes.size(), 3);
        auto *names = chooser.findChild<QComboBox *>(QStringLiteral("ComboFilterName"));
        QCOMPARE(names->count(), 3);
        // Picking from a list searches with it.
        cls->setCurrentIndex(int(classes.indexOf(QStringLiteral("电料"))));
        // Setting the index alone does not emit activated, so the signal a user's pick sends is
        // emitted by hand.
        emit cls->activated(cls->currentIndex());
        QCOMPARE(p->rowCount(), 1);
        QCOMPARE(p->cell(0, QStringLiteral("ProductSerial")), QStringLiteral("C9"));
    }
};

// The moc include that follows builds the Q_OBJECT code for this test class.
QTEST_MAIN(TestProduct4)
#include "tst_product4.moc"
