// The product windows: the editor's proposed number, mirrored inputs, saves,
// "连续新增", edit rights and password, delete; the search window; the stock list
// with its footers and saved widths; the report handling and warning windows.
#include "core/common/editpassword.h"
#include "core/common/productnumberstore.h"
#include "core/common/settings.h"
#include "core/products/productsearch.h"
#include "core/products/productservice.h"
#include "report/reportengine.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/products/productactions.h"
#include "ui/products/stocklistpage.h"
#include "ui/products/tformpicture.h"
#include "ui/products/tformproduct.h"
#include "ui/products/tformproduct3.h"
#include "ui/products/tformproductreport2.h"
#include "ui/products/tformproductsearch.h"
#include "ui/shared/chinesewrap.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/hovertile.h"
#include "ui/support/cardsuifixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

using namespace th;
using th::cardstest::UiBook;

namespace {
// Looks up a child widget of type T by object name under w; findChild returns nullptr when none
// matches.
template <typename T> T *child(QWidget &w, const QString &name)
{
    return w.findChild<T *>(name);
}

void type(TFormProduct &form, const QString &name, const QString &text)
{
    // Sets the text directly, which also fires the field's text-change handling.
    child<QLineEdit>(form, name)->setText(text);
}

int productCount(Database &db)
{
    Query q(db);
    // Counts only rows with ProductIndex above 1, so products added by the tests are counted and
    // the rows at index 0 and 1 are not.
    return q.scalar(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")).toInt();
}
} // namespace

class TestProduct : public QObject {
    Q_OBJECT

private slots:
    void proposedNumber_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("proposed");
        // Each row pairs the stored last number with the number the editor proposes: the last
        // character goes up by one and carries leftward, e.g. A09 → A10 and P-99 → Q-00, where the
        // carry passes over the dash; at the top, Z9 → A0 and zz → aa wrap around.
        QTest::newRow("A09") << "A09"
                             << "A10";
        QTest::newRow("P-99") << "P-99"
                              << "Q-00";
        QTest::newRow("Z9") << "Z9"
                            << "A0";
        QTest::newRow("zz") << "zz"
                            << "aa";
        // With no stored number nothing is proposed, and the test then checks that saving with an
        // empty number is refused.
        QTest::newRow("none stored") << ""
                                     << "";
    }
    void proposedNumber()
    {
        QFETCH(QString, last);
        UiBook b;
        QVERIFY(b.ok());
        if (!last.isEmpty())
            QVERIFY(ProductNumberStore().write(last));
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("新增")));
        // Both number inputs, one on each page, must show the same proposal.
        QTEST(child<QLineEdit>(form, "EditSerial")->text(), "proposed");
        QTEST(child<QLineEdit>(form, "EditSerial2")->text(), "proposed");
        QCOMPARE(child<QLineEdit>(form, "EditPriceIn")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(form, "EditWarnNum2")->text(), QStringLiteral("0"));
        // A new product has no delete button, but does have the save-and-next button.
        QVERIFY(child<QPushButton>(form, "ButtonDelete")->isHidden());
        QVERIFY(!child<QToolButton>(form, "ButtonSaveNext")->isHidden());
        if (last.isEmpty()) {
            type(form, "EditName", QStringLiteral("钢笔"));
            type(form, "EditType", QStringLiteral("黑"));
            form.save();
            QCOMPARE(b.prompt.lastMessage(), products::kMsgSerialEmpty);
            QCOMPARE(productCount(b.db()), 0);
        }
    }

    void inputsAreMirrored()
    {
        UiBook b;
        QVERIFY(b.ok());
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("新增")));
        type(form, "EditName", QStringLiteral("钢笔"));
        // Text typed on one page's input appears in its twin on the other page, whichever of the
        // two is typed into.
        QCOMPARE(child<QLineEdit>(form, "EditName2")->text(), QStringLiteral("钢笔"));
        type(form, "EditRemark2", QStringLiteral("新款"));
        QCOMPARE(child<QLineEdit>(form, "EditRemark")->text(), QStringLiteral("新款"));
        QCOMPARE(form.input().remark, QStringLiteral("新款"));
    }

    void saveNewAndSaveNext()
    {
        UiBook b;
        QVERIFY(b.ok());
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("新增")));
        type(form, "EditSerial", QStringLiteral("A01"));
        type(form, "EditName", QStringLiteral("钢笔"));
        type(form, "EditType2", QStringLiteral("黑色"));
        form.setPicturePath(QStringLiteral("/pictures/pen.jpg"));
        // Save-and-next stores the product, keeps the dialog open with result 0, and records A01
        // as the last number.
        child<QToolButton>(form, "ButtonSaveNext")->click();
        QCOMPARE(b.prompt.lastMessage(), products::kMsgAdded);
        QCOMPARE(form.result(), 0);
        QVERIFY(form.addedAny());
        QCOMPARE(ProductNumberStore().read(), QStringLiteral("A01"));
        // Repeating the save with the same number is refused, and the product count stays at 1.
        child<QToolButton>(form, "ButtonSaveNext")->click();
        QCOMPARE(b.prompt.lastMessage(), products::kMsgExists);
        QCOMPARE(productCount(b.db()), 1);
        Query q(b.db());
        // The test expects A01's stored picture to be empty, while A02, saved below with the plain
        // save button on the same form, keeps the chosen path.
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductPicture FROM Product WHERE ProductSerial = 'A01'"))
                     .toString(),
                 QString());

        type(form, "EditSerial", QStringLiteral("A02"));
        child<QPushButton>(form, "ButtonSave")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductPicture FROM Product WHERE ProductSerial = 'A02'"))
                     .toString(),
                 QStringLiteral("/pictures/pen.jpg"));
        // The plain save also updates the last stored number, to A02.
        QCOMPARE(ProductNumberStore().read(), QStringLiteral("A02"));
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row sets one bad input; inputs ending in 2 belong to the second page, and each row
        // gives the message the save must show.
        QTest::newRow("price decimals") << "EditPriceIn"
                                        << "12.34567" << products::kMsgPriceInDecimals;
        QTest::newRow("price minus") << "EditPriceIn2"
                                     << "-3" << products::kMsgPriceInBad;
        QTest::newRow("two points") << "EditPriceOut"
                                    << "1.2.3" << notANumberMessage(QStringLiteral("1.2.3"));
        QTest::newRow("warning 2.5") << "EditWarnNum"
                                     << "2.5" << products::kMsgWarnBad;
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        UiBook b;
        QVERIFY(b.ok());
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("新增")));
        type(form, "EditSerial", QStringLiteral("A01"));
        type(form, "EditName", QStringLiteral("钢笔"));
        type(form, "EditType", QStringLiteral("黑色"));
        type(form, field, text);
        form.show();
        // The form must be on screen, because the focus check below reads the application's focus
        // widget.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.save();
        QTEST(b.prompt.lastMessage(), "message");
        QCOMPARE(productCount(b.db()), 0);
        QVERIFY(form.result() != QDialog::Accepted);
        // The focus goes to the offending input of the page in view.
        const QString base = field.endsWith(QLatin1Char('2')) ? field.chopped(1) : field;
        const bool modern = child<QTabWidget>(form, "PageControl")->currentIndex() == 1;
        QCOMPARE(QApplication::focusWidget(),
                 child<QLineEdit>(form, modern ? base + QLatin1Char('2') : base));
    }

    void editRightsAndPassword_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("saved");
        // Rows: the edit right saves without asking; without it, an empty password saves without
        // asking, the right password is asked and saves, and a wrong one is asked and blocks the
        // save.
        QTest::newRow("edit right") << "修改单据"
                                    << "abc"
                                    << "" << false << true;
        QTest::newRow("no right, no password") << "新增单据"
                                               << ""
                                               << "" << false << true;
        QTest::newRow("no right, right password") << "新增单据"
                                                  << "abc"
                                                  << "abc" << true << true;
        QTest::newRow("no right, wrong password") << "新增单据"
                                                  << "abc"
                                                  << "ABC" << true << false;
    }
    void editRightsAndPassword()
    {
        QFETCH(QString, rights);
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(bool, saved);
        UiBook b;
        QVERIFY(b.ok());
        const qint64 p = b.product(QStringLiteral("A01"), QStringLiteral("钢笔"));
        b.product(QStringLiteral("B01"), QStringLiteral("铅笔"));
        // An empty string here leaves no data-edit password in force for the second row.
        QVERIFY(editpassword::set(b.db(), password).ok);
        b.session.signIn(QStringLiteral("张三"), rights);
        // The password answer is queued only where a prompt is expected.
        if (asked)
            b.prompt.texts.push_back(typed);
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("修改"), p));
        // Editing an existing product shows the delete button and hides save-and-next.
        QVERIFY(!child<QPushButton>(form, "ButtonDelete")->isHidden());
        QVERIFY(child<QToolButton>(form, "ButtonSaveNext")->isHidden());
        QCOMPARE(child<QLineEdit>(form, "EditPriceIn")->text(), QStringLiteral("2"));
        type(form, "EditName", QStringLiteral("新钢笔"));
        form.save();
        bool wasAsked = false;
        // Any prompt of kind "ask" counts as the password request.
        for (const auto &s : b.prompt.shown)
            wasAsked |= s.kind == QStringLiteral("ask");
        QCOMPARE(wasAsked, asked);
        Query q(b.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductName FROM Product WHERE ProductIndex = ?"), {p})
                     .toString(),
                 saved ? QStringLiteral("新钢笔") : QStringLiteral("钢笔"));
        QCOMPARE(form.result() == QDialog::Accepted, saved);
        if (saved) {
            QCOMPARE(b.prompt.lastMessage(), products::kMsgChanged);
            // Another product's number is refused; the own number is not.
            TFormProduct again(*b.ctx);
            QVERIFY(again.prepare(QStringLiteral("修改"), p));
            if (asked)
                b.prompt.texts.push_back(typed);
            // Taking the number of another existing product is refused; the product's own number
            // was kept in the save just before.
            type(again, "EditSerial", QStringLiteral("B01"));
            again.save();
            QCOMPARE(b.prompt.lastMessage(), products::kMsgExists);
        }
    }

    void editVanishedProduct()
    {
        UiBook b;
        QVERIFY(b.ok());
        TFormProduct form(*b.ctx);
        // No product has this index, so prepare fails with the not-found message.
        QVERIFY(!form.prepare(QStringLiteral("修改"), 4711));
        QCOMPARE(b.prompt.lastMessage(), products::kMsgNotFoundEdit);
    }

    void deleteAsksFirst()
    {
        UiBook b;
        QVERIFY(b.ok());
        const qint64 p = b.product(QStringLiteral("A01"), QStringLiteral("钢笔"));
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("修改"), p));
        // Answering No to the confirmation leaves the product in place and the form not deleted.
        b.prompt.answers = {false};
        child<QPushButton>(form, "ButtonDelete")->click();
        QCOMPARE(b.prompt.shown.last().text, products::kMsgAskDelete);
        QCOMPARE(b.prompt.shown.last().title, products::kTitleDelete);
        QCOMPARE(productCount(b.db()), 1);
        QVERIFY(!form.deleted());
        b.prompt.answers = {true};
        // The delete tile's clicked signal is emitted directly and must take the same confirmed
        // path as the button.
        child<HoverTile>(form, "TileDelete")->clicked();
        QCOMPARE(productCount(b.db()), 0);
        QVERIFY(form.deleted());
        // A deleted product closes the form as rejected, not accepted.
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void activePageIsRemembered()
    {
        UiBook b;
        QVERIFY(b.ok());
        {
            TFormProduct form(*b.ctx);
            QVERIFY(form.prepare(QStringLiteral("新增")));
            // A new editor opens on tab 1; switching to tab 0 before closing makes the next editor
            // open on tab 0.
            QCOMPARE(child<QTabWidget>(form, "PageControl")->currentIndex(), 1);
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
            form.reject();
        }
        TFormProduct next(*b.ctx);
        QVERIFY(next.prepare(QStringLiteral("新增")));
        QCOMPARE(child<QTabWidget>(next, "PageControl")->currentIndex(), 0);
        next.reject();
        // The remembered page is static and outlives the forms, so it is set back to 1 to keep
        // later tests starting from the default page.
        TFormProduct::s_lastPage = 1;
    }

    void searchNarrowsCardsAndList()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("A01"), QStringLiteral("钢笔"));
        b.product(QStringLiteral("A02"), QStringLiteral("本子"));
        b.product(QStringLiteral("B01"), QStringLiteral("铅笔"));
        TFormProductSearch search(*b.ctx);
        search.prepare();
        auto *serial = child<QComboBox>(search, "BoxSerial");
        // The serial box lists one entry for each of the three products.
        QCOMPARE(serial->count(), 3);
        // Serial containing "A" and name containing "笔" match only A01 钢笔; A02 has a different
        // name and B01 a different serial.
        serial->setEditText(QStringLiteral("A"));
        child<QComboBox>(search, "BoxName")->setEditText(QStringLiteral("笔"));
        child<QPushButton>(search, "ButtonOk")->click();
        QCOMPARE(search.result(), int(QDialog::Accepted));
        QCOMPARE(products::rememberedSearch(b.session).serial, QStringLiteral("A"));

        CardPage cards(CardPage::Stock, *b.ctx);
        cards.reload();
        // The stored search narrows both the card page and the stock list to that single product.
        QCOMPARE(cards.pagingText(), QStringLiteral("共 1 记录，第 1/1 页"));
        StockListPage list(*b.ctx);
        list.reload();
        QCOMPARE(list.rows().size(), 1);

        TFormProductSearch again(*b.ctx);
        again.prepare();
        // The next search window shows the remembered criteria again.
        QCOMPARE(child<QComboBox>(again, "BoxName")->currentText(), QStringLiteral("笔"));
        for (const char *name : {"BoxSerial", "BoxClass", "BoxName", "BoxType"})
            child<QComboBox>(again, QString::fromLatin1(name))->setEditText(QString());
        // Confirming with every box empty clears the remembered search, and the list shows all
        // three products.
        again.confirm();
        QVERIFY(products::rememberedSearch(b.session).isEmpty());
        list.reload();
        QCOMPARE(list.rows().size(), 3);
    }

    void stockListFootersAndWidths()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("A01"), QStringLiteral("钢笔"), 10);
        b.product(QStringLiteral("A02"), QStringLiteral("铅笔"), 2.5);
        // Two sales of A01 in March 2026 give the list's sold figures something to sum.
        b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 15), QStringLiteral("客"), QStringLiteral("A01"),
               1, 4);
        b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 16), QStringLiteral("客"), QStringLiteral("A01"),
               5, 4);
        {
            StockListPage list(*b.ctx);
            list.reload();
            // The footer of column 1 counts the listed products, and columns 6 and 7 show totals.
            QCOMPARE(list.grid()->footer(1), QStringLiteral("共 2 种商品"));
            QCOMPARE(list.grid()->footer(6), QStringLiteral("11.5"));
            QCOMPARE(list.grid()->footer(7), QStringLiteral("23"));
            QHeaderView *h = list.grid()->view()->horizontalHeader();
            // The name column starts at 150 pixels; after resizing it to 200 and saving, a reload
            // keeps 200.
            QCOMPARE(h->sectionSize(1), 150);
            h->resizeSection(1, 200);
            b.prompt.answers = {true};
            list.saveWidths();
            QCOMPARE(b.prompt.lastMessage(),
                     QStringLiteral("格式保存成功，仓库货品报表数据列宽将按当前长度显示"));
            list.reload();
            QCOMPARE(h->sectionSize(1), 200);
        }
        // The saved width is written to settings under the column's field name, so a new page
        // built later reads it back.
        QCOMPARE(b.ctx->settings().read(keys::kProductReport, QStringLiteral("ProductName"), {}),
                 QStringLiteral("200"));
        StockListPage later(*b.ctx); // as after a restart
        later.reload();
        QHeaderView *h = later.grid()->view()->horizontalHeader();
        QCOMPARE(h->sectionSize(1), 200);
        h->resizeSection(0, 300);
        b.prompt.answers = {false};
        // After answering No, the settings still hold 83 for the serial column, not the 300 on
        // screen.
        later.saveWidths();
        QCOMPARE(b.ctx->settings().read(keys::kProductReport, QStringLiteral("ProductSerial"), {}),
                 QStringLiteral("83"));
        // Restoring puts back the default widths, 150 for the name and 83 for the serial, and
        // writes 150 back to settings.
        later.restoreWidths();
        QCOMPARE(h->sectionSize(1), 150);
        QCOMPARE(h->sectionSize(0), 83);
        QCOMPARE(b.ctx->settings().read(keys::kProductReport, QStringLiteral("ProductName"), {}),
                 QStringLiteral("150"));
    }

    // A hidden list is not refilled for a module entry or a date step, only when
    // it is shown; a list on screen is refilled at once.
    void hiddenListReloadsWhenShown()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("A01"), QStringLiteral("钢笔"), 10);
        QTabWidget tabs;
        auto *cards = new QWidget;
        auto *list = new StockListPage(*b.ctx);
        tabs.addTab(cards, QStringLiteral("库存"));
        tabs.addTab(list, QStringLiteral("商品信息"));
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // The list is on a tab not in view, so the request only marks it for reloading and leaves
        // it closed.
        list->reloadWhenShown();
        QVERIFY(!list->isListOpen());
        tabs.setCurrentWidget(list);
        // Showing the tab fills the list; QTRY waits because this happens through event handling
        // rather than at once.
        QTRY_VERIFY(list->isListOpen());
        QCOMPARE(list->rows().size(), 1);
        QCOMPARE(list->grid()->view()->model()->index(0, 6).data().toString(), QStringLiteral("10"));

        b.product(QStringLiteral("A02"), QStringLiteral("铅笔"), 1);
        // Now that the list is visible, the request refills it at once, picking up the second
        // product.
        list->reloadWhenShown();
        QCOMPARE(list->rows().size(), 2);
        QCOMPARE(list->grid()->view()->model()->rowCount(), 2);
    }

    void emptyListAndNoSelection()
    {
        UiBook b;
        QVERIFY(b.ok());
        StockListPage list(*b.ctx);
        list.reload();
        // An empty list refuses to export, and editing with no row selected asks for a selection
        // first.
        list.exportList();
        QCOMPARE(b.prompt.lastMessage(), QStringLiteral("没有可以导出的记录"));
        list.editSelected();
        QCOMPARE(b.prompt.lastMessage(), products::kMsgSelectFirst);
        // With no rows, the count footer stays empty.
        QCOMPARE(list.grid()->footer(1), QString());
    }

    void reportHandlingTiles()
    {
        UiBook b;
        QVERIFY(b.ok());
        TFormProductReport2 w(b.folder());
        QCOMPARE(w.windowTitle(), QStringLiteral("报表处理"));
        auto *tile = child<HoverTile>(w, "Tile4");
        // The tile text begins with two ideographic spaces (U+3000) before its title.
        QVERIFY(tile->text().startsWith(QString(2, QChar(0x3000)) + QStringLiteral("货品库存报警")));
        emit tile->clicked();
        // Clicking tile 4 records choice 4 and accepts the dialog.
        QCOMPARE(w.choice(), 4);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // A later click on tile 5 leaves the recorded choice at 4.
        emit child<HoverTile>(w, "Tile5")->clicked();
        QCOMPARE(w.choice(), 4);
        // Hovering tile 1 moves the highlight to it and takes it off tile 4.
        emit child<HoverTile>(w, "Tile1")->hovered(child<HoverTile>(w, "Tile1"));
        QVERIFY(child<HoverTile>(w, "Tile1")->highlighted());
        QVERIFY(!tile->highlighted());
    }

    void warningWindow()
    {
        UiBook b;
        QVERIFY(b.ok());
        // E5 has a stock equal to its warning level and is listed; F55 is above its level and is
        // not, so only stock at or below the level warns.
        b.product(QStringLiteral("E5"), QStringLiteral("等于"), 5, 5);
        b.product(QStringLiteral("F55"), QStringLiteral("高于"), 5.5, 5);
        TFormProduct3 w(*b.ctx);
        QVERIFY(w.prepare());
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->model()->index(0, 0).data().toString(), QStringLiteral("E5"));
        QCOMPARE(w.grid()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("当前库存"));
        QCOMPARE(w.grid()->model()->index(0, 6).data().toString(), QStringLiteral("5"));
    }

    void productCardOpensEditor()
    {
        // A product deleted behind the store page: the card's editor says so and opens nothing.
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("A01"), QStringLiteral("钢笔"));
        CardPage page(CardPage::Stock, *b.ctx);
        page.reload();
        Query q(b.db());
        // All products are deleted after the cards were loaded, so the card left on screen points
        // at a missing record.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Product WHERE ProductIndex > 1")) >= 0);
        page.clickCard(0);
        QCOMPARE(b.prompt.lastMessage(), products::kMsgNotFoundEdit);
    }

    void pictureWindow()
    {
        UiBook b;
        QVERIFY(b.ok());
        const QString file = b.folder() + QStringLiteral("/pen.bmp");
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        // Writes a real 120×80 image, so the picture window has a file it can draw.
        QVERIFY(img.save(file));
        {
            TFormPicture w(b.folder());
            QCOMPARE(w.windowTitle(), QStringLiteral("产品图片管理"));
            w.setPath(file);
            QCOMPARE(w.path(), file);
            QVERIFY(!child<QLabel>(w, "Thumbnail")->pixmap().isNull());
            QVERIFY(!child<QLabel>(w, "LargePicture")->pixmap().isNull());
            child<QCheckBox>(w, "CheckStretch")->setChecked(true);
            // Checking stretch makes the large label scale its picture to fit.
            QVERIFY(child<QLabel>(w, "LargePicture")->hasScaledContents());
            // A file that cannot be drawn leaves the pictures empty, without failing.
            w.setPath(b.folder() + QStringLiteral("/missing.jpg"));
            // A missing file clears the thumbnail instead of failing.
            QVERIFY(child<QLabel>(w, "Thumbnail")->pixmap().isNull());
        }
        TFormPicture again(b.folder());
        // The stretch choice is kept by the next window in the same run; it is turned off again so
        // it does not carry into later tests.
        QVERIFY(child<QCheckBox>(again, "CheckStretch")->isChecked()); // kept for the run
        child<QCheckBox>(again, "CheckStretch")->setChecked(false);

        // The editor shows the chosen picture, and the sample picture without one.
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("新增")));
        form.setPicturePath(file);
        // The editor's picture box draws the chosen file, and the form's input reports that path.
        QVERIFY(!child<QLabel>(form, "PictureBox")->pixmap().isNull());
        QCOMPARE(form.input().picture, file);
    }

    void printsThroughTemplates()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.copyAssets();
        b.product(QStringLiteral("A01"), QStringLiteral("钢笔"), 3, 5);
        b.product(QStringLiteral("B01"), QStringLiteral("铅笔"), 9, 5);
        b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 10), QStringLiteral("客"), QStringLiteral("B01"),
               2, 30);
        QList<report::PreviewedReport> shown;
        // Hands every previewed report to this lambda, so printing collects report text instead of
        // opening a preview.
        report::setPreviewInterceptor([&](const report::PreviewedReport &r) { shown << r; });
        StockListPage list(*b.ctx);
        list.reload();
        list.printList();
        TFormProduct3 warning(*b.ctx);
        QVERIFY(warning.prepare());
        warning.print();
        report::setPreviewInterceptor({});
        QCOMPARE(shown.size(), 2);
        // The stock list prints all products, including B01 铅笔, through the product-list template.
        QVERIFY(shown[0].templatePath.endsWith(QStringLiteral("Frf/ProductList.frf")));
        QVERIFY(shown[0].text.contains(QStringLiteral("铅笔")));
        // The warning print lists A01 钢笔, whose stock 3 is at or below its level 5, and leaves out
        // B01 铅笔, whose stock 9 is above it.
        QVERIFY(shown[1].templatePath.endsWith(QStringLiteral("Frf/ProductWarning.frf")));
        QVERIFY(shown[1].text.contains(QStringLiteral("钢笔")));
        QVERIFY(!shown[1].text.contains(QStringLiteral("铅笔")));
        QVERIFY(b.prompt.shown.isEmpty());

        stockreports::ReportRequest r;
        r.start = QDate(2026, 3, 1);
        r.end = QDate(2026, 3, 31);
        // Both the plain and the profit stock report must lay out to one page with the grand
        // total, the date range and the sold product.
        for (bool profit : {false, true}) {
            Outcome o;
            const report::Job job = products::stockReportJob(*b.ctx, r, profit, o);
            QVERIFY(o.ok);
            QString text;
            int pages = 0;
            // Lays the job out without showing it, returning the page text and page count.
            const Outcome laid = report::dryRun(job, &text, &pages);
            QVERIFY2(laid.ok, qPrintable(laid.message));
            QCOMPARE(pages, 1);
            QVERIFY(text.contains(QStringLiteral("总合计")));
            QVERIFY(text.contains(QStringLiteral("2026-03-01 至 2026-03-31")));
            QVERIFY(text.contains(QStringLiteral("铅笔")));
        }
        // No product matches the search: no report at all.
        r.search.serial = QStringLiteral("none");
        Outcome o;
        QVERIFY(products::stockReportJob(*b.ctx, r, false, o).templatePath.isEmpty());
        QVERIFY(o.ok);
    }

    // The report menu's tiles wrap between words, never inside one ("字|段");
    // with TH_SCREENSHOT_DIR set the product windows are also saved as pictures.
    void reportTilesWrapBetweenWords()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.copyAssets();
        TFormProductReport2 r(b.folder());
        r.show();
        r.layout()->activate();
        // Characters after which a line may start: the zero-width space, a plain space, Chinese
        // punctuation and the ideographic space.
        const QString between = QString(QChar(0x200B)) + QStringLiteral(" ，：；。、") + QChar(0x3000);
        for (int i = 1; i <= 4; ++i) {
            auto *tile = child<HoverTile>(r, QStringLiteral("Tile%1").arg(i));
            QLabel *label = nullptr;
            for (QLabel *l : tile->findChildren<QLabel *>())
                if (l->wordWrap())
                    label = l;
            QVERIFY(label);
            const QString text = label->text();
            // Rebuilds the label's wrapping with its own font and width, so each line start can be
            // checked against the character before it.
            QTextLayout layout(text, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                ++lines;
                const int start = line.textStart();
                // A line that does not start the text must follow an allowed break character; on
                // failure the message shows the text split at that point.
                if (start > 0)
                    QVERIFY2(between.contains(text.at(start - 1)),
                             qPrintable(withoutBreakMarks(text.left(start)) + QStringLiteral(" | ") +
                                        withoutBreakMarks(text.mid(start))));
            }
            layout.endLayout();
            // Each tile's long text must wrap to at least two lines.
            QVERIFY2(lines >= 2, qPrintable(tile->text())); // long texts do wrap
            // Only the first tile is required to contain the format-save text.
            QVERIFY(tile->text().contains(QStringLiteral("报表格式保存")) || i > 1);
        }

        // Without the environment variable, the test ends here and saves no pictures.
        const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        r.grab().save(dir + QStringLiteral("/productreport2.png"));
        const qint64 p = b.product(QStringLiteral("A01"), QStringLiteral("钢笔"), 3, 5);
        TFormProduct form(*b.ctx);
        QVERIFY(form.prepare(QStringLiteral("修改"), p));
        // Saves one picture of the editor for each of its two pages.
        for (int page : {0, 1}) {
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(page);
            form.grab().save(dir + QStringLiteral("/product-%1.png").arg(page));
        }
        TFormProductSearch s(*b.ctx);
        s.prepare();
        s.grab().save(dir + QStringLiteral("/productsearch.png"));
        TFormProduct3 w(*b.ctx);
        w.prepare();
        w.grab().save(dir + QStringLiteral("/warning.png"));
    }
};

QTEST_MAIN(TestProduct)
#include "tst_product.moc"
