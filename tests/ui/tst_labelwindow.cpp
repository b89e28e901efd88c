// The "打印标签" window: the counts in its list, the template, the start cell
// and the copies decide which cells of which sheet get which label, and the
// printed labels scan back to their products' codes.
#include "core/products/labels.h"
#include "support/goodsuifixture.h"
#include "ui/products/tformlabels.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace th;
using th::testing::GoodsUiFixture;

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// Describes a template's grid so that a word's position in the PDF can be turned into a cell
// number; a default Sheet stands for a roll with one label per page.
struct Sheet {
    double columnWidth = 0, rowHeight = 0, top = 0; // mm; 0 column width: one label a page
    int columns = 1;
};

} // namespace

// Registered so that a Sheet can be carried in a test data column.
Q_DECLARE_METATYPE(Sheet)

namespace {

// Where each label's name landed, as "page:cell name", in print order
// (pages in turn, each read top to bottom, left to right).
QStringList cellsOf(const QString &pdf, const Sheet &sheet, const QStringList &names)
{
    // With -bbox and "-" as the output, pdftotext writes every word and its box to standard
    // output, which is read below.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A timeout returns one message line that cannot match any expected list, so the comparison
    // shows why it failed.
    if (!p.waitForFinished(60000))
        return {QStringLiteral("pdftotext did not finish")};
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::pair<int, QString>> found; // (page * 1000 + cell, name)
    // Element 0 holds the text before the first page, so the loop starts at 1 and i is the page
    // number counted from 1.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(page);
    for (int i = 1; i < pages.size(); ++i) {
        for (auto m = word.globalMatch(pages[i]); m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            // Only the label names are placed; prices, codes and other words on the label are
            // ignored.
            if (!names.contains(w.captured(3)))
                continue;
            int cell = 1;
            if (sheet.columnWidth > 0) {
                // Example on the 3×8 sheet: a word at x 400 and y 300 points is at about 141.1 mm
                // and 105.8 mm; 141.1 / 70 gives column 2, and (105.8 − 0.2) / 37.1 gives row 2,
                // so the cell is 2 × 3 + 2 + 1 = 9.
                const int column = int(w.captured(1).toDouble() / kPointsPerMm / sheet.columnWidth);
                const int row = int((w.captured(2).toDouble() / kPointsPerMm - sheet.top) / sheet.rowHeight);
                cell = row * sheet.columns + column + 1;
            }
            // Packing page and cell into one key sorts by page, then by cell, as long as a sheet
            // holds fewer than 1000 cells, as the 24- and 40-cell sheets do.
            found << std::make_pair(i * 1000 + cell, w.captured(3));
        }
    }
    // The stable sort keeps text order among words that fall in the same cell.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &[at, name] : found)
        out << QStringLiteral("%1:%2 %3").arg(at / 1000).arg(at % 1000).arg(name);
    return out;
}

// The codes zbarimg reads on each page, "page:TYPE:code", sorted.
QStringList scanned(const QString &pdf, const QString &folder)
{
    QProcess render;
    // Each page is rendered as a 200 dpi grayscale PNG named with the prefix "p" in the folder;
    // the name order of those files is taken as the page order.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), pdf, QDir(folder).filePath(QStringLiteral("p"))});
    if (!render.waitForFinished(60000))
        return {};
    QStringList out;
    const QStringList files = QDir(folder).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
        QProcess scan;
        // With --quiet, zbarimg prints only one "TYPE:data" line per code it finds in the image.
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QDir(folder).filePath(files[i])});
        if (!scan.waitForFinished(60000))
            return {};
        for (const QString &code :
             QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << QStringLiteral("%1:%2").arg(i + 1).arg(code);
    }
    // Sorting before removing duplicates makes the result independent of scan order, and a code
    // printed on several labels of one page appears once; that is why two spanner labels on page 1
    // give a single "1:CODE-128:A12".
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every row
// starts from a fresh fixture.
class TestLabelWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sheetsFromTheWindow_data();
    void sheetsFromTheWindow();
    void billLabelsOnePerUnitAndEditable();
    void nothingToPrint();

private:
    GoodsUiFixture *m_f = nullptr;
    // Holds the last report the preview interceptor received; cleanup clears it so one row never
    // sees the pages of the one before.
    report::PreviewedReport m_last;
};

void TestLabelWindow::init()
{
    m_f = new GoodsUiFixture;
    QVERIFY(m_f->open());
    // The staged program folder holds the shipped label templates.
    m_f->session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
    Query q(*m_f->data.db);
    // Only A1 gets a barcode, so its labels scan as EAN-13 while A12 scans as CODE-128 of its
    // serial; exactly one row must be updated.
    QCOMPARE(q.exec(QStringLiteral("UPDATE Product SET ProductBarcode = ? WHERE ProductIndex = ?"),
                    {QStringLiteral("6901234567892"), m_f->data.productA1}),
             1);
    // Previews are captured here rather than shown, so a click on ButtonPreview returns at once
    // with its report in m_last.
    report::setPreviewInterceptor([this](const report::PreviewedReport &r) { m_last = r; });
}

void TestLabelWindow::cleanup()
{
    // The interceptor is cleared before the fixture is deleted, so nothing keeps writing into this
    // test object after it finishes.
    report::setPreviewInterceptor({});
    delete m_f;
    m_f = nullptr;
    m_last = {};
}

void TestLabelWindow::sheetsFromTheWindow_data()
{
    QTest::addColumn<QString>("layout"); // the template's title as the box shows it
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("screws"); // count typed in the list for A1 (螺丝)
    QTest::addColumn<int>("spanners");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("codes");
    // The cell sizes fill an A4 page: 3 × 70 and 4 × 52.5 are 210 mm across, 8 × 37.1 + 0.2 and 10
    // × 29.7 are 297 mm down.
    const Sheet a4x24{70, 37.1, 0.2, 3}, a4x40{52.5, 29.7, 0, 4}, roll{};
    QTest::addColumn<Sheet>("sheet");
    // With two copies, each label is repeated in the cells that follow it: the screw takes cells 5
    // and 6, the spanner 7 and 8.
    QTest::newRow("3×8 from cell 5, two copies")
        << "价格标签 A4 3×8" << 5 << 2 << 1 << 1
        << QStringList{"1:5 螺丝", "1:6 螺丝", "1:7 扳手", "1:8 扳手"}
        << QStringList{"1:CODE-128:A12", "1:EAN-13:6901234567892"} << a4x24;
    // Two screws fill cells 23 and 24, the last of the sheet, so the spanner starts the second
    // sheet at cell 1.
    QTest::newRow("3×8 from cell 23 goes on to a second sheet")
        << "价格标签 A4 3×8" << 23 << 1 << 2 << 1 << QStringList{"1:23 螺丝", "1:24 螺丝", "2:1 扳手"}
        << QStringList{"1:EAN-13:6901234567892", "2:CODE-128:A12"} << a4x24;
    // A count of 0 leaves A1 out; three spanners starting in cell 40 take that cell and then cells
    // 1 and 2 of the next sheet.
    QTest::newRow("4×10 from the last cell, one product left out")
        << "价格标签 A4 4×10" << 40 << 1 << 0 << 3 << QStringList{"1:40 扳手", "2:1 扳手", "2:2 扳手"}
        << QStringList{"1:CODE-128:A12", "2:CODE-128:A12"} << a4x40;
    // A roll puts one label per page, so three copies of one screw label make three pages.
    QTest::newRow("40×30 roll, three copies")
        << "价格标签 40×30 卷纸" << 1 << 3 << 1 << 0 << QStringList{"1:1 螺丝", "2:1 螺丝", "3:1 螺丝"}
        << QStringList{"1:EAN-13:6901234567892", "2:EAN-13:6901234567892", "3:EAN-13:6901234567892"} << roll;
}

void TestLabelWindow::sheetsFromTheWindow()
{
    QFETCH(QString, layout);
    QFETCH(int, start);
    QFETCH(int, copies);
    QFETCH(int, screws);
    QFETCH(int, spanners);
    QFETCH(QStringList, cells);
    QFETCH(Sheet, sheet);
    Outcome o;
    const RowSet rows = labels::forProducts(*m_f->data.db, {QStringLiteral("A1"), QStringLiteral("A12")}, o);
    QVERIFY(o.ok);
    TFormLabels w(*m_f->ctx, rows);
    QCOMPARE(w.list()->rowCount(), 2);
    // The template is chosen by the title shown in the box; a title that is not found names itself
    // in the failure.
    const int chosen = w.templateBox()->findText(layout);
    QVERIFY2(chosen >= 0, qPrintable(layout));
    w.templateBox()->setCurrentIndex(chosen);
    // A roll has no cells to skip.
    QCOMPARE(w.startBox()->isEnabled(), sheet.columnWidth > 0);
    w.startBox()->setValue(start);
    w.copiesBox()->setValue(copies);
    // Column 5 of each row holds the count spin box; row 0 is A1 and row 1 is A12.
    qobject_cast<QSpinBox *>(w.list()->cellWidget(0, 5))->setValue(screws);
    qobject_cast<QSpinBox *>(w.list()->cellWidget(1, 5))->setValue(spanners);

    w.findChild<QPushButton *>(QStringLiteral("ButtonPreview"))->click();
    QCOMPARE(m_f->prompt.messages(), QStringList());
    // The preview's page count must equal the page of the last expected cell.
    QCOMPARE(m_last.pages, cells.last().section(QLatin1Char(':'), 0, 0).toInt());

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("labels.pdf"));
    // The same request is printed to a PDF so that positions and barcodes can be read back from
    // the file.
    QVERIFY(report::printLabels(w.request(), report::Output::Pdf, pdf).ok);
    QCOMPARE(cellsOf(pdf, sheet, {QStringLiteral("螺丝"), QStringLiteral("扳手")}), cells);
    QTEST(scanned(pdf, out.path()), "codes");
}

// From a purchase bill: one label per unit received (a part unit is one
// label), at the supplier's price where it has one; the counts can be changed.
void TestLabelWindow::billLabelsOnePerUnitAndEditable()
{
    Query q(*m_f->data.db);
    const qint64 bill = q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("采购进货单")},
                                                          {"BillSerial", QStringLiteral("JH25030701")},
                                                          {"BillCreateTime", QStringLiteral("2025-03-07")},
                                                          {"BillUser", QStringLiteral("供应商乙")}});
    QVERIFY(bill > 0);
    // The received counts are 2 and 1.5; the part unit is rounded up, so each product starts with
    // two labels.
    for (const auto &[serial, name, number] :
         {std::tuple{QStringLiteral("A1"), QStringLiteral("螺丝"), 2.0},
          std::tuple{QStringLiteral("A12"), QStringLiteral("扳手"), 1.5}})
        QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                                   {"StoreSerial", serial},
                                                   {"StoreName", name},
                                                   {"StoreNumber", number},
                                                   {"StorePrice", 1.0}}) > 0);
    // This supplier price for A12 is what its row shows instead of the product's own price.
    QVERIFY(q.insert(QStringLiteral("Price"), {{"PriceProduct", m_f->data.productA12},
                                               {"PriceCustomer", m_f->data.supplier},
                                               {"PriceValue", 27.5}}) > 0);
    // What the window showed, read while it is open and checked once it is closed.
    QStringList shown;
    int labelsAfterEdit = 0;
    // The label window runs modally, so it is read and edited from this handler while it is open
    // and closed afterwards whatever window arrives.
    th::testing::onNextModal([&](QWidget *window) {
        if (auto *w = qobject_cast<TFormLabels *>(window)) {
            for (int r = 0; r < w->list()->rowCount(); ++r)
                shown << w->list()->item(r, 1)->text() + QLatin1Char(' ') + w->list()->item(r, 3)->text() +
                             QStringLiteral(" ×") +
                             QString::number(qobject_cast<QSpinBox *>(w->list()->cellWidget(r, 5))->value());
            // Raising the first row to 5 makes 5 + 2 = 7 labels, and the preview clicked next
            // prints that edited count.
            qobject_cast<QSpinBox *>(w->list()->cellWidget(0, 5))->setValue(5);
            labelsAfterEdit = int(w->labels().size());
            w->findChild<QPushButton *>(QStringLiteral("ButtonPreview"))->click();
        }
        window->close();
    });
    // Opens the label window for the bill; the handler registered above runs inside this call.
    printBillLabels(*m_f->ctx, bill, nullptr);
    QCOMPARE(shown, (QStringList{QStringLiteral("螺丝 3 ×2"), QStringLiteral("扳手 27.5 ×2")}));
    QCOMPARE(labelsAfterEdit, 7);
    // Five screw labels show the edit reached the print; two "¥27.50" show the supplier price was
    // printed on both spanner labels.
    QCOMPARE(m_last.text.count(QStringLiteral("螺丝")), 5);
    QCOMPARE(m_last.text.count(QStringLiteral("¥27.50")), 2);
}

// Every count set to 0 leaves nothing to print; no product chosen opens no window.
void TestLabelWindow::nothingToPrint()
{
    Outcome o;
    TFormLabels w(*m_f->ctx, labels::forProducts(*m_f->data.db, {QStringLiteral("A1")}, o));
    // With its only count at 0 the window has nothing to print, so the preview gives a prompt and
    // no pages.
    qobject_cast<QSpinBox *>(w.list()->cellWidget(0, 5))->setValue(0);
    w.findChild<QPushButton *>(QStringLiteral("ButtonPreview"))->click();
    QCOMPARE(m_f->prompt.messages(), QStringList{QStringLiteral("没有要打印的标签")});
    QCOMPARE(m_last.pages, 0);

    // An empty product list gives only the prompt; no modal handler is registered because no
    // window must open.
    printProductLabels(*m_f->ctx, {}, nullptr);
    QCOMPARE(m_f->prompt.lastMessage(), QStringLiteral("请先在列表中选中要打印标签的货品"));
}

QTEST_MAIN(TestLabelWindow)
#include "tst_labelwindow.moc"
