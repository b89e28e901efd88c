// The partner windows: entry and change with their messages and focus, the
// partner window's figures, rights and actions, the special prices, the
// partner search and the document folder.
#include "core/common/editpassword.h"
#include "core/common/picklists.h"
#include "core/goods/goodsbillservice.h"
#include "core/partners/partnerfolder.h"
#include "core/partners/partnersearch.h"
#include "core/partners/priceservice.h"
#include "support/goodsuifixture.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/goods/tformbuysell.h"
#include "ui/partners/partneractions.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/partners/tformcustomer.h"
#include "ui/partners/tformcustomer2.h"
#include "ui/partners/tformcustomer3.h"
#include "ui/partners/tformcustomer4.h"
#include "ui/partners/tformcustomer5.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace th;
using namespace th::partners;

namespace {
// Looks up a child widget of type T by object name anywhere under w; Qt's findChild returns
// nullptr when none matches, and the callers here dereference the result directly.
template <typename T> T *child(QWidget &w, const QString &name)
{
    return w.findChild<T *>(name);
}
void type(QWidget &w, const QString &name, const QString &text)
{
    // Sets the text programmatically, so the field holds exactly this string without any simulated
    // key presses.
    child<QLineEdit>(w, name)->setText(text);
}
// The shown card of a record, or -1.
int cardOf(CardPage &page, qint64 key)
{
    // Walks every card slot on the page, skipping hidden ones, so a record counts as shown only
    // when its card is visible and carries that key.
    for (int i = 0; i < CardPage::kCardCount; ++i)
        if (!page.card(i)->isHidden() && page.card(i)->key() == key)
            return i;
    return -1;
}
void selectRow(QTableView *grid, int row)
{
    // Sets both the selection and the current index, so code that reads either one sees the chosen
    // row.
    grid->selectRow(row);
    grid->setCurrentIndex(grid->model()->index(row, 0));
}
} // namespace

class TestPartnerWindows : public QObject {
    Q_OBJECT

private slots:
    void editorNewAndRefusals()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        // Set before the form is built, so the editor is prepared for a new supplier rather than a
        // customer.
        f.session.partnerType = kTypeSupplier;
        TFormCustomer2 w(*f.ctx);
        QVERIFY(w.prepare());
        w.show();
        QCOMPARE(w.input().owe, QStringLiteral("0"));

        // A customer's name is refused for a new supplier, with the focus on the name.
        type(w, field::kName, QStringLiteral("客户甲"));
        w.save();
        QCOMPARE(f.prompt.lastMessage(), kMsgSupplierExists);
        // The focus is expected back on the name field, and the window stays open for another try.
        QCOMPARE(w.focusWidget(), child<QLineEdit>(w, field::kName));
        QVERIFY(w.isVisible());

        // An opening debt with letters is refused, not stored as 0.
        type(w, field::kName, QStringLiteral("新五金"));
        // A number with a trailing unit character must be rejected rather than parsed as 0 or
        // partly as 12.
        type(w, field::kOwe, QStringLiteral("12元"));
        w.save();
        QCOMPARE(f.prompt.lastMessage(), kMsgOweBad);
        QCOMPARE(w.focusWidget(), child<QLineEdit>(w, field::kOwe));
        // Counting rows under the new name proves the refused save wrote nothing.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Customer Where CustomerName = ?"),
                              {QStringLiteral("新五金")}),
                 0);

        type(w, field::kOwe, QStringLiteral("12.5"));
        w.save();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("供应商\u3000新五金\u3000新增成功"));
        // A successful save closes the dialog as accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The supplier row is looked up with CustomerType = 0, and the opening debt 12.5 must be
        // stored exactly.
        QCOMPARE(f.data.number(QStringLiteral("Select CustomerOwe From Customer Where CustomerName = ? And "
                                              "CustomerType = 0"),
                               {QStringLiteral("新五金")}),
                 12.5);
    }

    void editorRenameMovesBills()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        // A sale bill recorded under the old name, so the rename can be checked to carry existing
        // bills along to the new name.
        q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")},
                                          {"BillUser", QStringLiteral("客户甲")},
                                          {"BillSum", 50.0},
                                          {"BillCreateTime", QStringLiteral("2025-03-01")}});
        TFormCustomer2 w(*f.ctx);
        w.editMode = QStringLiteral("修改");
        w.editCustomerIndex = f.data.customer;
        QVERIFY(w.prepare());
        QCOMPARE(w.input().name, QStringLiteral("客户甲"));
        type(w, field::kName, QStringLiteral("客户丙"));
        w.save();
        QCOMPARE(f.prompt.lastMessage(), kMsgCustomerChanged);
        // After the rename, the one bill must now be found under the new name.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                              {QStringLiteral("客户丙")}),
                 1);

        TFormCustomer2 gone(*f.ctx);
        gone.editMode = QStringLiteral("修改");
        // No record has this index, so prepare must fail and report that the edited record is
        // gone.
        gone.editCustomerIndex = 9999;
        QVERIFY(!gone.prepare());
        QCOMPARE(f.prompt.lastMessage(), kMsgEditGone);
    }

    void windowFiguresAndRights()
    {
        th::testing::GoodsUiFixture f;
        // The signed-in user holds only the change-bills right, so the window runs with neither an
        // add right nor a delete right.
        QVERIFY(f.open(QStringLiteral("小王"), QStringLiteral("修改单据")));
        f.session.partnerType = kTypeSupplier;
        Query q(*f.data.db);
        // A purchase bill of -1000 and a payment of -300 for the same supplier feed the window's
        // figures.
        q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("采购进货单")},
                                          {"BillUser", QStringLiteral("供应商乙")},
                                          {"BillSum", -1000.0},
                                          {"BillCreateTime", QStringLiteral("2025-03-01")}});
        q.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务支出单")},
                                                {"MoneyNature", 0},
                                                {"MoneyUser", QStringLiteral("供应商乙")},
                                                {"MoneySum", -300.0},
                                                {"MoneyCreateTime", QStringLiteral("2025-03-02")}});
        TFormCustomer w(*f.ctx);
        w.shownCustomerIndex = f.data.supplier;
        QVERIFY(w.prepare());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商乙"));
        // The figures are shown without signs: 1000 bought, 300 paid, and the remaining 700, which
        // is 1000 - 300.
        QCOMPARE(w.figure(1), QStringLiteral("1000"));
        QCOMPARE(w.figure(2), QStringLiteral("300"));
        QCOMPARE(w.figure(3), QStringLiteral("700"));
        // For a supplier, the two action buttons carry the purchase-return and purchase-receive
        // captions.
        QCOMPARE(child<QPushButton>(w, QStringLiteral("ActionSell"))->text(), QStringLiteral("采购退货"));
        QCOMPARE(child<QPushButton>(w, QStringLiteral("ActionBuy"))->text(), QStringLiteral("采购进货"));
        // Without the add right the new-bill group is hidden.
        QVERIFY(!child<QPushButton>(w, QStringLiteral("ActionSell"))->isVisible());

        // No delete right: the data-edit password is asked; a wrong one stops.
        QVERIFY(editpassword::set(*f.data.db, QStringLiteral("k1")).ok);
        // Queues the text the next input prompt will return; a wrong password must stop the
        // delete.
        f.prompt.texts.push_back(QStringLiteral("wrong"));
        w.deleteRecord();
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Customer Where CustomerIndex = ?"),
                              {f.data.supplier}),
                 1);
        // The right password, then No to the warning: nothing goes.
        f.prompt.texts.push_back(QStringLiteral("k1"));
        // The password is right this time, but No is answered to the confirmation, so the record
        // must stay.
        f.prompt.answers = {false};
        w.deleteRecord();
        QCOMPARE(f.prompt.shown.last().title, kTitleDelete);
        QCOMPARE(f.prompt.shown.last().text, kMsgAskDelete);
        f.prompt.texts.push_back(QStringLiteral("k1"));
        f.prompt.answers = {true};
        w.deleteRecord();
        // With the password and Yes, the record is deleted and the window closes as accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Customer Where CustomerIndex = ?"),
                              {f.data.supplier}),
                 0);
        // Deleting the partner leaves its bills in place under its name.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                              {QStringLiteral("供应商乙")}),
                 1);

        TFormCustomer gone(*f.ctx);
        gone.shownCustomerIndex = f.data.supplier;
        // A fresh window on the deleted supplier cannot prepare and reports that the record is
        // gone.
        QVERIFY(!gone.prepare());
        QCOMPARE(f.prompt.lastMessage(), kMsgWindowGone);
    }

    void windowSearchRequests()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormCustomer w(*f.ctx);
        w.shownCustomerIndex = f.data.customer;
        QVERIFY(w.prepare());
        w.show();
        // The fixture signs in with rights that show the new-bill group, unlike the restricted
        // user above.
        QVERIFY(child<QPushButton>(w, QStringLiteral("ActionSell"))->isVisible());
        QCOMPARE(child<QPushButton>(w, QStringLiteral("ActionSell"))->text(), QStringLiteral("销售出货"));
        // The month money button records a money-bill search for this partner and hides the
        // window.
        child<QPushButton>(w, QStringLiteral("ActionMoneyMonth"))->click();
        QCOMPARE(w.searchRequest.target, BillSearchRequest::MoneyBills);
        QCOMPARE(w.searchRequest.partnerName, QStringLiteral("客户甲"));
        // The expected range is the first to the last day of March 2025, a full calendar month.
        QCOMPARE(w.searchRequest.from, QDate(2025, 3, 1));
        QCOMPARE(w.searchRequest.to, QDate(2025, 3, 31));
        QVERIFY(!w.isVisible());
        w.show();
        child<QPushButton>(w, QStringLiteral("ActionGoodsAll"))->click();
        QCOMPARE(w.searchRequest.target, BillSearchRequest::GoodsBills);
        // The all-time goods search leaves the start date null, so no date bound applies.
        QVERIFY(w.searchRequest.from.isNull());
    }

    void documentFolderStaysInside()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        QString opened;
        // Replaces the folder opener with one that only records the folder it was handed and
        // reports success.
        setFolderOpener([&](const QString &folder) {
            opened = folder;
            return true;
        });
        // A partner name that climbs with ../ must still resolve to a folder directly under the
        // document root.
        openDocumentFolder(*f.ctx, QStringLiteral("../../x"));
        // The root is compared in canonical form, so symbolic links and relative segments cannot
        // make it differ from the opened folder's parent.
        const QString root = QFileInfo(QDir(f.data.dir.path()).filePath(kFolderRoot)).canonicalFilePath();
        QCOMPARE(QFileInfo(opened).absolutePath(), root);
        QVERIFY(QFileInfo(opened).isDir());
        // No message is expected when the opener succeeds.
        QVERIFY(f.prompt.shown.isEmpty());
        // The status bar says which folder was handed to the file manager.
        QMainWindow main;
        // Calling statusBar() creates the main window's status bar, so openDocumentFolder has a
        // bar to write its message into.
        main.statusBar();
        openDocumentFolder(*f.ctx, QStringLiteral("客户甲"));
        // The message quotes the folder in native separators.
        QCOMPARE(main.statusBar()->currentMessage(),
                 QStringLiteral("已请文件管理器打开“%1”").arg(QDir::toNativeSeparators(opened)));

        // The file manager failing is reported.
        setFolderOpener([](const QString &) { return false; });
        openDocumentFolder(*f.ctx, QStringLiteral("客户甲"));
        QVERIFY(f.prompt.lastMessage().startsWith(kMsgFolderOpen));
        // Puts back an opener that succeeds, so later tests never see a failing one.
        setFolderOpener([](const QString &) { return true; });
    }

    void priceListAddReplaceChangeClear()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormCustomer3 w(*f.ctx);
        w.priceCustomerIndex = f.data.customer;
        QVERIFY(w.prepare());
        QCOMPARE(w.windowTitle(), QStringLiteral("客户甲 -- 产品报价单制作"));
        // A customer without special prices starts with an empty list.
        QCOMPARE(w.model()->rowCount(), 0);

        // Adding a price for a product that has one replaces it.
        qint64 product = f.data.productA1;
        double price = 2.5;
        // Replaces the product chooser; it captures product and price by reference, so changing
        // them between calls changes what each addPrice receives.
        w.chooseProduct = [&](qint64 &p, double &v) {
            p = product;
            v = price;
            return true;
        };
        w.addPrice();
        price = 2.7;
        w.addPrice();
        product = f.data.productA12;
        price = 25;
        w.addPrice();
        // A1 was added twice, once at 2.5 and once at 2.7, and kept one row; with A12 that makes
        // two rows, and A1's price is the later 2.7.
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(w.model()->value(0, QStringLiteral("PriceValue")).toDouble(), 2.7);

        // Bad prices are refused and change nothing.
        selectRow(w.grid(), 0);
        // Neither a number with two points nor a negative price is accepted; each is refused with
        // the bad-price message.
        for (const QString bad : {QStringLiteral("1.2.3"), QStringLiteral("-1")}) {
            f.prompt.texts.push_back(bad);
            w.changePrice();
            QCOMPARE(f.prompt.lastMessage(), kMsgPriceBad);
        }
        QCOMPARE(w.model()->value(0, QStringLiteral("PriceValue")).toDouble(), 2.7);
        // A valid price, typed while row 0 is selected, replaces 2.7 with 2.9.
        f.prompt.texts.push_back(QStringLiteral("2.9"));
        selectRow(w.grid(), 0);
        w.changePrice();
        QCOMPARE(w.model()->value(0, QStringLiteral("PriceValue")).toDouble(), 2.9);

        // "清空报价" with the class filter on one class clears only that class.
        w.filters()->box(1)->setEditText(QStringLiteral("工具"));
        w.refresh();
        QCOMPARE(w.model()->rowCount(), 1);
        f.prompt.answers = {true};
        w.clearPrices();
        QCOMPARE(f.prompt.shown.last().title, kTitleClear);
        // One of the customer's two prices survives the clear.
        QCOMPARE(f.data.count(QStringLiteral("Select count(*) From Price Where PriceCustomer = ?"),
                              {f.data.customer}),
                 1);

        // Export with nothing listed.
        QCOMPARE(w.model()->rowCount(), 0);
        w.exportList();
        QCOMPARE(f.prompt.lastMessage(), kMsgNothingToExport);
    }

    void chooserBySideAndRefusals()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormCustomer4 w(*f.ctx);
        w.partnerType = kTypeSupplier;
        // The return value of prepare is not checked here; the row count below shows the list
        // loaded.
        w.prepare();
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // Column 5 shows the side's list price: 20 for the supplier side and, after switching to
        // the customer side, 30 for the same row.
        QCOMPARE(w.grid()->model()->index(1, 5).data().toString(), QStringLiteral("20"));
        w.partnerType = kTypeCustomer;
        w.refresh();
        QCOMPARE(w.grid()->model()->index(1, 5).data().toString(), QStringLiteral("30"));

        w.grid()->clearSelection();
        // Adding with no row selected asks the user to choose a product first.
        w.add();
        QCOMPARE(f.prompt.lastMessage(), kMsgChooseProduct);
        selectRow(w.grid(), 1);
        // A negative price is refused and the dialog stays open, leaving its result at 0.
        f.prompt.texts.push_back(QStringLiteral("-3"));
        w.add();
        QCOMPARE(f.prompt.lastMessage(), kMsgPriceBad);
        QCOMPARE(w.result(), 0);
        f.prompt.texts.push_back(QStringLiteral("28.5"));
        w.add();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Row 1 is product A12, and the typed 28.5 is returned as the chosen price.
        QCOMPARE(w.chosenProductIndex, f.data.productA12);
        QCOMPARE(w.chosenPrice, 28.5);
    }

    void searchWindowNarrowsAndKeepsTexts()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        Query q(*f.data.db);
        // Gives the first customer a region, so the region and name criteria together match it
        // alone.
        q.exec(QStringLiteral("Update Customer Set CustomerRegion = ? Where CustomerIndex = ?"),
               {QStringLiteral("浙江"), f.data.customer});
        {
            TFormCustomer5 w(*f.ctx);
            w.prepare();
            child<QComboBox>(w, field::kRegion)->setEditText(QStringLiteral("浙江"));
            type(w, field::kName, QStringLiteral("客户"));
            // The window is destroyed at the end of this block, so the later check sees only what
            // confirm stored in the session filter.
            w.confirm();
        }
        Outcome o;
        // The session's customer filter narrows the partner pick list to the one customer in that
        // region whose name contains the typed text.
        QCOMPARE(PickLists(*f.data.db, o).partners(kTypeCustomer, f.session.customerFilter),
                 QStringList{QStringLiteral("客户甲")});
        // The next showing keeps the name, but not the region.
        TFormCustomer5 again(*f.ctx);
        again.prepare();
        QCOMPARE(child<QLineEdit>(again, field::kName)->text(), QStringLiteral("客户"));
        // The next window starts with the name text it had before, but with an empty region.
        QCOMPARE(child<QComboBox>(again, field::kRegion)->currentText(), QString());
        type(again, field::kName, QString());
        again.confirm();
        // With the name emptied, the filter lets both customers through again.
        QCOMPARE(PickLists(*f.data.db, o).partners(kTypeCustomer, f.session.customerFilter).size(), 2);
    }

    void cardPageOpensPartnerWindows()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        CardPage page(CardPage::Customers, *f.ctx);
        page.reload();
        bool changed = false;
        // Records whether the page announces changed data, which a saved editor is expected to
        // trigger.
        connect(&page, &CardPage::dataChanged, [&] { changed = true; });

        // "新增客户": the editor on a new customer; OK refreshes the pages.
        th::testing::onNextModal([](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("TFormCustomer2"));
            w->findChild<QLineEdit *>(field::kName)->setText(QStringLiteral("新客户"));
            static_cast<TFormCustomer2 *>(w)->save();
        });
        child<QPushButton>(page, QStringLiteral("ButtonNew"))->click();
        QVERIFY(changed);
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("客户\u3000新客户\u3000新增成功"));

        // A card click: that partner's window; a sale started there is for it, locked.
        page.reload();
        const int card = cardOf(page, f.data.customer);
        QVERIFY(card >= 0);
        QString title;
        QString partner;
        bool locked = false;
        // The partner window is handled first; inside it, a second hook waits for the bill dialog
        // that the sell button opens.
        th::testing::onNextModal([&](QWidget *w) {
            title = w->windowTitle();
            th::testing::onNextModal(
                [&](QWidget *bill) {
                    auto *box = bill->findChild<QComboBox *>(goods::kFocusPartner);
                    partner = box->currentText();
                    locked = !box->isEnabled();
                    // Rejects the bill dialog and then the partner window, so both modal loops
                    // return and clickCard can finish.
                    static_cast<QDialog *>(bill)->reject();
                    static_cast<QDialog *>(w)->reject();
                },
                w);
            w->findChild<QPushButton *>(QStringLiteral("ActionSell"))->click();
        });
        page.clickCard(card);
        QCOMPARE(title, QStringLiteral("客户甲"));
        QCOMPARE(partner, QStringLiteral("客户甲"));
        QVERIFY(locked);
    }

    void partnerGoodsSearchRunsTheGoodsReport()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        std::optional<goodsreports::BillCriteria> ran;
        // Replaces the goods-report hook so the test keeps the criteria passed to it instead of
        // showing a report.
        f.ctx->showGoodsReport = [&](const goodsreports::BillCriteria &c) { ran = c; };
        CardPage page(CardPage::Customers, *f.ctx);
        page.reload();
        const int card = cardOf(page, f.data.customer);
        QVERIFY(card >= 0);
        th::testing::onNextModal(
            [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("ActionGoodsMonth"))->click(); });
        page.clickCard(card);
        QVERIFY(ran);
        // The report is limited to this exact partner and to the full month of March 2025.
        QCOMPARE(ran->partnerExact, QStringLiteral("客户甲"));
        QVERIFY(ran->useDates);
        QCOMPARE(ran->from, QDate(2025, 3, 1));
        QCOMPARE(ran->to, QDate(2025, 3, 31));
    }

    void billEditorProposesSpecialPrices()
    {
        Outcome read;
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        TFormCustomer3 w(*f.ctx);
        w.priceCustomerIndex = f.data.customer;
        QVERIFY(w.prepare());
        qint64 product = f.data.productA1;
        double price = 2.6;
        w.chooseProduct = [&](qint64 &p, double &v) {
            p = product;
            v = price;
            return true;
        };
        // Two special prices are saved for the customer: 2.6 for A1 and 27 for A12.
        w.addPrice();
        product = f.data.productA12;
        price = 27;
        w.addPrice();
        goods::GoodsBillService s(*f.data.db);
        // The bill service must propose the customer's special price when the product is looked up
        // for that customer.
        QCOMPARE(s.lookupProduct(QStringLiteral("A1"), f.data.customer, kTypeCustomer, read)->price, 2.6);
        QCOMPARE(s.lookupProduct(QStringLiteral("A12"), f.data.customer, kTypeCustomer, read)->price, 27.0);
        // Another customer still gets the list price.
        QCOMPARE(s.lookupProduct(QStringLiteral("A12"), f.data.quoted, kTypeCustomer, read)->price, 30.0);
    }

    void cardSearchResetsBothPartnerPages()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        CardPage page(CardPage::Customers, *f.ctx);
        // Both partner pages start off the first page, so the reset to page 0 can be seen on each.
        f.ctx->ui.cardPage[UiState::Customers] = 2;
        f.ctx->ui.cardPage[UiState::Suppliers] = 1;
        bool changed = false;
        connect(&page, &CardPage::dataChanged, [&] { changed = true; });
        th::testing::onNextModal([](QWidget *w) {
            // A name with an apostrophe is used in the search, so quoting in the filter is
            // exercised.
            w->findChild<QLineEdit *>(field::kName)->setText(QStringLiteral("O'Brien"));
            static_cast<TFormCustomer5 *>(w)->confirm();
        });
        child<QPushButton>(page, QStringLiteral("ButtonSearch"))->click();
        QVERIFY(changed);
        // A new search sends both the customer and the supplier card pages back to their first
        // page.
        QCOMPARE(f.ctx->ui.cardPage[UiState::Customers], 0);
        QCOMPARE(f.ctx->ui.cardPage[UiState::Suppliers], 0);
        page.reload();
        QCOMPARE(page.pagingText(), QStringLiteral("共 1 记录，第 1/1 页"));
    }
};

QTEST_MAIN(TestPartnerWindows)
#include "tst_partnerwindows.moc"
