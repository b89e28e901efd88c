// The "数据导入" window: the stock list exported and imported into an empty set
// gives the same products, prices and stock; every template imports back as it
// is; refused rows are saved, corrected and imported again; the mapping and
// skip/update choices change the preview.
#include "core/dataimport/sheetfile.h"
#include "core/products/productservice.h"
#include "report/sheetwriter.h"
#include "ui/maintenance/tformimport.h"
#include "ui/products/stocklistpage.h"
#include "ui/shared/gridexport.h"
#include "ui/support/cardsuifixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace th;
using namespace th::dataimport;
using cardstest::UiBook;

namespace {

// Each planned row becomes one line, "sheet row, result, then the reason if there is one"; sheet
// row 3 with a bad price gives "3 有误 “进货单价”：…", while a row with an empty reason gets no trailing
// space.
QString planText(const ImportPlan &p)
{
    QStringList out;
    for (const PlannedRow &r : p.rows)
        out << QStringLiteral("%1 %2%3")
                   .arg(r.sheetRow)
                   .arg(resultText(r.result), r.reason.isEmpty() ? QString() : QLatin1Char(' ') + r.reason);
    return out.join(QLatin1Char('\n'));
}

// The stock list as its grid shows it, without the record numbers.
QStringList stockLines(UiBook &b)
{
    // Built fresh on the book's context and reloaded, so the lines reflect the data as it is now,
    // whichever book is passed.
    StockListPage list(*b.ctx);
    list.reload();
    QStringList out;
    const RowSet &rows = list.rows();
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const char *c : {"ProductSerial", "ProductName", "ProductType", "ProductUnit", "ProductPriceIn",
                              "ProductPriceOut", "ProductCount"}) {
            const QVariant v = rows.value(r, QString::fromLatin1(c));
            // Doubles go through amountText, so 18.0 shows as "18" and 0.1234 keeps its four
            // decimals, as the expected strings require.
            cells << (v.typeId() == QMetaType::Double ? amountText(v.toDouble()) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Returns the first column of the first result row as an int; the tests use it for row counts.
int count(UiBook &b, const QString &sql)
{
    Query q(b.db());
    return q.scalar(sql).toInt();
}

} // namespace

// Each slot builds its own UiBook and temporary folder, so no slot depends on another's data or on
// the order they run in.
class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void stockListRoundTrip();
    void templatesImportBack();
    void refusedRowsCorrectedAndImportedAgain();
    void mappingAndMatchChangeThePreview();
};

void TestImportWindow::stockListRoundTrip()
{
    UiBook from;
    QVERIFY(from.ok());
    Query q(from.db());
    // ProductOriginal is the opening stock: 12.5 plus the 100 bought below gives 112.5 for "007";
    // 3 minus the 1 sold gives 2 for "B-2".
    q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("007")},
                                         {"ProductName", QStringLiteral("铜螺母")},
                                         {"ProductType", QStringLiteral("M8")},
                                         {"ProductUnit", QStringLiteral("袋")},
                                         {"ProductOriginal", 12.5},
                                         {"ProductPriceIn", 0.1234},
                                         {"ProductPriceOut", 0.35}});
    q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("B-2")},
                                         {"ProductName", QStringLiteral("扳手, \"大号\"")},
                                         {"ProductType", QStringLiteral("12寸")},
                                         {"ProductOriginal", 3.0},
                                         {"ProductPriceIn", 18.0},
                                         {"ProductPriceOut", 28.5}});
    from.bill(QStringLiteral("采购进货单"), QDate(2026, 3, 1), QStringLiteral("供应商"),
              QStringLiteral("007"), 100, 12);
    from.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 2), QStringLiteral("客户"), QStringLiteral("B-2"),
              1, 28.5);
    const QStringList before = stockLines(from);
    QCOMPARE(before,
             (QStringList{"007|铜螺母|M8|袋|0.1234|0.35|112.5", "B-2|扳手, \"大号\"|12寸||18|28.5|2"}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("商品信息.xlsx"));
    // The first hook answers the save dialog with the temporary path, the second with true; both
    // are cleared right after the export so they do not outlive this test.
    setGridExportHooks([&](const QString &) { return file; }, [](const QString &) { return true; });
    {
        StockListPage list(*from.ctx);
        list.reload();
        list.exportList();
    }
    setGridExportHooks({}, {});
    QVERIFY(QFile::exists(file));

    // A second, empty book: every exported product is new there, so the plan must be 2 new and
    // nothing updated or skipped.
    UiBook to;
    QVERIFY(to.ok());
    TFormImport form(*to.ctx);
    QVERIFY(form.openFile(file));
    QCOMPARE(form.plan().summary(), QStringLiteral("新增 2 条，更新 0 条，跳过 0 条"));
    form.importRows();
    QCOMPARE(to.prompt.lastMessage(), QStringLiteral("导入完成：新增 2 条，更新 0 条，跳过 0 条"));
    QVERIFY(form.changed());
    // The imported list must equal the source's line for line, prices and stock included.
    QCOMPARE(stockLines(to), before);
}

void TestImportWindow::templatesImportBack()
{
    UiBook b;
    QVERIFY(b.ok());
    QTemporaryDir dir;
    TFormImport form(*b.ctx);
    // One summary per kind that allKinds() yields; each template carries two sample rows.
    const QStringList expected{"新增 2 条，更新 0 条，跳过 0 条", "新增 2 条，更新 0 条，跳过 0 条",
                               "新增 2 条，更新 0 条，跳过 0 条", "新增 2 条，更新 0 条，跳过 0 条",
                               "新增 2 条，更新 0 条，跳过 0 条"};
    int i = 0;
    for (Kind k : allKinds()) {
        // The kind is chosen by its item data rather than its position in the box.
        form.kindBox()->setCurrentIndex(form.kindBox()->findData(int(k)));
        QString proposed;
        const QString path = dir.filePath(kindName(k) + QStringLiteral(".xlsx"));
        // Stands in for the save dialog: records the proposed file name for the check below and
        // writes to a fixed path in the temporary folder.
        form.chooseSaveFile = [&](const QString &name) {
            proposed = name;
            return path;
        };
        form.saveTemplate();
        QCOMPARE(proposed, kindTitle(k) + QStringLiteral("导入模板.xlsx"));
        QVERIFY(form.openFile(path));
        QCOMPARE(form.plan().summary(), expected[i++]);
        form.importRows();
    }
    // Only rows past index 1 are counted, so each kind must add exactly its two template rows.
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 2);
    QCOMPARE(count(b, QStringLiteral(
                          "SELECT count(*) FROM Customer WHERE CustomerType = 1 AND CustomerIndex > 1")),
             2);
    QCOMPARE(count(b, QStringLiteral(
                          "SELECT count(*) FROM Customer WHERE CustomerType = 0 AND CustomerIndex > 1")),
             2);
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Account WHERE AccountIndex > 1")), 2);
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Price")), 2);
    // value_or(-1) turns a missing stock figure into a failing comparison; the template rows must
    // leave 100 of A0001 on that date.
    QCOMPARE(products::stockQuantity(b.db(), QStringLiteral("A0001"), QDate(2026, 3, 15)).value_or(-1),
             100.0);
}

void TestImportWindow::refusedRowsCorrectedAndImportedAgain()
{
    UiBook b;
    QVERIFY(b.ok());
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("货品.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The header is sheet row 1, so A1 is row 2 (valid), A2 is row 3 (price "1.2.3" not a number)
    // and A3 is row 4 (empty name).
    f.write(QStringLiteral("编号,名称,规格,进价\r\nA1,扳手,12寸,18\r\nA2,锤子,1kg,1.2.3\r\nA3,,x,1\r\n")
                .toUtf8());
    f.close();

    TFormImport form(*b.ctx);
    QVERIFY(form.openFile(csv));
    QCOMPARE(planText(form.plan()),
             QStringLiteral("2 新增\n3 有误 “进货单价”：“1.2.3”不是有效的数字，请重新输入\n"
                            "4 有误 货品名称不能为空"));
    QCOMPARE(form.summaryLabel()->text(),
             QStringLiteral("预览：新增 1 条，更新 0 条，跳过 0 条，有误 2 条（文字编码 UTF-8）"));
    // The grid shows each row with its result and reason.
    QAbstractItemModel *grid = form.previewGrid()->model();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->index(1, 1).data().toString(), QStringLiteral("有误"));
    QCOMPARE(grid->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // The prompt answers in queue order: declining the first question writes nothing; accepting
    // the second imports only the valid row.
    b.prompt.answers = {false};
    form.importRows();
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 0);
    b.prompt.answers = {true};
    form.importRows();
    // The confirmation is the third prompt from the end of the shown list.
    QCOMPARE(b.prompt.shown.value(b.prompt.shown.size() - 3).text,
             QStringLiteral("有 2 "
                            "行数据有误，不会导入。是否只导入其余正确的行？\n（可以用“保存有误的行”把它们存成"
                            "表格，改正后再导入）"));
    QCOMPARE(b.prompt.lastMessage(), QStringLiteral("导入完成：新增 1 条，更新 0 条，跳过 0 条，有误 2 条"));
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 1);
    // After the write the preview shows the set as it now is.
    QCOMPARE(form.plan().summary(), QStringLiteral("新增 0 条，更新 0 条，跳过 1 条，有误 2 条"));

    const QString refused = dir.filePath(QStringLiteral("有误.xlsx"));
    form.chooseSaveFile = [&](const QString &) { return refused; };
    form.saveRefused();
    SheetTable back;
    // The saved file has a header with an added "错误原因" column, then one row per refused line whose
    // reason names its sheet row, e.g. "第 3 行".
    QVERIFY(readSheetFile(refused, {}, back).ok);
    QCOMPARE(back.rows.size(), 3);
    QCOMPARE(back.rows[0].cells, (QStringList{"编号", "名称", "规格", "进价", "错误原因"}));
    QCOMPARE(back.rows[1].cells, (QStringList{"A2", "锤子", "1kg", "1.2.3",
                                              "第 3 行：“进货单价”：“1.2.3”不是有效的数字，请重新输入"}));

    // Corrected in a spreadsheet program and imported again.
    QVector<QVariantList> fixed{{"A2", "锤子", "1kg", 1.23, back.rows[1].cells[4]},
                                {"A3", "凿子", "x", "1", back.rows[2].cells[4]}};
    QVERIFY(report::writeSheetXlsx(refused, QStringLiteral("有误的行"), back.rows[0].cells, fixed).ok);
    QVERIFY(form.openFile(refused));
    QCOMPARE(form.plan().summary(), QStringLiteral("新增 2 条，更新 0 条，跳过 0 条"));
    form.importRows();
    QCOMPARE(count(b, QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 3);
    Query q(b.db());
    QCOMPARE(
        q.scalar(QStringLiteral("SELECT ProductPriceIn FROM Product WHERE ProductSerial = 'A2'")).toDouble(),
        1.23);
}

void TestImportWindow::mappingAndMatchChangeThePreview()
{
    UiBook b;
    QVERIFY(b.ok());
    // A1 already exists, so its row is matched; the CSV uses semicolons and bare line feeds.
    b.product(QStringLiteral("A1"), QStringLiteral("扳手"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("货品.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        QStringLiteral("编号;名称;规格;售价;条码\nA1;扳手;标准;9;690001\nA2;锤子;1kg;5;690002\n").toUtf8());
    f.close();
    TFormImport form(*b.ctx);
    QVERIFY(form.openFile(csv));
    QCOMPARE(planText(form.plan()), QStringLiteral("2 跳过\n3 新增"));
    // Index 1 switches matching from skip to update: row 2 now updates the existing product.
    form.matchBox()->setCurrentIndex(1); // 更新
    QCOMPARE(planText(form.plan()), QStringLiteral("2 更新\n3 新增"));

    // The bar codes become the numbers: the first row no longer matches.
    QComboBox *serial = form.columnBox(QStringLiteral("ProductSerial"));
    QCOMPARE(serial->currentText(), QStringLiteral("A 列  编号"));
    // Item data 4 is the fifth column, 条码; with bar codes as numbers, 690001 matches no product
    // and both rows become new.
    serial->setCurrentIndex(serial->findData(4));
    QCOMPARE(planText(form.plan()), QStringLiteral("2 新增\n3 新增"));
    QCOMPARE(form.plan().rows[0].values[0], QStringLiteral("690001"));
    // A required field left without a column: the reason instead of a preview.
    serial->setCurrentIndex(0);
    QVERIFY(form.plan().rows.isEmpty());
    QCOMPARE(form.summaryLabel()->text(),
             QStringLiteral(
                 "<span style='color:red'>表格中找不到“货品编号”列，请检查标题行或指定对应的列</span>"));
}

// The test class is declared in this file, so its meta-object code comes from the moc file
// included below.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
