// Reports written from the command line: the same figures as the core functions
// behind the windows, and clear refusals that leave no file and no change behind.
#include "core/cards/cardservice.h"
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goodsreports/goodsreports.h"
#include "core/money/moneyreport.h"
#include "core/products/productservice.h"
#include "core/session/session.h"
#include "core/statements/statements.h"
#include "core/stockreports/stockreports.h"
#include "core/support/cardsfixture.h"
#include "core/users/userstore.h"
#include "support/xlsxsheet.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace th;

namespace {

// The day of single-day reports; the bill of 2026-04-02 falls after it and must not count.
const QDate kDay(2026, 3, 31);

struct Run {
    int code = -1;
    QString err;
};

// Feeds input on stdin and then closes it, so a password prompt reads it once. DISPLAY and
// QT_QPA_PLATFORM are removed so the run cannot reach a desktop. A run still going after two
// minutes returns a default Run with code −1, and a crash also gives −1, so only a normal exit
// yields its own code.
Run runCli(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

struct FullRun {
    int code = -1;
    QByteArray out, err;
};

// The program as a scheduled job runs it: no display, no runtime folder, in `dir`.
FullRun runBare(const QStringList &args, const QString &dir)
{
    // Starts from an empty environment and copies in only the listed variables that are set, so no
    // display or runtime-folder variable reaches the program. stdout and stderr are kept apart for
    // the quiet-run checks.
    QProcess p;
    QProcessEnvironment env;
    for (const char *keep : {"PATH", "HOME", "LANG", "LC_ALL", "TH_STAGE_DIR", "TH_LOG_DIR"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QString::fromLatin1(keep), qEnvironmentVariable(keep));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Hashes the whole file with SHA-256, or returns an empty array if it cannot be opened, so
// refusals can show the set file is unchanged byte for byte.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One CSV line split into fields (quoted fields may hold commas and quotes).
QStringList csvFields(const QString &line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    // Trace of "a,""b""",c: the first quote opens; the comma inside is kept; each doubled quote
    // adds one quote; the lone quote closes; the bare comma ends the field. The result is a,"b"
    // and c.
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no comma after it, so it is pushed here; an empty line therefore yields
    // one empty field.
    out << cur;
    return out;
}

// Splits the file on CRLF and skips empty lines. An unreadable file gives an empty list, which the
// callers check.
QList<QStringList> readCsv(const QString &path)
{
    QFile f(path);
    QList<QStringList> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QString all = QString::fromUtf8(f.readAll());
    for (const QString &l : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << csvFields(l);
    return lines;
}

// The core rows the window shows: the columns the command line writes, as text.
using Expected = std::function<QList<QStringList>(Database &)>;

// Formats a figure the way the CSV writes it: a null or missing value becomes empty, text passes
// through, and any other value goes through amountText as a double.
QString shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.typeId() == QMetaType::QString ? v.toString() : amountText(v.toDouble());
}

// Turns core rows into CSV-shaped lines in the order of keys. The first textColumns keys are taken
// as plain text; the rest are formatted by shown.
QList<QStringList> pick(const RowSet &rows, const QStringList &keys, int textColumns)
{
    QList<QStringList> out;
    for (const QVariantList &r : rows.rows) {
        QStringList line;
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant v = r.value(rows.columnIndex(keys[i]));
            line << (i < textColumns ? v.toString() : shown(v));
        }
        out << line;
    }
    return out;
}

// Returns an admin session with all five rights, the widest view, matching the command-line runs
// that name no user.
Session admin()
{
    Session s;
    s.signIn(kUserAdmin, Rights{true, true, true, true, true}.toRange());
    return s;
}

} // namespace

class TestReportCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameFiguresAsWindows_data();
    void sameFiguresAsWindows();
    void otherFormats_data();
    void otherFormats();
    void spreadsheetSumsLikeCsv_data();
    void spreadsheetSumsLikeCsv();
    void csvByteOrderMark_data();
    void csvByteOrderMark();
    void helpExamplesRunQuietly();
    void refusals_data();
    void refusals();
    void ownerFilterOfUser();
    void versionAndVerbose();

private:
    // One set shared by every test of the class, filled once in initTestCase. ownerFilterOfUser
    // adds a user to it, which the tests running after it also see.
    test::BookFixture m_book;
    // Holds every written report. Most file names come from data tags, so rows do not overwrite
    // one another.
    QTemporaryDir m_out;
    // The set's file path, or its address on a server, passed as --set.
    QString m_set;
};

void TestReportCli::initTestCase()
{
    QVERIFY(m_book.ok());
    // On the server the set is named by its address, as in the master list.
    m_set = m_book.db().isServer() ? m_book.db().path() : m_book.folder() + QStringLiteral("/book.ddb");
    // The data exercises quoting and filters: a product name with a comma and quotes, and a
    // partner name with an apostrophe and quotes that is owned by a named user. One sale is left
    // open, one sale falls after kDay, and one money entry is in February.
    m_book.addProduct(QStringLiteral("P001"), QStringLiteral("台灯"), 10, 20, 5);
    m_book.addProduct(QStringLiteral("P002"), QStringLiteral("插座, \"五孔\""), 2, 8, 3);
    m_book.addPartner(QStringLiteral("老王五金"), 1, 100);
    m_book.addPartner(QStringLiteral("Li's \"Shop\""), 1, 0, {}, QStringLiteral("张伟"));
    m_book.addPartner(QStringLiteral("宏达批发"), 0, 50);
    const qint64 cash = m_book.addAccount(QStringLiteral("现金"), 1000);
    m_book.addAccount(QStringLiteral("工商银行"), 0);
    m_book.addBill(goods::kKindBuy, QDate(2026, 3, 1), QStringLiteral("宏达批发"),
                   {{QStringLiteral("P001"), 20, 400}, {QStringLiteral("P002"), 10, 80}});
    m_book.addBill(goods::kKindSale, QDate(2026, 3, 5), QStringLiteral("老王五金"),
                   {{QStringLiteral("P001"), 25, 500}});
    m_book.addBill(goods::kKindSaleReturn, QDate(2026, 3, 6), QStringLiteral("老王五金"),
                   {{QStringLiteral("P001"), 1, 20}});
    m_book.addBill(goods::kKindSale, QDate(2026, 3, 7), QStringLiteral("Li's \"Shop\""),
                   {{QStringLiteral("P002"), 9, 90}}, QStringLiteral("未结算"), 0, QStringLiteral("张伟"));
    m_book.addBill(goods::kKindSale, QDate(2026, 4, 2), QStringLiteral("老王五金"),
                   {{QStringLiteral("P001"), 1, 20}});
    // All on the cash account: 200 in from the customer and 300 out to the supplier in March, and
    // 45.5 out in February with no partner.
    m_book.addMoney(1, cash, QDate(2026, 3, 10), QStringLiteral("老王五金"), 200);
    m_book.addMoney(0, cash, QDate(2026, 3, 11), QStringLiteral("宏达批发"), -300);
    m_book.addMoney(2, cash, QDate(2026, 2, 11), QString(), -45.5);
}

void TestReportCli::sameFiguresAsWindows_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<QStringList>("knownLine"); // one line checked by hand, empty for none

    const QStringList date{QStringLiteral("--date"), kDay.toString(Qt::ISODate)};
    const QStringList range{QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                            QStringLiteral("2026-03-31")};
    // P001 on kDay: 10 opening + 20 bought − 25 sold + 1 returned = 6, worth 6 × 20 = 120; the
    // April sale falls after kDay. The first four columns are text, the rest formatted figures.
    QTest::newRow("stock") << (QStringList{QStringLiteral("stock")} + date) << Expected([](Database &db) {
        Outcome o;
        return pick(products::stockList(db, kDay, {}, products::ListOrder(0), o),
                    {"ProductSerial", "ProductName", "ProductType", "ProductUnit", "ProductPriceIn",
                     "ProductPriceOut", "ProductCount", "ProductSum"},
                    4);
    }) << QStringList{"P001", "台灯", "型号", "", "20", "0", "6", "120"};
    // P002: 2 + 10 − 9 = 3, equal to its level of 3, so it is listed, while P001's 6 is above 5.
    // The CSV must quote the name's comma and quotes for csvFields to read the known line back.
    QTest::newRow("warning") << (QStringList{QStringLiteral("warning")} + date) << Expected([](Database &db) {
        Outcome o;
        return pick(products::stockWarning(db, kDay, o),
                    {"ProductSerial", "ProductClass", "ProductName", "ProductType", "ProductUnit",
                     "ProductWarnNum", "ProductCount"},
                    5);
    }) << QStringList{"P002", "", "插座, \"五孔\"", "型号", "", "3", "3"};
    // For the customer with opening 100: goods 500 − 20 returned = 480, paid 200, owing 100 + 480
    // − 200 = 380.
    QTest::newRow("customers") << (QStringList{QStringLiteral("partners")} + date)
                               << Expected([](Database &db) {
                                      Outcome o;
                                      return pick(cards::partnerFigures(db, admin(), true, kDay, o),
                                                  {"CustomerName", "GoodsSum", "PaidSum", "OweSum"}, 1);
                                  })
                               << QStringList{"老王五金", "480", "200", "380"};
    // For the supplier with opening 50: goods 400 + 80 = 480, paid 300, owing 50 + 480 − 300 =
    // 230.
    QTest::newRow("suppliers") << (QStringList{QStringLiteral("partners"), QStringLiteral("--type"),
                                               QStringLiteral("supplier")} +
                                   date)
                               << Expected([](Database &db) {
                                      Outcome o;
                                      return pick(cards::partnerFigures(db, admin(), false, kDay, o),
                                                  {"CustomerName", "GoodsSum", "PaidSum", "OweSum"}, 1);
                                  })
                               << QStringList{"宏达批发", "480", "300", "230"};
    // Cash: 1000 + 200 − 300 − 45.5 = 854.5 in all. The month column shows −100, because the
    // February 45.5 lies outside March.
    QTest::newRow("accounts") << (QStringList{QStringLiteral("accounts")} + date)
                              << Expected([](Database &db) {
                                     Outcome o;
                                     return pick(cards::accountFigures(db, admin(), kDay, o),
                                                 {"AccountName", "Balance", "MonthSum"}, 1);
                                 })
                              << QStringList{"现金", "854.5", "-100"};
    // Period reports have no hand-checked line; all 15 grid columns are compared as text.
    QTest::newRow("inout") << (QStringList{QStringLiteral("inout")} + range) << Expected([](Database &db) {
        stockreports::ReportRequest r{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        Outcome o;
        const RowSet rows = stockreports::inOutReport(db, r, o);
        QStringList keys;
        for (int i = 1; i <= 15; ++i)
            keys << QStringLiteral("ReportGrid%1").arg(i);
        return pick(rows, keys, 15);
    }) << QStringList{};
    QTest::newRow("profit") << (QStringList{QStringLiteral("profit")} + range) << Expected([](Database &db) {
        stockreports::ReportRequest r{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        Outcome o;
        const RowSet rows = stockreports::salesProfitReport(db, r, o);
        QStringList keys;
        for (int i = 1; i <= 9; ++i)
            keys << QStringLiteral("ReportGrid%1").arg(i);
        return pick(rows, keys, 9);
    }) << QStringList{};
    // Known line: 500 sold, 20 returned, 200 paid, then 500 − 20 − 200 = 280, opening 100, and 100
    // + 280 = 380.
    QTest::newRow("summary") << (QStringList{QStringLiteral("summary")} + range)
                             << Expected([](Database &db) {
                                    statements::SummaryRequest r;
                                    r.start = QDate(2026, 3, 1);
                                    r.end = QDate(2026, 3, 31);
                                    Outcome o;
                                    return pick(statements::summary(db, admin().customerFilter, r, o),
                                                {"ReportGrid1", "ReportGrid2", "ReportGrid3", "ReportGrid4",
                                                 "ReportGrid5", "ReportGrid6", "ReportGrid7"},
                                                7);
                                })
                             << QStringList{"老王五金", "500", "20", "200", "280", "100", "380"};
    // The bill report with profit columns, for partner type 1 with dates on.
    // billReportFields(true) gives the column list, and every column is formatted.
    QTest::newRow("bills with profit")
        << (QStringList{QStringLiteral("bills"), QStringLiteral("--profit")} + range)
        << Expected([](Database &db) {
               Session s = admin();
               s.partnerType = 1;
               goodsreports::BillCriteria c;
               c.useDates = true;
               c.from = QDate(2026, 3, 1);
               c.to = QDate(2026, 3, 31);
               Outcome o;
               return pick(goodsreports::billReport(db, s, c, goodsreports::BillOrder::Time, true, o),
                           goodsreports::billReportFields(true), 0);
           })
        << QStringList{};
    // The kind named on the command line selects receipts, and the column list comes from the same
    // function the window uses.
    QTest::newRow("receipts") << (QStringList{QStringLiteral("money"), QStringLiteral("--kind"),
                                              QStringLiteral("财务收入单")} +
                                  range)
                              << Expected([](Database &db) {
                                     money::MoneyReportRequest r;
                                     r.criteria.from = QDate(2026, 3, 1);
                                     r.criteria.to = QDate(2026, 3, 31);
                                     r.criteria.kind = money::MoneyCriteria::Receipts;
                                     r.module = modules::kMoney;
                                     Outcome o;
                                     QStringList keys;
                                     for (const auto &c : money::moneyReportColumns())
                                         keys << c.field;
                                     return pick(money::moneyReport(db, r, o), keys, 0);
                                 })
                              << QStringList{};
    QTest::newRow("month") << (QStringList{QStringLiteral("month")} + range) << Expected([](Database &db) {
        Outcome o;
        const Session s = admin();
        return pick(
            money::monthReport(db, QDate(2026, 3, 1), QDate(2026, 3, 31), s.accountFilter, s.moneyFilter, o),
            {"ReportGrid1", "ReportGrid2", "ReportGrid3", "ReportGrid4", "ReportGrid5", "ReportGrid6"}, 0);
    }) << QStringList{};
    // The statement of one partner over March, with type 0, the type value the partner was added
    // with.
    QTest::newRow("statement of a supplier")
        << (QStringList{QStringLiteral("statement"), QStringLiteral("--partner"),
                        QStringLiteral("宏达批发")} +
            range)
        << Expected([](Database &db) {
               Outcome o;
               return pick(statements::statement(db, QStringLiteral("宏达批发"), 0, QDate(2026, 3, 1),
                                                 QDate(2026, 3, 31), o)
                               .rows,
                           {"ReportGrid1", "ReportGrid2", "ReportGrid3", "ReportGrid4", "ReportGrid5",
                            "ReportGrid6", "ReportGrid7", "ReportGrid8"},
                           8);
           })
        << QStringList{};
}

// Writes each report to its own CSV named after the data tag, drops the title line, and compares
// every remaining line with the core rows in order. want must be non-empty, so an empty report
// cannot match an empty file.
void TestReportCli::sameFiguresAsWindows()
{
    QFETCH(QStringList, args);
    QFETCH(Expected, expected);
    QFETCH(QStringList, knownLine);
    const QString out = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".csv"));
    const Run r = runCli(QStringList{QStringLiteral("--report")} + args +
                         QStringList{QStringLiteral("--set"), m_set, QStringLiteral("--csv"), out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QList<QStringList> lines = readCsv(out);
    QVERIFY(!lines.isEmpty());
    lines.removeFirst(); // the titles
    const QList<QStringList> want = expected(m_book.db());
    QVERIFY(!want.isEmpty());
    QCOMPARE(lines, want);
    if (!knownLine.isEmpty())
        QVERIFY2(lines.contains(knownLine), qPrintable(knownLine.join(QLatin1Char('|'))));
}

void TestReportCli::otherFormats_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("xlsx") << QStringLiteral("--xlsx") << QByteArray("PK");
    QTest::newRow("pdf") << QStringLiteral("--pdf") << QByteArray("%PDF");
}

// Writes each listed report in the format and checks only its first bytes: PK for the zip
// container of .xlsx, %PDF for PDF. The file name is the report plus the option without its first
// dash, for example stock-xlsx.
void TestReportCli::otherFormats()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, magic);
    for (const QString &report : {QStringLiteral("stock"), QStringLiteral("partners"),
                                  QStringLiteral("accounts"), QStringLiteral("profit")}) {
        const QString out = m_out.filePath(report + option.mid(1));
        const Run r = runCli({QStringLiteral("--report"), report, QStringLiteral("--set"), m_set,
                              QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                              QStringLiteral("2026-03-31"), option, out});
        QVERIFY2(r.code == 0, qPrintable(report + QLatin1Char(' ') + r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.read(magic.size()) == magic, qPrintable(report));
    }
}

// Each row names the CSV column title to sum, the sheet name the .xlsx must carry, and the number
// format of the first figure in that column.
void TestReportCli::spreadsheetSumsLikeCsv_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("format");
    QTest::newRow("goods bills") << QStringList{"bills"} << QStringLiteral("单据金额")
                                 << QStringLiteral("货品单据报表") << QStringLiteral("#,##0.00");
    QTest::newRow("money bills") << QStringList{"money"} << QStringLiteral("收入")
                                 << QStringLiteral("财务单据报表") << QStringLiteral("#,##0.00");
    QTest::newRow("stock quantities") << QStringList{"stock"} << QStringLiteral("货品数量")
                                      << QStringLiteral("商品信息（参考进价）") << QStringLiteral("#,##0");
    // The cost method asked for names the sheet; the set's own is the reference price.
    QTest::newRow("profit at the average")
        << QStringList{"profit", "--from", "2026-01-01", "--to", "2026-12-31", "--cost", "average"}
        << QStringLiteral("销售成本") << QStringLiteral("销售利润（移动加权平均）")
        << QStringLiteral("#,##0.00");
    QTest::newRow("ageing of customers")
        << QStringList{"ageing", "--type", "customer"} << QStringLiteral("欠款合计")
        << QStringLiteral("客户帐龄分析") << QStringLiteral("#,##0.00");
    QTest::newRow("period report") << QStringList{"inout", "--from", "2026-03-01", "--to", "2026-03-31"}
                                   << QStringLiteral("销售出货金额") << QStringLiteral("进出汇总")
                                   << QStringLiteral("#,##0.00");
}

// A spreadsheet sums an amount column of the .xlsx to the figure the same
// column of the CSV adds up to: the figures are numbers in their formats.
void TestReportCli::spreadsheetSumsLikeCsv()
{
    QFETCH(QStringList, args);
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QFETCH(QString, format);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString csv = m_out.filePath(tag + QStringLiteral(".csv"));
    const QString xlsx = m_out.filePath(tag + QStringLiteral(".xlsx"));
    const QStringList common = QStringList{QStringLiteral("--report")} + args + QStringList{"--set", m_set};
    // The same arguments run once per format, so both files come from the same data.
    Run r = runCli(common + QStringList{QStringLiteral("--csv"), csv});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = runCli(common + QStringList{QStringLiteral("--xlsx"), xlsx});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    const QList<QStringList> lines = readCsv(csv);
    QVERIFY(lines.size() > 2);
    // The title's position in the CSV header gives the spreadsheet column letter, with A for
    // position 0, so position 2 is C.
    const int column = int(lines.first().indexOf(title));
    QVERIFY(column >= 0);
    double csvSum = 0;
    for (int i = 1; i < lines.size(); ++i)
        csvSum += lines[i].value(column).toDouble();
    // A zero sum would let an empty or unparsed column pass, so the column must hold real figures.
    QVERIFY(csvSum != 0);

    const testing::XlsxSheet read = testing::readXlsxSheet(xlsx);
    QCOMPARE(read.name, sheet);
    const QChar letter(QLatin1Char('A' + column));
    // Titles sit on row 3 and figures start on row 4, with the three rows above frozen. The two
    // sums may differ by at most half a cent.
    QCOMPARE(read.cells.value(letter + QStringLiteral("3")).value, title);
    QCOMPARE(read.cells.value(letter + QStringLiteral("4")).format, format);
    QCOMPARE(read.frozenRows, 3);
    QVERIFY(qAbs(read.sum(letter, 4) - csvSum) < 0.005);
}

void TestReportCli::csvByteOrderMark_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("start");
    // Without --bom the file starts with the UTF-8 bytes of the first title's two three-byte
    // characters. With it the three-byte mark comes first, so 9 bytes are compared.
    QTest::newRow("plain UTF-8") << QStringList{} << QByteArray("货品编号").left(6);
    QTest::newRow("with the mark") << QStringList{QStringLiteral("--bom")}
                                   << QByteArray("\xEF\xBB\xBF货品编号").left(9);
}

void TestReportCli::csvByteOrderMark()
{
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, start);
    const QString out = m_out.filePath(QStringLiteral("bom.csv"));
    const Run r = runCli(QStringList{QStringLiteral("--report"), QStringLiteral("stock"),
                                     QStringLiteral("--set"), m_set, QStringLiteral("--csv"), out} +
                         extra);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(start.size()), start);
}

// The report and print examples of --help run as shown on the program folder's
// demonstration set, every example names that set, and a
// run without a desktop (as from cron) prints nothing but the program's words.
void TestReportCli::helpExamplesRunQuietly()
{
    // Builds a folder shaped like the program's own: a copy of the demonstration set under
    // DataBase and a link to the staged Frf folder. Examples that name the set find it, and the
    // staged set itself is not touched.
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("DataBase"))));
    QVERIFY(QFile::copy(QStringLiteral(TH_STAGE_DIR "/DataBase/软件演示帐套.ddb"),
                        folder.filePath(QStringLiteral("DataBase/软件演示帐套.ddb"))));
    QVERIFY(QFile::link(QStringLiteral(TH_STAGE_DIR "/Frf"), folder.filePath(QStringLiteral("Frf"))));
    const FullRun help =
        runBare({QStringLiteral("--help"), QStringLiteral("--folder"), folder.path()}, m_out.path());
    QCOMPARE(help.code, 0);
    QVERIFY(help.err.isEmpty());
    int examples = 0;
    for (const QString &line : QString::fromLocal8Bit(help.out).split(QLatin1Char('\n'))) {
        // The report and print examples; the others change files and have tests of their own.
        const int at = int(line.indexOf(QStringLiteral("例：tallyhouse ")));
        if (at < 0 ||
            !(line.contains(QStringLiteral("--report")) || line.contains(QStringLiteral("--print-"))))
            continue;
        // at + 2 skips the two-character marker so the command starts at the program name, which
        // is then dropped. --folder is added only when the example does not name one.
        QStringList args = QProcess::splitCommand(line.mid(at + 2));
        args.removeFirst();
        if (!args.contains(QStringLiteral("--folder")))
            args << QStringLiteral("--folder") << folder.path();
        const FullRun r = runBare(args, m_out.path());
        QVERIFY2(r.code == 0, qPrintable(line + QLatin1Char('\n') + QString::fromLocal8Bit(r.err)));
        // A quiet example prints nothing on either stream, and a failure shows the example line
        // with its error output.
        QVERIFY2(r.err.isEmpty() && r.out.isEmpty(),
                 qPrintable(line + QLatin1Char('\n') + QString::fromLocal8Bit(r.err)));
        ++examples;
    }
    QVERIFY(examples > 0);
    QVERIFY(!help.out.contains("DataBase/demo.ddb"));
    const FullRun refused =
        runBare({QStringLiteral("--report"), QStringLiteral("stock"), QStringLiteral("--set"), m_set,
                 QStringLiteral("--xlsx"), QStringLiteral("x.xlsx"), QStringLiteral("--bom")},
                m_out.path());
    // --bom together with .xlsx output is refused with exit code 2, and that one line is all that
    // reaches stderr.
    QCOMPARE(refused.code, 2);
    QCOMPARE(QString::fromLocal8Bit(refused.err), QStringLiteral("--bom 只用于 --csv\n"));
}

void TestReportCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // @SET@ and @FOREIGN@ are replaced in refusals by the shared set and by a text file with the
    // set's suffix. Each message is a fragment that stderr must contain.
    const QString set = QStringLiteral("@SET@");
    QTest::newRow("bad date") << QStringList{"stock", "--set", set, "--date", "2026-02-30"}
                              << QStringLiteral("日期格式有误");
    QTest::newRow("end before start")
        << QStringList{"inout", "--set", set, "--from", "2026-03-31", "--to", "2026-03-01"}
        << QStringLiteral("早于开始日期");
    QTest::newRow("no range") << QStringList{"profit", "--set", set} << QStringLiteral("需要统计时段");
    QTest::newRow("unknown report") << QStringList{"ledger", "--set", set} << QStringLiteral("未知的报表");
    QTest::newRow("missing set") << QStringList{"stock", "--set", "/nonexistent/x.ddb"}
                                 << QStringLiteral("帐套文件不存在");
    QTest::newRow("foreign file") << QStringList{"stock", "--set", "@FOREIGN@"} << QStringLiteral("不是");
    QTest::newRow("unknown partner") << QStringList{"statement", "--set",      set,    "--partner", "无此户",
                                                    "--from",    "2026-03-01", "--to", "2026-03-31"}
                                     << QStringLiteral("找不到往来单位");
    QTest::newRow("unknown user") << QStringList{"stock", "--set", set, "--user", "无此人"}
                                  << QStringLiteral("找不到用户");
    QTest::newRow("unknown cost method") << QStringList{"profit", "--set", set, "--cost", "fifo"}
                                         << QStringLiteral("无法识别的参数：--cost fifo");
}

// Every refusal must exit non-zero and write no output file; the file is removed first, so one
// left by an earlier row cannot pass. The set's hash must stay the same.
void TestReportCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString foreign = m_out.filePath(QStringLiteral("notes.ddb"));
    {
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some notes, not an account set\n");
    }
    args.replaceInStrings(QStringLiteral("@SET@"), m_set);
    args.replaceInStrings(QStringLiteral("@FOREIGN@"), foreign);
    const QByteArray before = fileHash(m_set);
    const QString out = m_out.filePath(QStringLiteral("refused.csv"));
    QFile::remove(out);
    const Run r =
        runCli(QStringList{QStringLiteral("--report")} + args + QStringList{QStringLiteral("--csv"), out});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(fileHash(m_set), before);
}

// A user without the all-data right sees only their own and the supervisor's records.
void TestReportCli::ownerFilterOfUser()
{
    // Added as the user window adds one: on a server set that also makes the
    // user's server role, which the report then signs in as with the password.
    users::Input zhang;
    zhang.name = QStringLiteral("张伟");
    zhang.rights = Rights{true, true, false, false, true};
    zhang.password = users::Input::Password::Set;
    zhang.newPassword = QStringLiteral("zw-2026");
    // Goes through users::add, so the user remains in the shared set for the tests that run later.
    const Outcome added = users::add(m_book.db(), zhang);
    QVERIFY2(added.ok, qPrintable(added.message));
    const QString out = m_out.filePath(QStringLiteral("zhang.csv"));
    // The password goes in on stdin. The user sees only the partner they own: 90 of goods from the
    // open sale, nothing paid, and 0 opening + 90 = 90 owing. The file holds the title line and
    // that one partner.
    const Run r = runCli({QStringLiteral("--report"), QStringLiteral("partners"), QStringLiteral("--set"),
                          m_set, QStringLiteral("--date"), kDay.toString(Qt::ISODate),
                          QStringLiteral("--user"), QStringLiteral("张伟"), QStringLiteral("--csv"), out},
                         QByteArrayLiteral("zw-2026\n"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QList<QStringList> lines = readCsv(out);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1], (QStringList{"Li's \"Shop\"", "90", "0", "90"}));
}

QTEST_GUILESS_MAIN(TestReportCli)
#include "tst_reportcli.moc"

// --version tells the build's version; --verbose puts the engine's detail of a
// failure on standard error, which a plain run keeps in the log file only.
void TestReportCli::versionAndVerbose()
{
    QProcess p;
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), {QStringLiteral("--version")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // The output is trimmed before comparing, so a trailing newline does not matter.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             QStringLiteral("TallyHouse " TH_PROJECT_VERSION));

    const QString foreign = m_out.filePath(QStringLiteral("notes-verbose.ddb"));
    {
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some notes, not an account set\n");
    }
    const QStringList args{QStringLiteral("--report"), QStringLiteral("stock"),
                           QStringLiteral("--set"),    foreign,
                           QStringLiteral("--csv"),    m_out.filePath(QStringLiteral("v.csv"))};
    // The text file with the set's suffix makes the engine fail when it opens it. The plain run
    // must keep the detail off stderr, while the verbose run adds text with th.db and the engine's
    // own error, under the same exit code.
    const Run plain = runCli(args);
    QVERIFY(plain.code != 0);
    QVERIFY2(!plain.err.contains(QStringLiteral("th.db")), qPrintable(plain.err));
    const Run verbose = runCli(args + QStringList{QStringLiteral("--verbose")});
    QCOMPARE(verbose.code, plain.code);
    QVERIFY2(verbose.err.contains(QStringLiteral("th.db")), qPrintable(verbose.err));
    QVERIFY2(verbose.err.contains(QStringLiteral("file is not a database")), qPrintable(verbose.err));
}
