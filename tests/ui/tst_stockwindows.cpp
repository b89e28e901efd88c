// The count window and the write-off bill: scanning and typing counts, the
// colours and sums, the printed sheet (blind or not), finishing with its one
// question and report, and a write-off entered in the bill editor.
#include "core/db/query.h"
#include "core/products/productservice.h"
#include "report/reportengine.h"
#include "support/goodsuifixture.h"
#include "ui/goods/tformbuysell.h"
#include "ui/main/tformmain.h"
#include "ui/products/tformlabels.h"
#include "ui/shared/footergrid.h"
#include "ui/stockcount/tformstockcount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace th;

namespace {

struct Previews {
    QList<report::PreviewedReport> shown;
    Previews()
    {
        report::setPreviewInterceptor([this](const report::PreviewedReport &r) { shown << r; });
    }
    ~Previews() { report::setPreviewInterceptor({}); }
};

QString cell(stockcount::TFormStockCount &w, int row, int column)
{
    return w.grid()->view()->model()->index(row, column).data().toString();
}

QColor colour(stockcount::TFormStockCount &w, int row, int column)
{
    return w.grid()->view()->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
}

// Types the code into the scan box and presses Return, the way a scanner that ends each code with
// Enter would.
void scan(stockcount::TFormStockCount &w, const QString &code)
{
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("EditScan"));
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestStockWindows : public QObject {
    Q_OBJECT

private slots:
    void countByScanningAndFinish()
    {
        th::testing::GoodsUiFixture f;
        // Signs in with the given user and rights text; the test stops at once if the fixture
        // cannot open.
        QVERIFY(f.open(QStringLiteral("管理员"), QStringLiteral("新增单据，数据总览，库存盘点")));
        // The staged program folder holds the count templates.
        f.session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        Previews previews;
        // The window works on the fixture's context; load() comes before show() and startCount(),
        // since the class box must be filled before one of its entries can be picked.
        stockcount::TFormStockCount w(*f.ctx);
        w.load();
        w.show();
        auto *cls = w.findChild<QComboBox *>(QStringLiteral("ComboClass"));
        // The class is chosen before startCount(), so the count covers only that class; the test
        // expects exactly one row, A1.
        cls->setCurrentText(QStringLiteral("五金"));
        w.startCount();
        QVERIFY(w.count() > 0);
        QCOMPARE(w.grid()->view()->model()->rowCount(), 1);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("A1"));
        // Column 5 is the book quantity, and column 6 is the counted quantity, which stays empty
        // until something is counted.
        QCOMPARE(cell(w, 0, 5), QStringLiteral("5"));
        QCOMPARE(cell(w, 0, 6), QString());

        for (int i = 0; i < 3; ++i)
            scan(w, QStringLiteral("A1"));
        // Three scans give a count of 3. The difference is 3 − 5 = −2, and the amount in column 9
        // is −4.00, so each unit of A1 is worth 2.00.
        QCOMPARE(cell(w, 0, 6), QStringLiteral("3"));
        QCOMPARE(cell(w, 0, 7), QStringLiteral("-2"));
        QCOMPARE(cell(w, 0, 9), QStringLiteral("-4.00"));
        // A negative difference is drawn in red (200, 0, 0).
        QCOMPARE(colour(w, 0, 7), QColor(200, 0, 0));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LabelTotals"))->text(),
                 QStringLiteral("盘盈金额：0.00　盘亏金额：-4.00　净差额：-4.00"));
        // The footer's net difference is signed like the lines: a loss is negative, in red.
        QCOMPARE(w.grid()->footer(9), QStringLiteral("-4.00"));
        QCOMPARE(w.grid()->footerColor(9), QColor(200, 0, 0));
        // Every column shows its title, its texts and its sum whole, and the
        // window shows every column without scrolling sideways.
        const QTableView *view = w.grid()->view();
        const QFontMetrics fm(view->font());
        // For each column, the widest of its header, its row-0 text and its footer text, measured
        // in the view's own font, must fit strictly inside the column width. The failure message
        // names the column.
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            int widest = fm.horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString());
            for (const QString &text : {cell(w, 0, c), w.grid()->footer(c)})
                widest = std::max(widest, fm.horizontalAdvance(text));
            QVERIFY2(view->columnWidth(c) > widest, qPrintable(QString::number(c)));
        }
        // A maximum of 0 means the horizontal scroll bar cannot move, so every column fits in the
        // window.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        // Scanning and summing raised no prompt at all.
        QVERIFY(f.prompt.shown.isEmpty());

        // A bad typed count is refused and the stored count stays.
        w.typeCount(0, QStringLiteral("1.2.3"));
        // The refusal quotes the bad text back to the user.
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("“1.2.3”不是有效的数字，请重新输入"));
        QCOMPARE(cell(w, 0, 6), QStringLiteral("3"));
        // A number in 数量 counts that many for the next scan only.
        auto *step = w.findChild<QLineEdit *>(QStringLiteral("EditStep"));
        // With 12 in the step box, the next scan adds 12 to 3, giving 15. The box is then emptied,
        // so the following scan adds 1 again, giving 16.
        step->setText(QStringLiteral("12"));
        scan(w, QStringLiteral("A1"));
        QCOMPARE(cell(w, 0, 6), QStringLiteral("15"));
        QVERIFY(step->text().isEmpty());
        scan(w, QStringLiteral("A1"));
        QCOMPARE(cell(w, 0, 6), QStringLiteral("16"));
        // A typed count replaces the stored one rather than adding to it. 7 − 5 = +2 units, times
        // 2.00, gives 4.00, shown in green.
        w.typeCount(0, QStringLiteral("7"));
        QCOMPARE(colour(w, 0, 9), QColor(0, 140, 0));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LabelTotals"))->text(),
                 QStringLiteral("盘盈金额：4.00　盘亏金额：0.00　净差额：4.00"));
        QCOMPARE(w.grid()->footer(9), QStringLiteral("4.00"));
        QCOMPARE(w.grid()->footerColor(9), QColor(0, 140, 0));

        // The sheet: with the book quantity, then blind.
        w.printSheet();
        w.findChild<QCheckBox *>(QStringLiteral("CheckBlind"))->setChecked(true);
        w.printSheet();
        QCOMPARE(previews.shown.size(), 2);
        QVERIFY(previews.shown[0].text.contains(QStringLiteral("账面数量")));
        QVERIFY(!previews.shown[1].text.contains(QStringLiteral("账面数量")));
        QVERIFY(previews.shown[1].text.contains(QStringLiteral("螺丝")));

        // Finishing asks once, posts, says so and prints the report.
        f.prompt.clear();
        f.prompt.answers = {true};
        w.finishCount();
        // Exactly two prompts appear: the question, then the notice naming the new PD bill.
        QCOMPARE(f.prompt.shown.size(), 2);
        QCOMPARE(f.prompt.shown[0].kind, QStringLiteral("question"));
        QCOMPARE(
            f.prompt.shown[0].text,
            QStringLiteral("完成盘点后将按实盘数量生成库存盘点单，本次盘点不能再修改。确定完成盘点吗？"));
        QVERIFY(f.prompt.shown[1].text.startsWith(QStringLiteral("盘点完成，已生成库存盘点单 PD")));
        QVERIFY(w.posted);
        // The third preview is the count report, taken from its template and carrying the final
        // totals.
        QCOMPARE(previews.shown.size(), 3);
        QVERIFY(previews.shown[2].templatePath.endsWith(QStringLiteral("Frf/StockCountReport.frf")));
        QVERIFY(previews.shown[2].text.contains(QStringLiteral("盘盈金额：4.00")));
        // After posting, A1's stock on the working date equals the counted 7. value_or(-1) turns a
        // missing value into a failed compare.
        QCOMPARE(
            products::stockQuantity(*f.data.db, QStringLiteral("A1"), f.session.workingDate).value_or(-1),
            7.0);
    }

    // "打印标签" from the count list: the label window opens on the selected
    // products, leaving out one deleted since the count started.
    void labelsOfTheSelectedRows()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open(QStringLiteral("管理员"), QStringLiteral("新增单据，数据总览，库存盘点")));
        f.session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        stockcount::TFormStockCount w(*f.ctx);
        w.load();
        w.show();
        w.startCount();
        // With no class chosen, the count lists both products.
        QCOMPARE(w.grid()->view()->model()->rowCount(), 2);

        // Printing labels with nothing selected only shows a message.
        w.printLabels();
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("请先在列表中选中要打印标签的货品"));

        // Registers a handler for the next modal window before printLabels() opens it. The handler
        // reads each label's LabelSerial and closes the window, so printLabels() returns. The
        // serials are sorted so the result does not depend on selection order.
        auto labelled = [&] {
            QStringList serials;
            th::testing::onNextModal([&](QWidget *modal) {
                if (auto *labels = qobject_cast<TFormLabels *>(modal)) {
                    const RowSet rows = labels->labels();
                    for (int i = 0; i < rows.size(); ++i)
                        serials << rows.value(i, QStringLiteral("LabelSerial")).toString();
                }
                modal->close();
            });
            w.grid()->view()->selectAll();
            w.printLabels();
            serials.sort();
            return serials;
        };
        QCOMPARE(labelled(), (QStringList{QStringLiteral("A1"), QStringLiteral("A12")}));

        Query q(*f.data.db);
        // exec() returns the number of rows affected, so exactly one product must be deleted.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Product WHERE ProductSerial = 'A12'")) == 1);
        w.typeCount(0, QStringLiteral("1")); // any entry reloads the list
        QCOMPARE(labelled(), QStringList{QStringLiteral("A1")});
    }

    void writeOffInTheBillEditor()
    {
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        // The staged folder holds the banner pictures of the partner bills.
        f.session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        // The stock module's pages, on its card page.
        TFormMain main(*f.ctx);
        // Stands in for the navigator window. It puts the session in the stock module and reports
        // success, so applyModule() can arrange the pages without any dialog.
        main.showNavigator = [&] {
            f.session.module = modules::kStore;
            return true;
        };
        QVERIFY(main.applyModule());
        // The stock page is made current before the editor opens; the last check below depends on
        // this.
        main.pages()->setCurrentIndex(TFormMain::PageStock);
        goods::TFormBuySell editor(*f.ctx);
        // The bill kind must be set before load(), which lays the editor out for that kind.
        editor.kind = QStringLiteral("报损报溢单");
        QVERIFY(editor.load());
        editor.show();
        // None of them heads a write-off.
        const QImage banner = editor.findChild<QLabel *>(QStringLiteral("ImageHeader"))->pixmap().toImage();
        QVERIFY(!banner.isNull());
        for (const char *picture : {"NewBuy.bmp", "NewBuyBack.bmp", "NewSell.bmp", "NewSellBack.bmp"}) {
            const QImage shipped(QStringLiteral(TH_STAGE_DIR "/Res/") + QLatin1String(picture));
            QVERIFY2(!shipped.isNull(), picture);
            // Each shipped picture is converted to the banner's format first, so the comparison is
            // made on pixels rather than failing on a format difference.
            QVERIFY2(banner != shipped.convertToFormat(banner.format()), picture);
        }
        // A write-off has no partner. Its reason box shows instead, with these five reasons in
        // this order.
        QVERIFY(!editor.findChild<QComboBox *>(QStringLiteral("ComboPartner"))->isVisible());
        auto *reason = editor.findChild<QComboBox *>(QStringLiteral("ComboReason"));
        QVERIFY(reason->isVisible());
        QStringList reasons;
        for (int i = 0; i < reason->count(); ++i)
            reasons << reason->itemText(i);
        QCOMPARE(reasons, (QStringList{QStringLiteral("破损"), QStringLiteral("过期"), QStringLiteral("丢失"),
                                       QStringLiteral("赠送"), QStringLiteral("盘点差错")}));
        QVERIFY(editor.findChild<QLineEdit *>(QStringLiteral("EditSerial"))
                    ->text()
                    .startsWith(QStringLiteral("BS")));

        auto *serial = editor.findChild<QLineEdit *>(QStringLiteral("EditLineSerial"));
        serial->setText(QStringLiteral("A1"));
        // Tab leaves the serial field, which fills in A1's price of 2. A quantity of −2 gives a
        // line sum of 4, since the line sum is shown without the sign.
        QTest::keyClick(serial, Qt::Key_Tab);
        auto *quantity = editor.findChild<QLineEdit *>(QStringLiteral("EditLineNumber"));
        quantity->setText(QStringLiteral("-2"));
        QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("EditLinePrice"))->text(), QStringLiteral("2"));
        QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("EditLineSum"))->text(), QStringLiteral("4"));
        editor.addLine();
        // The bill's total is its signed value: a loss is negative.
        QCOMPARE(editor.findChild<FooterGrid *>()->footer(6), QStringLiteral("-4"));
        // On failure, every message shown is joined into the report.
        editor.saveBill();
        QVERIFY2(f.prompt.lastMessage() == QStringLiteral("单据新增成功"),
                 qPrintable(f.prompt.messages().join('|')));
        Query q(*f.data.db);
        // No reason was picked, so the stored line remark is the first reason, 破损.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT StoreRemark FROM Store JOIN Bill ON BillIndex = StoreBill WHERE "
                                    "BillKind = '报损报溢单'"))
                .toString(),
            QStringLiteral("破损"));
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT BillSum FROM Bill WHERE BillKind = '报损报溢单'")).toDouble(),
            -4.0);
        // The stock date is far in the future, so the bill counts whatever its own date. 5 − 2
        // leaves 3.
        QCOMPARE(products::stockQuantity(*f.data.db, QStringLiteral("A1"), QDate(2099, 1, 1)).value_or(-1),
                 3.0);
        // The stock page stays on screen, not the goods-bill page the stock module hides.
        QCOMPARE(main.pages()->currentIndex(), int(TFormMain::PageStock));
    }
};

QTEST_MAIN(TestStockWindows)
#include "tst_stockwindows.moc"
