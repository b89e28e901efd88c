// Reading shops' spreadsheets for import: CSV in the encodings and layouts that
// Excel, WPS and LibreOffice write, .xlsx cells of every kind, and files that
// must be refused with a clear message instead of being misread or crashing.
#include "core/dataimport/sheetfile.h"
#include "core/support/sheetmaker.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::dataimport;
namespace sm = th::sheetmaker;

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

QList<QStringList> cellsOf(const SheetTable &t)
{
    QList<QStringList> out;
    for (const SheetRow &r : t.rows)
        out << r.cells;
    return out;
}

QList<int> numbersOf(const SheetTable &t)
{
    QList<int> out;
    for (const SheetRow &r : t.rows)
        out << r.number;
    return out;
}

const QString kChinese = QStringLiteral("编号,名称,单位\r\nA1,螺丝钉,盒\r\n");
const QList<QStringList> kChineseCells{
    {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位")},
    {QStringLiteral("A1"), QStringLiteral("螺丝钉"), QStringLiteral("盒")}};

// A small valid workbook for the damage and fuzz cases.
QByteArray smallWorkbook()
{
    return sm::workbook(
        {{QStringLiteral("商品"),
          sm::sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                       "</row><row r=\"2\"><c r=\"A2\"><v>12.5</v></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
                       "</row>",
                       "<mergeCells count=\"1\"><mergeCell ref=\"A3:B4\"/></mergeCells>")}},
        "<si><t>编号</t></si><si><r><t>螺</t></r><r><t>丝</t></r></si>");
}

} // namespace

class TestImportFiles : public QObject {
    Q_OBJECT
private slots:
    void csvEncodings_data();
    void csvEncodings();
    void csvLayouts_data();
    void csvLayouts();
    void encodingOverride_data();
    void encodingOverride();
    void xlsxCells();
    void xlsxSheets();
    void refusedFiles_data();
    void refusedFiles();
    void caps_data();
    void caps();
    void fuzz_data();
    void fuzz();
};

void TestImportFiles::csvEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8 without mark") << kChinese.toUtf8() << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + kChinese.toUtf8()
                                     << QStringLiteral("UTF-8");
    QTest::newRow("GBK as Chinese Excel writes") << sm::encoded(kChinese, "GBK") << QStringLiteral("GB18030");
    QTest::newRow("GB18030 with a character outside GBK")
        << sm::encoded(kChinese, "GB18030") << QStringLiteral("GB18030");
    QTest::newRow("UTF-16LE with mark")
        << sm::encoded(kChinese, "UTF-16LE", "\xFF\xFE") << QStringLiteral("UTF-16LE");
    QTest::newRow("UTF-16BE with mark")
        << sm::encoded(kChinese, "UTF-16BE", "\xFE\xFF") << QStringLiteral("UTF-16BE");
    QTest::newRow("UTF-16LE without mark")
        << sm::encoded(QStringLiteral("Code,Name,Unit\r\n") + kChinese, "UTF-16LE")
        << QStringLiteral("UTF-16LE");
}

void TestImportFiles::csvEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QVERIFY(!bytes.isEmpty());
    SheetTable t;
    const Outcome o = readSheetBytes(bytes, {}, t);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(t.encoding, encoding);
    QCOMPARE(t.separator, QLatin1Char(','));
    QCOMPARE(cellsOf(t).mid(t.rows.size() - 2), kChineseCells);
}

void TestImportFiles::csvLayouts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("semicolon, as European Excel writes")
        << QStringLiteral("编号;名称;售价\nA1;扳手;3,5\n") << QChar(u';')
        << QList<QStringList>{{"编号", "名称", "售价"}, {"A1", "扳手", "3,5"}} << QList<int>{1, 2};
    QTest::newRow("tab") << QStringLiteral("编号\t名称\nA1\t扳手, 大号\n") << QChar(u'\t')
                         << QList<QStringList>{{"编号", "名称"}, {"A1", "扳手, 大号"}} << QList<int>{1, 2};
    QTest::newRow("quoted comma, doubled quote and line break")
        << QStringLiteral("编号,名称,备注\r\nA1,\"扳手,12\"\"\",\"第一行\r\n第二行\"\r\nA2,锤子,\r\n")
        << QChar(u',')
        << QList<QStringList>{{"编号", "名称", "备注"},
                              {"A1", "扳手,12\"", "第一行\r\n第二行"},
                              {"A2", "锤子", ""}}
        << QList<int>{1, 2, 4};
    QTest::newRow("Excel's sep= line, lone CR line ends, blank lines")
        << QStringLiteral("sep=;\r编号;名称\r\r;\rA1;扳手") << QChar(u';')
        << QList<QStringList>{{"编号", "名称"}, {"A1", "扳手"}} << QList<int>{2, 5};
    QTest::newRow("unterminated quote keeps the rest as the field")
        << QStringLiteral("编号,名称\nA1,\"扳手") << QChar(u',')
        << QList<QStringList>{{"编号", "名称"}, {"A1", "扳手"}} << QList<int>{1, 2};
}

void TestImportFiles::csvLayouts()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QList<QStringList>, cells);
    QFETCH(QList<int>, lines);
    SheetTable t;
    const Outcome o = readSheetBytes(text.toUtf8(), {}, t);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(t.separator, separator);
    QCOMPARE(cellsOf(t), cells);
    QCOMPARE(numbersOf(t), lines);
}

void TestImportFiles::encodingOverride_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstCell");
    const QByteArray gbk = sm::encoded(QStringLiteral("编号;名称\nA1;扳手\n"), "GBK");
    QTest::newRow("GBK named") << gbk << "GBK"
                               << ""
                               << ""
                               << "编号";
    QTest::newRow("GBK named in lower case, separator given") << gbk << "gbk"
                                                              << ";"
                                                              << ""
                                                              << "编号";
    QTest::newRow("GBK bytes read as UTF-8") << gbk << "UTF-8"
                                             << ""
                                             << "文件不是 UTF-8 编码的文字，请换一种编码再试"
                                             << "";
    QTest::newRow("an encoding nobody knows") << gbk << "XYZ-1"
                                              << ""
                                              << "不认识的文字编码：XYZ-1"
                                              << "";
    QTest::newRow("bytes in no encoding detected")
        << QByteArray("\x81\x20\xFF\xFE\x80\x7F\x81\x0A\xFF\x30", 10) << ""
        << ""
        << "无法识别文件的文字编码，请指定编码（如 GBK、UTF-8），或在表格程序中另存为 UTF-8 的 CSV 或 .xlsx "
           "后再导入"
        << "";
    QTest::newRow("binary with zero bytes")
        << QByteArray("\x01\x00\x02\x00\x03\x00\xFF\xD8\x00\x10", 10) << ""
        << ""
        << "无法识别文件的文字编码，请指定编码（如 GBK、UTF-8），或在表格程序中另存为 UTF-8 的 CSV 或 .xlsx "
           "后再导入"
        << "";
}

void TestImportFiles::encodingOverride()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QFETCH(QString, message);
    QFETCH(QString, firstCell);
    ReadOptions options;
    options.encoding = encoding;
    if (!separator.isEmpty())
        options.separator = separator[0];
    SheetTable t;
    const Outcome o = readSheetBytes(bytes, options, t);
    QCOMPARE(o.message, message);
    QCOMPARE(o.ok, message.isEmpty());
    if (o.ok) {
        QCOMPARE(t.rows.value(0).cells.value(0), firstCell);
        QCOMPARE(t.rows.value(1).cells, (QStringList{QStringLiteral("A1"), QStringLiteral("扳手")}));
    }
}

void TestImportFiles::xlsxCells()
{
    // Row 1: a title merged over A1:F1; row 2: headers, "价格" merged over E2:F2;
    // row 3 on: every kind of cell.
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
        "<c r=\"E2\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>A1</t></is></c>"
        "<c r=\"B3\" t=\"inlineStr\"><is><r><t>螺丝</t></r><r><t>钉</t></r></is></c>"
        "<c r=\"C3\"><v>3.2999999999999998</v></c><c r=\"D3\" s=\"1\"><v>45352</v></c>"
        "<c r=\"E3\" t=\"b\"><v>1</v></c><c r=\"F3\"><f>C3*2</f><v>6.6</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>4</v></c><c r=\"B5\" t=\"str\"><f>A5&amp;\"x\"</f><v>乙x</v></c>"
        "<c r=\"C5\" s=\"3\"><v>1234.5</v></c><c r=\"D5\" s=\"2\"><v>45352.5</v></c>"
        "<c r=\"E5\" t=\"e\"><v>#N/A</v></c><c r=\"F5\"><v>100000000</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>5</v></c><c r=\"C6\"><f>1/0</f></c></row>";
    const QByteArray shared =
        "<si><t>商品清单</t></si><si><t xml:space=\"preserve\"> 编号 </t></si>"
        "<si><r><t>名</t></r><r><t>称</t></r><rPh sb=\"0\" eb=\"2\"><t>ミンチェン</t></rPh></si>"
        "<si><t>价格</t></si><si><t>乙</t></si><si><t>回车_x000D_换行</t></si>";
    const QByteArray merges =
        "<mergeCells count=\"2\"><mergeCell ref=\"A1:F1\"/><mergeCell ref=\"E2:F2\"/></mergeCells>";
    SheetTable t;
    const Outcome o =
        readSheetBytes(sm::workbook({{QStringLiteral("商品"), sm::sheetXml(rows, merges)}}, shared), {}, t);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QString title = QStringLiteral("商品清单");
    QCOMPARE(cellsOf(t),
             (QList<QStringList>{{title, title, title, title, title, title},
                                 {" 编号 ", "名称", "", "", "价格", "价格"},
                                 {"A1", "螺丝钉", "3.3", "2024-03-01", "TRUE", "6.6"},
                                 {"乙", "乙x", "1234.5", "2024-03-01 12:00:00", "#N/A", "100000000"},
                                 {QStringLiteral("回车\r换行")}}));
    QCOMPARE(numbersOf(t), (QList<int>{1, 2, 3, 5, 6}));
    QCOMPARE(t.sheetName, QStringLiteral("商品"));

    // The 1904 date system counts from 1904-01-01.
    const QByteArray dated =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>1</v></c></row>";
    QVERIFY(readSheetBytes(sm::workbook({{QStringLiteral("S"), sm::sheetXml(dated)}}, "", true), {}, t).ok);
    QCOMPARE(t.rows.value(0).cells, (QStringList{"1904-01-01", "1904-01-02"}));
    QVERIFY(readSheetBytes(sm::workbook({{QStringLiteral("S"), sm::sheetXml(dated)}}, ""), {}, t).ok);
    QCOMPARE(t.rows.value(0).cells, (QStringList{"1899-12-31", "1900-01-01"}));
}

void TestImportFiles::xlsxSheets()
{
    const QByteArray book = sm::workbook(
        {{QStringLiteral("说明"), sm::sheetXml(sm::inlineRows({{QStringLiteral("请在第二页填写")}}))},
         {QStringLiteral("商品 2024"), sm::sheetXml(sm::inlineRows({{"编号", "名称"}, {"A1", "扳手"}}))}},
        "");
    SheetTable t;
    QVERIFY(readSheetBytes(book, {}, t).ok);
    QCOMPARE(t.sheetNames, (QStringList{QStringLiteral("说明"), QStringLiteral("商品 2024")}));
    QCOMPARE(t.sheetName, QStringLiteral("说明"));
    ReadOptions second;
    second.sheet = QStringLiteral("商品 2024");
    QVERIFY(readSheetBytes(book, second, t).ok);
    QCOMPARE(cellsOf(t), (QList<QStringList>{{"编号", "名称"}, {"A1", "扳手"}}));
    second.sheet = QStringLiteral("库存");
    const Outcome o = readSheetBytes(book, second, t);
    QCOMPARE(o.message, QStringLiteral("表格中没有名为“库存”的工作表（有：说明、商品 2024）"));
}

void TestImportFiles::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString broken = QStringLiteral(
        "文件已损坏或不是 .xlsx 表格，无法读取；请在表格程序中打开后另存为 .xlsx 或 .csv 再导入");
    const QString encrypted =
        QStringLiteral("表格设置了打开密码，无法读取；请在表格程序中取消密码并另存为 .xlsx 后再导入");
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const auto utf16 = [](const QString &s) {
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("表格是空的，没有可以导入的数据");
    QTest::newRow("blank lines only")
        << QByteArray("\r\n ,, \r\n") << QStringLiteral("表格是空的，没有可以导入的数据");
    QTest::newRow("zip cut short") << smallWorkbook().left(300) << broken;
    QTest::newRow("zip of something else") << sm::zip({{QStringLiteral("readme.txt"), "hello"}}) << broken;
    QTest::newRow("malformed sheet XML")
        << sm::workbook({{QStringLiteral("S"),
                          sm::sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</is>")}},
                        "")
        << broken;
    QTest::newRow("shared string index far beyond the table")
        << sm::workbook({{QStringLiteral("S"),
                          sm::sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>99999999999</v></c></row>")}},
                        "<si><t>a</t></si>")
        << broken;
    QTest::newRow("cell reference out of every range")
        << sm::workbook(
               {{QStringLiteral("S"), sm::sheetXml("<row r=\"1\"><c r=\"AAAAAAA1\"><v>1</v></c></row>")}}, "")
        << broken;
    QTest::newRow(".xls renamed .xlsx")
        << compound + QByteArray(504, '\0') + utf16(QStringLiteral("Workbook"))
        << QStringLiteral(
               "这是旧版 Excel（.xls）文件，无法直接读取；请在表格程序中另存为 .xlsx 或 .csv 后再导入");
    QTest::newRow("workbook with an opening password")
        << compound + QByteArray(504, '\0') + utf16(QStringLiteral("EncryptionInfo")) +
               utf16(QStringLiteral("EncryptedPackage"))
        << encrypted;
}

void TestImportFiles::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SheetTable t;
    const Outcome o = readSheetBytes(bytes, {}, t);
    QCOMPARE(o.message, message);
    QVERIFY(!o.ok);
    QVERIFY(t.rows.isEmpty());

    // The same through a file on disk, named as the user would.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("商品.xlsx")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(readSheetFile(f.fileName(), {}, t).message, message);
}

void TestImportFiles::caps_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rowsRead");
    // 2 MB of zeros packs into a few kB: beyond the 1 MB cap set below.
    QTest::newRow("zip bomb")
        << sm::workbook({{QStringLiteral("S"), sm::sheetXml(QByteArray(2 * 1024 * 1024, ' '))}}, "")
        << QStringLiteral("表格解压后超过 1 MB，不予读取（文件可能已损坏或被恶意构造）") << 0;
    QList<QStringList> many;
    for (int i = 0; i < 6; ++i)
        many << QStringList{QStringLiteral("A%1").arg(i)};
    QTest::newRow("workbook rows beyond the cap")
        << sm::workbook({{QStringLiteral("S"), sm::sheetXml(sm::inlineRows(many))}}, "")
        << QStringLiteral("表格超过 5 行，请分成几个文件分别导入") << 0;
    QTest::newRow("CSV rows beyond the cap")
        << QByteArray("a\nb\nc\nd\ne\nf\n") << QStringLiteral("表格超过 5 行，请分成几个文件分别导入") << 0;
    QTest::newRow("CSV rows at the cap") << QByteArray("a\nb\nc\nd\ne\n") << QString() << 5;
    QTest::newRow("columns past the cap are not read")
        << QByteArray("a,b,c,d,e,f,g,h,i,j,k\n") << QString() << 1;
}

void TestImportFiles::caps()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, rowsRead);
    ReadOptions options;
    options.maxInflated = 1024 * 1024;
    options.maxRows = 5;
    options.maxColumns = 4;
    SheetTable t;
    const Outcome o = readSheetBytes(bytes, options, t);
    QCOMPARE(o.message, message);
    QCOMPARE(int(t.rows.size()), rowsRead);
    for (const SheetRow &r : t.rows)
        QVERIFY(r.cells.size() <= 4);
}

void TestImportFiles::fuzz_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::newRow("workbook") << smallWorkbook();
    QTest::newRow("CSV") << sm::encoded(QStringLiteral("编号,\"名,称\"\r\nA1,\"扳\"\"手\"\r\n"), "GB18030");
}

void TestImportFiles::fuzz()
{
    QFETCH(QByteArray, seed);
    // Damage of every kind a disk, a mail program or a hostile sender makes:
    // flipped bytes, cut files, repeated and dropped runs. The readers must
    // answer each with rows or one of their messages, within the caps.
    const QStringList known{kMsgEmptyFile,     kMsgBrokenXlsx,          kMsgEncrypted,      kMsgOldXls,
                            kMsgTooBig.arg(1), kMsgTooManyRows.arg(50), kMsgUnknownEncoding};
    QRandomGenerator rng(20260413);
    ReadOptions options;
    options.maxInflated = 1024 * 1024;
    options.maxRows = 50;
    options.maxColumns = 20;
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes = seed;
        const int edits = 1 + int(rng.bounded(8));
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(rng.bounded(quint32(bytes.size())));
            switch (rng.bounded(4)) {
            case 0:
                bytes[at] = char(rng.bounded(256));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                bytes.insert(at, bytes.mid(at, int(rng.bounded(64))));
                break;
            default:
                bytes.remove(at, int(rng.bounded(32)));
                break;
            }
        }
        SheetTable t;
        const Outcome o = readSheetBytes(bytes, options, t);
        if (o.ok) {
            QVERIFY(!t.rows.isEmpty() && t.rows.size() <= 50);
            for (const SheetRow &r : t.rows)
                QVERIFY(r.cells.size() <= 20);
        } else {
            QVERIFY2(known.contains(o.message),
                     qPrintable(QStringLiteral("case %1: %2").arg(i).arg(o.message)));
            QVERIFY(t.rows.isEmpty());
        }
    }
}

QTEST_GUILESS_MAIN(TestImportFiles)
#include "tst_importfiles.moc"
