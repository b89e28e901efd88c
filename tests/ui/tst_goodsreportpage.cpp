// The goods-bill report page, its search window, report menu actions and the
// line detail window, driven headless through the scripted prompt.
#include "core/common/settings.h"
#include "core/goods/goodsbill.h"
#include "support/goodsuifixture.h"
#include "support/xlsxsheet.h"
#include "ui/goods/tformbuysell.h"
#include "ui/goodsreports/billgridmodel.h"
#include "ui/goodsreports/goodsreportpage.h"
#include "ui/goodsreports/tformbilldetail.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::goods;

namespace {

// Builds on GoodsUiFixture with helpers that write bills straight into the database and count
// settled ones, so each test starts from a known book.
struct Fixture : th::testing::GoodsUiFixture {
    // Writes one Bill row plus one Store line for it and returns the new bill key from insert.
    // Every bill is dated 2025-03-07, is in the open state and belongs to 小王. BillSum keeps its
    // sign while StoreSum takes abs(sum), so a return of -3 carries a line sum of 3.
    qint64 bill(const QString &kind, const QString &serial, const QString &user, double sum, double number,
                const QString &name = QStringLiteral("螺丝"),
                const QString &productSerial = QStringLiteral("A1"))
    {
        Query q(*data.db);
        const qint64 b = q.insert(QStringLiteral("Bill"), {{"BillKind", kind},
                                                           {"BillSerial", serial},
                                                           {"BillCreateTime", QStringLiteral("2025-03-07")},
                                                           {"BillUser", user},
                                                           {"BillSum", sum},
                                                           {"BillState", kStateOpen},
                                                           {"BillPower", QStringLiteral("小王")}});
        // The line points back to its bill through StoreBill. StoreNumber is negative for goods
        // going out (sales) and positive for goods coming in (return, purchase).
        q.insert(QStringLiteral("Store"), {{"StoreBill", b},
                                           {"StoreSerial", productSerial},
                                           {"StoreName", name},
                                           {"StoreNumber", number},
                                           {"StoreSum", std::abs(sum)}});
        return b;
    }
    // Returns false before writing anything if the login with the given rights fails. It seeds two
    // sales and one sales return for 客户甲 and one purchase for 供应商乙, so the sales side lists three
    // bills worth 7.5 + 60 - 3 = 64.5.
    bool openBook(const QString &range = QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"))
    {
        if (!open(QStringLiteral("小王"), range))
            return false;
        bill(kKindSale, QStringLiteral("CH2503070001"), QStringLiteral("客户甲"), 7.5, -3);
        bill(kKindSale, QStringLiteral("CH2503070002"), QStringLiteral("客户甲"), 60, -2,
             QStringLiteral("扳手"), QStringLiteral("A12"));
        bill(kKindSaleReturn, QStringLiteral("CT2503070001"), QStringLiteral("客户甲"), -3, 1);
        bill(kKindBuy, QStringLiteral("JH2503070001"), QStringLiteral("供应商乙"), -20, 10);
        return true;
    }
    // Counts bills now in the settled state; batchSettle reads it before and after settling.
    int settled() const
    {
        return data.count(QStringLiteral("Select count(*) From Bill Where BillState = ?"), {kStateSettled});
    }
};

} // namespace

class TestGoodsReportPage : public QObject {
    Q_OBJECT

private slots:
    // The profit group should show only when the module is sales and the rights include 经营报表;
    // either condition alone is not enough.
    void profitGroupFollowsModuleAndRight_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sales with reports") << modules::kSell << QStringLiteral("经营报表") << true;
        QTest::newRow("sales without") << modules::kSell << QStringLiteral("数据总览") << false;
        QTest::newRow("purchase with reports") << modules::kBuy << QStringLiteral("经营报表") << false;
    }
    void profitGroupFollowsModuleAndRight()
    {
        QFETCH(QString, module);
        QFETCH(QString, range);
        QFETCH(bool, visible);
        Fixture f;
        // 数据总览 is always added, so the 经营报表 right is the only thing that varies between rows.
        QVERIFY(f.openBook(range + QStringLiteral("，数据总览")));
        GoodsReportPage page(*f.ctx);
        // The page is shown first because isVisible stays false for any child of a hidden window.
        page.show();
        page.applyRights(module);
        QCOMPARE(page.profitGroup()->isVisible(), visible);
        // Ticking the box while the group is hidden must not add the two profit columns: 12 with
        // them, 10 without.
        page.profitBox()->setChecked(true);
        page.runReport();
        QCOMPARE(page.model()->columnCount(), visible ? 12 : 10);
    }

    void listFootersAndRefresh()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        page.applyRights(modules::kSell);
        // Not run yet: refreshes, profit clicks and printing do nothing.
        page.refresh();
        QCOMPARE(page.model()->rowCount(), 0);
        // hasRun stays false until a first run, and the refresh before it fills nothing.
        QVERIFY(!page.hasRun());

        // Changing the sort order runs the report by itself. Row 0 is then the 60 bill, ahead of
        // 7.5 and -3, and the purchase is left out on the sales side.
        page.orderBox()->setCurrentIndex(2); // 按金额排 runs the report on the empty search
        QVERIFY(page.hasRun());
        QCOMPARE(page.model()->rowCount(), 3);
        QCOMPARE(page.model()->displayText(0, 1), QStringLiteral("CH2503070002"));
        QCOMPARE(page.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("客户名称"));
        // Footer 0 counts the rows in blue, and footer 5 sums the amount column: 60 + 7.5 - 3 =
        // 64.5.
        QCOMPARE(page.grid()->footer(0), QStringLiteral("共3条"));
        QCOMPARE(page.grid()->footerColor(0), QColor(Qt::blue));
        QCOMPARE(page.grid()->footer(5), QStringLiteral("64.5"));

        // One click switches profit on and re-runs the report with two extra columns; row 0 (the
        // 60 bill) has a positive profit and is drawn green.
        page.profitBox()->click();
        QCOMPARE(page.model()->columnCount(), 12);
        QCOMPARE(page.model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("单据成本"));
        QCOMPARE(page.model()->data(page.model()->index(0, 8), Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 128, 0));
        // 60 - 40, 7.5 - 6, -3 + 2
        QCOMPARE(page.grid()->footer(8), QStringLiteral("20.5"));
        QCOMPARE(page.grid()->footerColor(7), QColor(Qt::red));
        // The list template follows the print-type setting, which is read at call time: the
        // default gives BillReportX.frf and landscape gives BillReport2X.frf.
        QCOMPARE(page.listTemplate(), QStringLiteral("BillReportX.frf"));
        f.ctx->settings().setValue(keys::kPrintType, keys::kPrintLandscape);
        QCOMPARE(page.listTemplate(), QStringLiteral("BillReport2X.frf"));

        // A new bill elsewhere shows on the next refresh.
        f.bill(kKindSale, QStringLiteral("CH2503070003"), QStringLiteral("客户甲"), 1, -1);
        // A refresh re-runs the last search, so the bill added after the first run shows up.
        page.refresh();
        QCOMPARE(page.model()->rowCount(), 4);
    }

    // The purchase side names its partners suppliers; whole bill numbers show.
    void purchaseSideSaysSupplier()
    {
        Fixture f;
        QVERIFY(f.openBook());
        // Both the session module and applyRights are set to purchase; the partner header then
        // reads 供应商名称.
        f.ctx->session.module = modules::kBuy;
        GoodsReportPage page(*f.ctx);
        page.applyRights(modules::kBuy);
        page.orderBox()->setCurrentIndex(2);
        QCOMPARE(page.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("供应商名称"));
        const QFontMetrics fm(page.grid()->view()->font());
        // The bill-number column must be wider than a full bill number, so no number is cut off.
        QVERIFY(page.grid()->view()->columnWidth(1) > fm.horizontalAdvance(QStringLiteral("JH2503070001")));
    }

    // The exported sheet sums to the footer: amounts are numbers, dates dates,
    // bill numbers text, under a sheet named after the report.
    void exportSumsLikeTheFooter()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        page.applyRights(modules::kSell);
        page.orderBox()->setCurrentIndex(2);
        QCOMPARE(page.grid()->footer(5), QStringLiteral("64.5"));
        // The export hooks send the save dialog to a fixed path and report a successful open. They
        // are reset straight after the export so later tests see no hook.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bills.xlsx"));
        setGridExportHooks([path](const QString &) { return path; }, [](const QString &) { return true; });
        page.exportList();
        setGridExportHooks({}, {});
        const testing::XlsxSheet sheet = testing::readXlsxSheet(path);
        QCOMPARE(sheet.name, QStringLiteral("货品单据报表"));
        QCOMPARE(sheet.cells.value(QStringLiteral("F3")).value, QStringLiteral("单据金额"));
        // Data starts on row 4 under the titles on row 3, and column F sums to the same 64.5 as
        // footer 5.
        QCOMPARE(sheet.sum(QLatin1Char('F'), 4), 64.5);
        QCOMPARE(sheet.cells.value(QStringLiteral("F4")).format, QStringLiteral("#,##0.00"));
        QCOMPARE(sheet.cells.value(QStringLiteral("B4")).type, QStringLiteral("s"));
        QCOMPARE(sheet.cells.value(QStringLiteral("B4")).value, QStringLiteral("CH2503070002"));
        QCOMPARE(testing::XlsxSheet::day(sheet.cells.value(QStringLiteral("D4"))), QDate(2025, 3, 7));
        QCOMPARE(sheet.cells.value(QStringLiteral("D4")).format, QStringLiteral("yyyy.mm.dd"));
        // The autofilter covers the title row plus three bill rows across the ten non-profit
        // columns (A to J).
        QCOMPARE(sheet.filter, QStringLiteral("A3:J6"));
    }

    void widthsSavedWithProfitReadWithout()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        page.applyRights(modules::kSell);
        page.profitBox()->setChecked(true);
        page.runReport();
        QTableView *view = page.grid()->view();
        // Before anything is saved, the last profit column shows the default width of 128.
        QCOMPARE(view->columnWidth(11), 128); // defaults before anything was saved
        // Column i gets width 100 + i, so each saved value identifies its column: BillCost at 7
        // gets 107 and BillEarn at 8 gets 108.
        for (int i = 0; i < 12; ++i)
            view->setColumnWidth(i, 100 + i);
        // The scripted prompt answers yes to the save confirmation.
        f.prompt.answers = {true};
        page.saveWidths();
        QCOMPARE(f.prompt.lastMessage(),
                 QStringLiteral("格式保存成功，货品单据报表数据列宽将按当前长度显示"));
        const Settings s = f.ctx->settings();
        QCOMPARE(s.read(keys::kBillReport, QStringLiteral("BillEarn"), {}), QStringLiteral("108"));

        // Widths are stored per field name, not per position. With profit off, BillMoney (106),
        // BillPower (109) and BillRemark (111) move to columns 6, 7 and 9 and keep their saved
        // widths.
        page.profitBox()->click(); // off: the ten fields read the same keys
        QCOMPARE(page.model()->columnCount(), 10);
        QCOMPARE(view->columnWidth(6), 106); // BillMoney
        QCOMPARE(view->columnWidth(7), 109); // BillPower
        QCOMPARE(view->columnWidth(9), 111); // BillRemark

        // Restoring without profit leaves the profit keys as saved.
        page.restoreWidths();
        QCOMPARE(view->columnWidth(9), 128);
        QCOMPARE(s.read(keys::kBillReport, QStringLiteral("BillCost"), {}), QStringLiteral("107"));
    }

    void titleClickWidensToTheWidestText()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        page.resize(900, 500);
        page.show();
        // runReport works here without applyRights having been called.
        page.runReport();
        QTableView *view = page.grid()->view();
        // Emitting sectionClicked directly stands in for a click on the title. The column widens
        // to the widest cell text plus 20 pixels; the two sales and the return are the three rows.
        view->setColumnWidth(1, 10);
        view->horizontalHeader()->sectionClicked(1);
        const QFontMetrics fm(view->font());
        int wide = 0;
        for (const char *t : {"CH2503070001", "CH2503070002", "CT2503070001"})
            wide = qMax(wide, fm.horizontalAdvance(QString::fromLatin1(t)) + 20);
        QCOMPARE(view->columnWidth(1), wide);
        // A column already wider than its text keeps its width when the title is clicked again.
        view->setColumnWidth(1, 300); // never narrowed
        view->horizontalHeader()->sectionClicked(1);
        QCOMPARE(view->columnWidth(1), 300);
    }

    void searchWindow()
    {
        Fixture f;
        QVERIFY(f.openBook());
        // A stale serial is stored first, to show that a refused confirm clears the shared
        // criteria.
        f.ctx->ui.goodsBillCriteria.serial = QStringLiteral("old");
        TFormBillReport w(*f.ctx);
        w.prepare();
        // The date range is expected to be the whole of March 2025, with the from input disabled.
        QCOMPARE(w.fromInput()->date(), QDate(2025, 3, 1));
        QCOMPARE(w.toInput()->date(), QDate(2025, 3, 31));
        QVERIFY(!w.fromInput()->isEnabled());
        // The kind box holds three entries, and the sales return is at index 2.
        QCOMPARE(w.kindBox()->count(), 3);
        QCOMPARE(w.kindBox()->itemText(2), kKindSaleReturn);
        QCOMPARE(w.partnerBox()->count(), 2); // the customers, none chosen
        QVERIFY(w.partnerBox()->currentText().isEmpty());

        // Refused amounts: the old search is gone, the window stays open.
        w.amountBox()->setChecked(true);
        // An amount with two decimal points is refused: the message is shown, result stays 0 (not
        // accepted) and the criteria equal a default BillCriteria, without the old serial.
        w.minInput()->setText(QStringLiteral("1.2.3"));
        w.confirm();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("金额格式有误，请重新输入"));
        QCOMPARE(w.result(), 0);
        QCOMPARE(f.ctx->ui.goodsBillCriteria, goodsreports::BillCriteria{});

        // The maximum is left empty, so maxAmount stays unset while minAmount is 5. Dates are not
        // used because their box was never ticked.
        w.minInput()->setText(QStringLiteral("5"));
        w.serialInput()->setText(QStringLiteral("0307"));
        w.productBox(2)->setEditText(QStringLiteral("扳手"));
        // State index 1 maps to kStateOpen in the saved criteria.
        w.stateBox()->setCurrentIndex(1);
        w.confirm();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const goodsreports::BillCriteria &c = f.ctx->ui.goodsBillCriteria;
        QCOMPARE(c.minAmount, std::optional<double>(5));
        QVERIFY(!c.maxAmount);
        QVERIFY(!c.useDates);
        QCOMPARE(c.serial, QStringLiteral("0307"));
        QCOMPARE(c.productName, QStringLiteral("扳手"));
        QCOMPARE(c.state, kStateOpen);
        // Preparing the window again must not reset the state box.
        w.prepare(); // the state box keeps its choice
        QCOMPARE(w.stateBox()->currentIndex(), 1);
    }

    void batchSettle()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        // Before any run, settling and exporting each stop with a message instead of acting.
        page.settleAll();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先选择出需要结算的单据"));
        page.exportList();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("没有可以导出的记录"));

        // The lambda is invoked at once to build criteria holding only the sale kind, which gives
        // the two sales.
        page.run([] {
            goodsreports::BillCriteria c;
            c.kind = kKindSale;
            return c;
        }());
        QCOMPARE(page.model()->rowCount(), 2);
        // A "no" to the confirmation leaves every bill open.
        f.prompt.answers = {false};
        page.settleAll();
        QCOMPARE(f.settled(), 0);
        // After a "yes", both listed bills are settled and dataChanged fires once. The model is
        // reloaded, so row 0 shows the settled state.
        f.prompt.answers = {true};
        int refreshes = 0;
        connect(&page, &GoodsReportPage::dataChanged, [&refreshes] { ++refreshes; });
        page.settleAll();
        QCOMPARE(f.prompt.shown.last().title, QStringLiteral("批量结算确认"));
        QCOMPARE(f.settled(), 2);
        QCOMPARE(refreshes, 1);
        QCOMPARE(page.model()->value(0, QStringLiteral("BillState")).toString(), kStateSettled);
    }

    void openWithoutRow()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        page.runReport();
        // Clearing the current index means no row is selected, so openSelected only warns.
        page.grid()->view()->setCurrentIndex({});
        page.openSelected();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先选中需要查看的记录"));
    }

    void changedBillKeepsItsRow()
    {
        Fixture f;
        QVERIFY(f.openBook());
        GoodsReportPage page(*f.ctx);
        // Order index 4 sorts by customer, then by time. All three bills share 客户甲, so time
        // decides the order.
        page.orderBox()->setCurrentIndex(4); // 按客户排: all three for 客户甲, then by time
        QTableView *view = page.grid()->view();
        view->setCurrentIndex(page.model()->index(1, 0));
        // The key of the selected bill is kept so it can be found again after the list is
        // reordered.
        const qint64 bill = page.model()->value(1, QStringLiteral("BillIndex")).toLongLong();
        // The editor changes the partner, which moves the bill to the top of the list.
        th::testing::onNextModal([](QWidget *w) {
            auto *editor = qobject_cast<TFormBuySell *>(w);
            QVERIFY(editor);
            auto *partner = editor->findChild<QComboBox *>(QStringLiteral("ComboPartner"));
            partner->setCurrentIndex(partner->findText(QStringLiteral("O'Brien's 商店")));
            editor->saveBill();
        });
        int refreshes = 0;
        connect(&page, &GoodsReportPage::dataChanged, [&refreshes] { ++refreshes; });
        page.openSelected();
        // Saving gives exactly one refresh. The bill now sorts first, and the current row follows
        // it to row 0.
        QCOMPARE(refreshes, 1);
        QCOMPARE(page.model()->value(0, QStringLiteral("BillUser")).toString(),
                 QStringLiteral("O'Brien's 商店"));
        QCOMPARE(view->currentIndex().row(), 0);
        QCOMPARE(page.model()->value(view->currentIndex().row(), QStringLiteral("BillIndex")).toLongLong(),
                 bill);

        // Closing the editor without a change lists nothing again.
        th::testing::onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        page.openSelected();
        QCOMPARE(refreshes, 1);
    }

    void detailWindow()
    {
        Fixture f;
        QVERIFY(f.openBook());
        TFormBillReport search(*f.ctx);
        // The detail window reads its criteria through the search window it is given; prepare then
        // lists the three sales-side lines in 14 columns.
        TFormBillDetail w(*f.ctx, &search);
        w.prepare();
        BillGridModel *m = w.model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->columnCount(), 14);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("开单时间"));
        const int qty = 10;
        QCOMPARE(m->headerData(qty, Qt::Horizontal).toString(), QStringLiteral("数量"));
        // Quantities are coloured by sign: row 0 is a sale line (negative, red) and row 2 is the
        // return line (positive, black).
        QCOMPARE(m->data(m->index(0, qty), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(m->data(m->index(2, qty), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(w.grid()->footer(0), QStringLiteral("共 3 记录"));
        QCOMPARE(w.grid()->footer(qty), QStringLiteral("-4")); // -3 - 2 + 1, signed

        // The product name is set on the shared criteria directly. Changing the direction box
        // re-runs with it, leaving only the 扳手 line.
        f.ctx->ui.goodsBillCriteria.productName = QStringLiteral("扳手");
        w.directionBox()->setCurrentIndex(1); // runs again
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->displayText(0, 7), QStringLiteral("扳手"));
        // Re-running the query does not set the window's changed flag.
        QVERIFY(!w.changed);
    }
};

QTEST_MAIN(TestGoodsReportPage)
#include "tst_goodsreportpage.moc"
