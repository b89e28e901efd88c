// Grid export to .xlsx: cell layout read back from the file, value types,
// hidden and moved columns, frozen columns, cancel and unwritable paths.
#include "report/xlsxexport.h"
#include "support/xlsxsheet.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/rowsetmodel.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace th;

namespace {

using th::testing::XlsxSheet;
using th::testing::XlsxSheetCell;

// Keeps only the cells of the first sheet for tests that need nothing else.
QMap<QString, XlsxSheetCell> readSheet(const QString &xlsx)
{
    return th::testing::readXlsxSheet(xlsx).cells;
}

// Builds the expected A1 text from the clock at check time, in the same year-month-day form the
// export writes.
QString today()
{
    return QStringLiteral("日期:") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cellLayoutReadBack();
    void emptyGridGivesDateAndTitles();
    void cancelAndUnwritablePath();
    void cellTypes_data();
    void cellTypes();
    void numberFormats_data();
    void numberFormats();
    void sheetNames_data();
    void sheetNames();
    void shownFiguresExportAsNumbers();
    void columnKindDecidesNotAlignment();
    void statusBarSaysWhere();

private:
    // Builds a six-column model whose column 2 (内部) is hidden by the layout test.
    QStandardItemModel *makeModel(int rows);

    // Records every prompt shown, so tests can check the kind, title and text of each.
    ScriptedPrompt m_prompt;
    Database *m_db = nullptr;
    Session *m_session = nullptr;
    AppContext *m_ctx = nullptr;
    QTemporaryDir *m_dir = nullptr;
    // The path the save hook returns. An empty string stands for a cancelled dialog.
    QString m_chosen;
    // Every path handed to the open hook, in order.
    QStringList m_opened;
    // What the open hook reports. false means no program could open the file.
    bool m_openResult = true;
};

// Each test gets its own database, session, context and temporary folder, so files and prompts
// never carry over.
void TestGridExport::init()
{
    m_db = new Database(QStringLiteral("gridexport-test"));
    m_session = new Session;
    m_ctx = new AppContext{*m_db, *m_session, m_prompt};
    m_dir = new QTemporaryDir;
    m_prompt.clear();
    m_opened.clear();
    m_openResult = true;
    m_chosen = m_dir->filePath(QStringLiteral("out.xlsx"));
    // The hooks replace the save dialog with m_chosen and the desktop opener with a recorder.
    setGridExportHooks(
        [this](const QString &proposed) {
            Q_UNUSED(proposed);
            return m_chosen;
        },
        [this](const QString &path) {
            m_opened << path;
            return m_openResult;
        });
}

// Hooks are cleared first so no lambda holding this object outlives the test. The context is
// deleted before the session and database it refers to, and deleting the folder removes the
// written files.
void TestGridExport::cleanup()
{
    setGridExportHooks({}, {});
    delete m_ctx;
    delete m_session;
    delete m_db;
    delete m_dir;
}

QStandardItemModel *TestGridExport::makeModel(int rows)
{
    auto *m = new QStandardItemModel(rows, 6, this);
    m->setHorizontalHeaderLabels({QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                                  QStringLiteral("内部"), QStringLiteral("日期"), QStringLiteral("录入时间"),
                                  QStringLiteral("数量")});
    // Two sample rows, alternated by r % 2. Row 0 carries its dates as text and a double quantity;
    // row 1 carries QDateTime values (one at midnight), an empty name and a qint64 quantity.
    const QVariant values[2][6] = {{QStringLiteral("001"), QStringLiteral("铜芯电线"),
                                    QStringLiteral("hidden"), QStringLiteral("2025-03-07"),
                                    QStringLiteral("2025-03-07 08:09:10"), 12.5},
                                   {QStringLiteral("A-2"), QString(), QStringLiteral("hidden"),
                                    QDateTime(QDate(2025, 3, 8), QTime(0, 0)),
                                    QDateTime(QDate(2025, 3, 8), QTime(17, 5, 1)), qint64(-3)}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 6; ++c) {
            auto *item = new QStandardItem;
            // Values go in as EditRole, so the export sees the raw types rather than display text.
            item->setData(values[r % 2][c], Qt::EditRole);
            m->setItem(r, c, item);
        }
    return m;
}

void TestGridExport::cellLayoutReadBack()
{
    QTableView view;
    view.setModel(makeModel(2));
    view.setColumnHidden(2, true);
    // The user dragged "数量" in front of "日期": the export follows what is shown.
    view.horizontalHeader()->moveSection(5, 3);
    // The frozenColumns property must be the same after the export.
    view.setProperty("frozenColumns", 2);
    exportGrid(*m_ctx, &view, QStringLiteral("货品/列表"));
    QCOMPARE(m_opened, QStringList{m_chosen});
    QVERIFY(m_prompt.shown.isEmpty());
    QCOMPARE(view.property("frozenColumns").toInt(), 2);

    const XlsxSheet sheet = th::testing::readXlsxSheet(m_chosen);
    const QMap<QString, XlsxSheetCell> &cells = sheet.cells;
    // The slash is dropped from the sheet name, and the title row 3 is frozen.
    QCOMPARE(sheet.name, QStringLiteral("货品列表"));
    QCOMPARE(sheet.frozenRows, 3);
    // The filter spans the five shown columns (A to E) from the title row through two data rows.
    QCOMPARE(sheet.filter, QStringLiteral("A3:E5"));
    QCOMPARE(cells.value(QStringLiteral("A1")).value, today());
    for (const QString &ref : cells.keys())
        QVERIFY2(!QRegularExpression(QStringLiteral("^[A-Z]+2$")).match(ref).hasMatch(), qPrintable(ref));
    const QStringList titles = {QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                                QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("录入时间")};
    for (int c = 0; c < titles.size(); ++c) {
        const XlsxSheetCell cell = cells.value(QString(QChar('A' + c)) + QStringLiteral("3"));
        QCOMPARE(cell.type, QStringLiteral("s"));
        QCOMPARE(cell.value, titles[c]);
        QVERIFY(cell.bold);
    }
    QVERIFY(!cells.contains(QStringLiteral("F3")));
    // Row 4: text kept as text (leading zeros too), number as number, dates formatted.
    QCOMPARE(cells.value(QStringLiteral("A4")).type, QStringLiteral("s"));
    QCOMPARE(cells.value(QStringLiteral("A4")).value, QStringLiteral("001"));
    QCOMPARE(cells.value(QStringLiteral("B4")).value, QStringLiteral("铜芯电线"));
    QCOMPARE(cells.value(QStringLiteral("C4")).type, QStringLiteral("n"));
    QCOMPARE(cells.value(QStringLiteral("C4")).value.toDouble(), 12.5);
    // Dates are real dates (serial days), shown as the users know them.
    QCOMPARE(cells.value(QStringLiteral("D4")).type, QStringLiteral("n"));
    QCOMPARE(XlsxSheet::day(cells.value(QStringLiteral("D4"))), QDate(2025, 3, 7));
    QCOMPARE(cells.value(QStringLiteral("D4")).format, QStringLiteral("yyyy.mm.dd"));
    QCOMPARE(XlsxSheet::day(cells.value(QStringLiteral("E4"))), QDate(2025, 3, 7));
    // The fraction of the date serial times 86400 gives seconds into the day: 8 h 9 m 10 s =
    // 29350.
    QCOMPARE(qRound(std::fmod(cells.value(QStringLiteral("E4")).value.toDouble(), 1.0) * 86400),
             8 * 3600 + 9 * 60 + 10);
    QCOMPARE(cells.value(QStringLiteral("E4")).format, QStringLiteral("yyyy.mm.dd hh.mm.ss"));
    // Row 5: empty text leaves the cell empty; midnight shows the date alone.
    QVERIFY(!cells.contains(QStringLiteral("B5")));
    QCOMPARE(cells.value(QStringLiteral("C5")).value.toDouble(), -3.0);
    QCOMPARE(XlsxSheet::day(cells.value(QStringLiteral("D5"))), QDate(2025, 3, 8));
    QCOMPARE(cells.value(QStringLiteral("D5")).format, QStringLiteral("yyyy.mm.dd"));
    QCOMPARE(cells.value(QStringLiteral("E5")).format, QStringLiteral("yyyy.mm.dd hh.mm.ss"));
    // The date-times column is wide enough for "2025.03.08 17.05.01".
    QVERIFY2(sheet.widths.value(4) >= 19, qPrintable(QString::number(sheet.widths.value(4))));
    QVERIFY(!cells.contains(QStringLiteral("A6")));
}

void TestGridExport::emptyGridGivesDateAndTitles()
{
    QTableView view;
    view.setModel(makeModel(0));
    // The open hook reports failure, so the question prompt about the folder must appear.
    m_openResult = false;
    exportGrid(*m_ctx, &view);
    const QMap<QString, XlsxSheetCell> cells = readSheet(m_chosen);
    // The sheet holds one date cell plus six titles, and no data rows.
    QCOMPARE(cells.size(), 1 + 6);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, today());
    QCOMPARE(cells.value(QStringLiteral("F3")).value, QStringLiteral("数量"));
    // No program to open it: the user learns where the file is and may open its folder.
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown.first().kind, QStringLiteral("question"));
    QCOMPARE(m_prompt.shown.first().text,
             QStringLiteral("表格已保存到“%1”，本机没有能打开它的电子表格程序。\n要打开所在文件夹吗？")
                 .arg(QDir::toNativeSeparators(m_chosen)));
}

void TestGridExport::cancelAndUnwritablePath()
{
    QTableView view;
    view.setModel(makeModel(1));
    // An empty chosen path acts as cancel: no prompt, no open and no file left, hidden temporary
    // files included.
    m_chosen.clear();
    exportGrid(*m_ctx, &view);
    QVERIFY(m_prompt.shown.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A path under missing folders cannot be written. Exactly one message starts with the path,
    // the property is kept and the override cursor is restored.
    m_chosen = m_dir->filePath(QStringLiteral("missing/folder/out.xlsx"));
    view.setProperty("frozenColumns", 1);
    exportGrid(*m_ctx, &view);
    QCOMPARE(m_prompt.messages().size(), 1);
    QVERIFY2(m_prompt.lastMessage().startsWith(QStringLiteral("无法写入文件“%1”").arg(m_chosen)),
             qPrintable(m_prompt.lastMessage()));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(view.property("frozenColumns").toInt(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // A file of that name that is a folder: refused, the folder stays.
    m_prompt.clear();
    m_chosen = m_dir->filePath(QStringLiteral("adir.xlsx"));
    // A folder with the target's name must be refused with one message and left in place as a
    // folder.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("adir.xlsx")));
    exportGrid(*m_ctx, &view);
    QCOMPARE(m_prompt.messages().size(), 1);
    QVERIFY(QFileInfo(m_chosen).isDir());
}

void TestGridExport::cellTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QDateTime>("when");
    const int unknown = int(ValueKind::Unknown);
    const int text = int(report::XlsxCell::Text);
    const int number = int(report::XlsxCell::Number);
    const int date = int(report::XlsxCell::Date);
    const int empty = int(report::XlsxCell::Empty);
    // Each row gives a raw value, a column kind, the expected cell type and the expected text,
    // number or date-time; unused fields stay 0.0 or null.
    QTest::newRow("text") << QVariant(QStringLiteral("佳和超市")) << unknown << text
                          << QStringLiteral("佳和超市") << 0.0 << QDateTime();
    // Digits with a leading zero stay text when the column kind is unknown, so the zero survives.
    QTest::newRow("digits stay text") << QVariant(QStringLiteral("0571")) << unknown << text
                                      << QStringLiteral("0571") << 0.0 << QDateTime();
    // A Text column keeps even a real number as text.
    QTest::newRow("number in a text column")
        << QVariant(12.5) << int(ValueKind::Text) << text << QStringLiteral("12.5") << 0.0 << QDateTime();
    QTest::newRow("date-like bill number") << QVariant(QStringLiteral("2006-06-13")) << int(ValueKind::Text)
                                           << text << QStringLiteral("2006-06-13") << 0.0 << QDateTime();
    // In an Amount column the grouping comma is removed, so "1,234.50" becomes 1234.5; " -3 " is
    // trimmed to -3.
    QTest::newRow("shown amount") << QVariant(QStringLiteral("1,234.50")) << int(ValueKind::Amount) << number
                                  << QString() << 1234.5 << QDateTime();
    QTest::newRow("negative quantity") << QVariant(QStringLiteral(" -3 ")) << int(ValueKind::Quantity)
                                       << number << QString() << -3.0 << QDateTime();
    // An amount column cell with no figure, such as a total label, stays text.
    QTest::newRow("no figure in an amount column")
        << QVariant(QStringLiteral("总合计")) << int(ValueKind::Amount) << text << QStringLiteral("总合计")
        << 0.0 << QDateTime();
    QTest::newRow("empty amount") << QVariant(QString()) << int(ValueKind::Amount) << empty << QString()
                                  << 0.0 << QDateTime();
    QTest::newRow("null") << QVariant() << unknown << empty << QString() << 0.0 << QDateTime();
    QTest::newRow("iso date") << QVariant(QStringLiteral("2006-06-13")) << unknown << date << QString() << 0.0
                              << QDateTime(QDate(2006, 6, 13), QTime(0, 0));
    QTest::newRow("iso date-time") << QVariant(QStringLiteral("2006-06-13 14:05")) << int(ValueKind::Date)
                                   << date << QString() << 0.0 << QDateTime(QDate(2006, 6, 13), QTime(14, 5));
    // A date column value with month 13 is not a valid date and stays text.
    QTest::newRow("not a date") << QVariant(QStringLiteral("2006-13-45")) << int(ValueKind::Date) << text
                                << QStringLiteral("2006-13-45") << 0.0 << QDateTime();
    QTest::newRow("QDate") << QVariant(QDate(2006, 6, 13)) << unknown << date << QString() << 0.0
                           << QDateTime(QDate(2006, 6, 13), QTime(0, 0));
    QTest::newRow("number") << QVariant(3.25) << unknown << number << QString() << 3.25 << QDateTime();
    // A boolean becomes a Boolean cell with number 1.0.
    QTest::newRow("boolean") << QVariant(true) << unknown << int(report::XlsxCell::Boolean) << QString()
                             << 1.0 << QDateTime();
}

void TestGridExport::cellTypes()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QDateTime, when);
    // Calls the cell converter directly, so no file is written.
    const report::XlsxCell cell = report::xlsxCellFor(value, ValueKind(kind));
    QCOMPARE(int(cell.type), type);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.number, number);
    QCOMPARE(cell.when, when);
}

void TestGridExport::numberFormats_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("format");
    // Amounts always get at least two places and at most four: 0 gives .00, 3 gives .000, and 9 is
    // capped at .0000.
    QTest::newRow("whole amounts") << int(ValueKind::Amount) << 0 << QStringLiteral("#,##0.00");
    QTest::newRow("unit prices of three places")
        << int(ValueKind::Amount) << 3 << QStringLiteral("#,##0.000");
    QTest::newRow("more than four places") << int(ValueKind::Amount) << 9 << QStringLiteral("#,##0.0000");
    // Quantities show exactly the places asked for, and the Integer kind gets plain "0" with no
    // grouping.
    QTest::newRow("whole quantities") << int(ValueKind::Quantity) << 0 << QStringLiteral("#,##0");
    QTest::newRow("half quantities") << int(ValueKind::Quantity) << 1 << QStringLiteral("#,##0.0");
    QTest::newRow("record numbers") << int(ValueKind::Integer) << 0 << QStringLiteral("0");
}

void TestGridExport::numberFormats()
{
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QString, format);
    QCOMPARE(report::xlsxNumberFormat(ValueKind(kind), decimals), format);
}

void TestGridExport::sheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("report") << QStringLiteral("货品单据报表") << QStringLiteral("货品单据报表");
    // Every bracket, slash, colon, star, question mark and backslash is removed.
    QTest::newRow("forbidden characters") << QStringLiteral("[报价]/单:*?\\") << QStringLiteral("报价单");
    QTest::newRow("quotes at the ends") << QStringLiteral("'客户'") << QStringLiteral("客户");
    // When nothing is left, the name falls back to Sheet1; forty copies of one character are cut
    // to 31.
    QTest::newRow("nothing left") << QStringLiteral("??") << QStringLiteral("Sheet1");
    QTest::newRow("too long") << QString(40, QChar(0x8d26)) << QString(31, QChar(0x8d26));
}

void TestGridExport::sheetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QCOMPARE(report::xlsxSheetName(name), sheet);
}

// Grids like the stock list show their figures as right-aligned text: they reach
// the sheet as numbers (so that a SUM works), left-aligned digits stay text, and
// the file gets the user's usual permissions.
void TestGridExport::shownFiguresExportAsNumbers()
{
    auto *m = new QStandardItemModel(1, 4, this);
    m->setHorizontalHeaderLabels({QStringLiteral("货品编号"), QStringLiteral("库存数量"),
                                  QStringLiteral("库存金额"), QStringLiteral("备注")});
    const QStringList texts = {QStringLiteral("0012"), QStringLiteral("-3.5"), QStringLiteral("1234567.891"),
                               QStringLiteral("12")};
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QStandardItem(texts[c]);
        // Only columns 1 and 2 are right-aligned; "12" in column 3 keeps the default alignment and
        // must stay text.
        if (c == 1 || c == 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m->setItem(0, c, item);
    }
    QTableView view;
    view.setModel(m);
    // The umask is fixed at 022 for the export, so the read-permission check does not depend on
    // the runner's own mask.
    const mode_t old = ::umask(022);
    exportGrid(*m_ctx, &view);
    ::umask(old);
    const QMap<QString, XlsxSheetCell> cells = readSheet(m_chosen);
    QCOMPARE(cells.value(QStringLiteral("A4")).type, QStringLiteral("s"));
    QCOMPARE(cells.value(QStringLiteral("A4")).value, QStringLiteral("0012"));
    QCOMPARE(cells.value(QStringLiteral("B4")).type, QStringLiteral("n"));
    QCOMPARE(cells.value(QStringLiteral("B4")).value.toDouble(), -3.5);
    QCOMPARE(cells.value(QStringLiteral("C4")).type, QStringLiteral("n"));
    QCOMPARE(cells.value(QStringLiteral("C4")).value.toDouble(), 1234567.891);
    QCOMPARE(cells.value(QStringLiteral("D4")).type, QStringLiteral("s"));
    QCOMPARE(QFile(m_chosen).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadGroup | QFile::ReadOther);
}

// Report grids centre every cell: what a column holds decides how it lands, so
// that amounts sum, dates sort as dates and bill numbers keep their zeros.
void TestGridExport::columnKindDecidesNotAlignment()
{
    // A RowSet with two rows. BillRemark and Extra hold digit strings, and every column is
    // centred, so alignment cannot decide the cell type.
    RowSet rows;
    rows.columns = {QStringLiteral("BillSerial"), QStringLiteral("BillCreateTime"),
                    QStringLiteral("BillSum"),    QStringLiteral("StoreNumber"),
                    QStringLiteral("BillRemark"), QStringLiteral("Extra")};
    rows.rows = {{QStringLiteral("0012"), QStringLiteral("2026-09-01"), 139140.5, 2.5, QStringLiteral("12"),
                  QStringLiteral("7")},
                 {QStringLiteral("JH2609010001"), QStringLiteral("2026-09-02"), -40.25, -1.0, QString(),
                  QStringLiteral("8")}};
    auto *model = new RowSetModel(this);
    QList<GridColumn> columns;
    for (const QString &f : rows.columns)
        columns << GridColumn{f, f, f == QLatin1String("BillSum") || f == QLatin1String("StoreNumber"),
                              Qt::AlignCenter};
    // Extra has no telling name, so its Quantity kind is set on the column; F5 then lands as a
    // number with format #,##0.
    columns.last().kind = ValueKind::Quantity; // said by the column itself
    model->setRows(rows, columns);
    QTableView view;
    view.setModel(model);
    exportGrid(*m_ctx, &view, QStringLiteral("货品单据报表"));
    const XlsxSheet sheet = th::testing::readXlsxSheet(m_chosen);
    const QMap<QString, XlsxSheetCell> &cells = sheet.cells;
    QCOMPARE(sheet.name, QStringLiteral("货品单据报表"));
    QCOMPARE(cells.value(QStringLiteral("A4")).type, QStringLiteral("s"));
    QCOMPARE(cells.value(QStringLiteral("A4")).value, QStringLiteral("0012"));
    QCOMPARE(XlsxSheet::day(cells.value(QStringLiteral("B5"))), QDate(2026, 9, 2));
    QCOMPARE(cells.value(QStringLiteral("B5")).format, QStringLiteral("yyyy.mm.dd"));
    QCOMPARE(cells.value(QStringLiteral("C4")).format, QStringLiteral("#,##0.00"));
    // 139140.5 - 40.25 = 139100.25, and the quantities give 2.5 - 1.0 = 1.5 under the one-place
    // format.
    QCOMPARE(sheet.sum(QLatin1Char('C'), 4), 139100.25);
    QCOMPARE(cells.value(QStringLiteral("D4")).format, QStringLiteral("#,##0.0"));
    QCOMPARE(sheet.sum(QLatin1Char('D'), 4), 1.5);
    QCOMPARE(cells.value(QStringLiteral("E4")).type, QStringLiteral("s"));
    QCOMPARE(cells.value(QStringLiteral("F5")).type, QStringLiteral("n"));
    QCOMPARE(cells.value(QStringLiteral("F5")).format, QStringLiteral("#,##0"));
    // Wide enough for "JH2609010001" and "139,140.50".
    QVERIFY2(sheet.widths.value(0) >= 12, qPrintable(QString::number(sheet.widths.value(0))));
    QVERIFY2(sheet.widths.value(2) >= 10, qPrintable(QString::number(sheet.widths.value(2))));
}

// The main window's status bar names the file even when the desktop opened it.
void TestGridExport::statusBarSaysWhere()
{
    QMainWindow main;
    // Calling statusBar() creates the bar before the export, so the export has a status bar to
    // write to.
    main.statusBar();
    main.show();
    QTableView view;
    view.setModel(makeModel(1));
    exportGrid(*m_ctx, &view, QStringLiteral("商品信息"));
    QCOMPARE(m_opened, QStringList{m_chosen});
    // The open succeeded, so the path is reported only on the status bar, with no prompt.
    QCOMPARE(main.statusBar()->currentMessage(),
             QStringLiteral("已导出到“%1”").arg(QDir::toNativeSeparators(m_chosen)));
    QVERIFY(m_prompt.shown.isEmpty());
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
