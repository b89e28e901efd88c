// Grid export to .xlsx: cell layout read back from the file, value types,
// hidden and moved columns, frozen columns, cancel and unwritable paths.
#include "report/xlsxexport.h"
#include "ui/shared/gridexport.h"

#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>

using namespace th;

namespace {

struct Cell {
    QString type; // "s" shared string, "n" number, "b" boolean, "str"/"inlineStr"
    QString value;
};

QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Cell reference ("A1") → value, with shared strings resolved.
QMap<QString, Cell> readSheet(const QString &xlsx)
{
    QStringList shared;
    QXmlStreamReader ss(unzipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (ss.isStartElement() && ss.name() == QLatin1String("t") && inSi) {
            current += ss.readElementText();
        } else if (ss.isEndElement() && ss.name() == QLatin1String("si")) {
            shared << current;
            inSi = false;
        }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader x(unzipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
            if (type.isEmpty())
                type = QStringLiteral("n");
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            QString v = x.readElementText();
            if (type == QLatin1String("s"))
                v = shared.value(v.toInt());
            cells.insert(ref, Cell{type, v});
        }
    }
    return cells;
}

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
    void shownFiguresExportAsNumbers();

private:
    QStandardItemModel *makeModel(int rows);

    ScriptedPrompt m_prompt;
    Database *m_db = nullptr;
    Session *m_session = nullptr;
    AppContext *m_ctx = nullptr;
    QTemporaryDir *m_dir = nullptr;
    QString m_chosen;
    QStringList m_opened;
    bool m_openResult = true;
};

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
    const QVariant values[2][6] = {{QStringLiteral("001"), QStringLiteral("铜芯电线"),
                                    QStringLiteral("hidden"), QStringLiteral("2025-03-07"),
                                    QStringLiteral("2025-03-07 08:09:10"), 12.5},
                                   {QStringLiteral("A-2"), QString(), QStringLiteral("hidden"),
                                    QDateTime(QDate(2025, 3, 8), QTime(0, 0)),
                                    QDateTime(QDate(2025, 3, 8), QTime(17, 5, 1)), qint64(-3)}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 6; ++c) {
            auto *item = new QStandardItem;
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
    view.setProperty("frozenColumns", 2);
    exportGrid(*m_ctx, &view, QStringLiteral("货品/列表"));
    QCOMPARE(m_opened, QStringList{m_chosen});
    QVERIFY(m_prompt.shown.isEmpty());
    QCOMPARE(view.property("frozenColumns").toInt(), 2);

    const QMap<QString, Cell> cells = readSheet(m_chosen);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, today());
    for (const QString &ref : cells.keys())
        QVERIFY2(!QRegularExpression(QStringLiteral("^[A-Z]+2$")).match(ref).hasMatch(), qPrintable(ref));
    const QStringList titles = {QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                                QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("录入时间")};
    for (int c = 0; c < titles.size(); ++c) {
        const Cell cell = cells.value(QString(QChar('A' + c)) + QStringLiteral("3"));
        QCOMPARE(cell.type, QStringLiteral("s"));
        QCOMPARE(cell.value, titles[c]);
    }
    QVERIFY(!cells.contains(QStringLiteral("F3")));
    // Row 4: text kept as text (leading zeros too), number as number, dates formatted.
    QCOMPARE(cells.value(QStringLiteral("A4")).type, QStringLiteral("s"));
    QCOMPARE(cells.value(QStringLiteral("A4")).value, QStringLiteral("001"));
    QCOMPARE(cells.value(QStringLiteral("B4")).value, QStringLiteral("铜芯电线"));
    QCOMPARE(cells.value(QStringLiteral("C4")).type, QStringLiteral("n"));
    QCOMPARE(cells.value(QStringLiteral("C4")).value.toDouble(), 12.5);
    QCOMPARE(cells.value(QStringLiteral("D4")).value, QStringLiteral("2025.03.07"));
    QCOMPARE(cells.value(QStringLiteral("E4")).value, QStringLiteral("2025.03.07 08.09.10"));
    // Row 5: empty text leaves the cell empty; midnight shows the date alone.
    QVERIFY(!cells.contains(QStringLiteral("B5")));
    QCOMPARE(cells.value(QStringLiteral("C5")).value.toDouble(), -3.0);
    QCOMPARE(cells.value(QStringLiteral("D5")).value, QStringLiteral("2025.03.08"));
    QCOMPARE(cells.value(QStringLiteral("E5")).value, QStringLiteral("2025.03.08 17.05.01"));
    QVERIFY(!cells.contains(QStringLiteral("A6")));
}

void TestGridExport::emptyGridGivesDateAndTitles()
{
    QTableView view;
    view.setModel(makeModel(0));
    m_openResult = false;
    exportGrid(*m_ctx, &view);
    const QMap<QString, Cell> cells = readSheet(m_chosen);
    QCOMPARE(cells.size(), 1 + 6);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, today());
    QCOMPARE(cells.value(QStringLiteral("F3")).value, QStringLiteral("数量"));
    // No program to open it: the user learns where the file is.
    QCOMPARE(m_prompt.messages().size(), 1);
    QVERIFY2(m_prompt.lastMessage().contains(QDir::toNativeSeparators(m_chosen)),
             qPrintable(m_prompt.lastMessage()));
}

void TestGridExport::cancelAndUnwritablePath()
{
    QTableView view;
    view.setModel(makeModel(1));
    m_chosen.clear();
    exportGrid(*m_ctx, &view);
    QVERIFY(m_prompt.shown.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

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
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("adir.xlsx")));
    exportGrid(*m_ctx, &view);
    QCOMPARE(m_prompt.messages().size(), 1);
    QVERIFY(QFileInfo(m_chosen).isDir());
}

void TestGridExport::cellTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(QStringLiteral("佳和超市")) << int(report::XlsxCell::Text)
                          << QStringLiteral("佳和超市");
    QTest::newRow("digits as text") << QVariant(QStringLiteral("0571")) << int(report::XlsxCell::Text)
                                    << QStringLiteral("0571");
    QTest::newRow("empty text") << QVariant(QString()) << int(report::XlsxCell::Empty) << QString();
    QTest::newRow("null") << QVariant() << int(report::XlsxCell::Empty) << QString();
    QTest::newRow("iso date") << QVariant(QStringLiteral("2006-06-13")) << int(report::XlsxCell::Text)
                              << QStringLiteral("2006.06.13");
    QTest::newRow("iso date-time") << QVariant(QStringLiteral("2006-06-13 14:05"))
                                   << int(report::XlsxCell::Text) << QStringLiteral("2006.06.13 14.05.00");
    QTest::newRow("not a date") << QVariant(QStringLiteral("2006-13-45")) << int(report::XlsxCell::Text)
                                << QStringLiteral("2006-13-45");
    QTest::newRow("QDate") << QVariant(QDate(2006, 6, 13)) << int(report::XlsxCell::Text)
                           << QStringLiteral("2006.06.13");
    QTest::newRow("midnight") << QVariant(QDateTime(QDate(2006, 6, 13), QTime(0, 0)))
                              << int(report::XlsxCell::Text) << QStringLiteral("2006.06.13");
    QTest::newRow("number") << QVariant(3.25) << int(report::XlsxCell::Number) << QString();
    QTest::newRow("boolean") << QVariant(true) << int(report::XlsxCell::Boolean) << QString();
}

void TestGridExport::cellTypes()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, text);
    const report::XlsxCell cell = report::xlsxCellFor(value);
    QCOMPARE(int(cell.type), type);
    QCOMPARE(cell.text, text);
    if (cell.type == report::XlsxCell::Number)
        QCOMPARE(cell.number, value.toDouble());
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
        if (c == 1 || c == 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m->setItem(0, c, item);
    }
    QTableView view;
    view.setModel(m);
    const mode_t old = ::umask(022);
    exportGrid(*m_ctx, &view);
    ::umask(old);
    const QMap<QString, Cell> cells = readSheet(m_chosen);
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

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
