// Barcode items: each symbology printed to PDF reads back with a scanner program
// (zbarimg) as the value it was given; values no scanner could read print
// nothing and say why; label sheets fill across from a start cell; a roll is as
// long as its content.
#include "report/barcodesymbol.h"
#include "report/reportlayout.h"
#include "report/reportrender.h"
#include "report/tformpreview.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::report;

namespace {

// Parse errors only print a warning, and layout runs anyway. `skip` passes through as
// layoutReport's last argument; the label test uses it to start filling from a later cell.
Document laidOut(const QString &text, const QList<DataSet> &sets = {}, int skip = 0)
{
    Template t;
    const Outcome p = parseTemplate(text, QStringLiteral("t.frf"), t);
    if (!p)
        qWarning() << p.message;
    Document doc;
    const Outcome o = layoutReport(t, sets, {}, doc, skip);
    if (!o)
        qWarning() << o.message;
    return doc;
}

// What zbarimg reads on the PDF's pages ("EAN-13:6901234567892", ...), sorted.
QStringList scanned(const QString &pdf, const QString &folder)
{
    // Renders every page at 300 dpi in gray as PNG files whose names start with the stem "page" in
    // `folder`.
    QProcess render;
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                              QStringLiteral("-gray"), QStringLiteral("-png"), pdf, stem});
    // After a one-minute limit or a nonzero exit, the single line returned makes the caller's
    // comparison show what went wrong.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {QStringLiteral("pdftoppm failed")};
    QStringList pages;
    // Sorted by name, and all pages are handed to zbarimg in one call.
    for (const QString &f : QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages << QDir(folder).filePath(f);
    QProcess scan;
    // --quiet keeps zbarimg's status summary out, so standard output holds only symbol lines. A
    // page without a symbol adds nothing.
    scan.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--quiet")} + pages);
    if (!scan.waitForFinished(60000))
        return {QStringLiteral("zbarimg hung")};
    // Each line reads "TYPE:value". Sorting makes the result independent of page and symbol order.
    QStringList out =
        QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.sort();
    return out;
}

// The title band is 40 mm high and holds the barcode at (10, 5) in the band. %1 is the width, %2
// the height and %3 the symbology. The value comes from the Code field.
QString barcodeTemplate(const QString &symbology, double w, double h)
{
    return QStringLiteral("report paper=A5 margins=10\nband title height=40\n"
                          "barcode x=10 y=5 w=%1 h=%2 symbology=%3 \"[Code]\"\n")
        .arg(w)
        .arg(h)
        .arg(symbology);
}

// Code holds the value to encode. Name is the goods word plus the value, which the label and roll
// tests print.
DataSet codes(const QStringList &values)
{
    DataSet ds;
    ds.name = QStringLiteral("Codes");
    ds.rows.columns = {QStringLiteral("Code"), QStringLiteral("Name")};
    for (const QString &v : values)
        ds.rows.rows << QVariantList{v, QStringLiteral("货品") + v};
    return ds;
}

} // namespace

class TestBarcodes : public QObject {
    Q_OBJECT
private slots:
    void symbolsReadBack_data();
    void symbolsReadBack();
    void invalidValuesPrintNothing_data();
    void invalidValuesPrintNothing();
    void previewSaysWhy();
    void unknownSymbologyIsAReadingFault();
    void labelSheetFillsAcrossFromTheStartCell();
    void rollIsAsLongAsItsContent();
};

void TestBarcodes::symbolsReadBack_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // Sizes are in mm per row. Code 39 gets 90 mm because it needs more width per character than
    // Code 128, and QR is square.
    QTest::newRow("ean13 whole") << "ean13"
                                 << "6901234567892"
                                 << "EAN-13:6901234567892" << 50.0 << 25.0;
    // Twelve digits: the check digit 2 is computed and appended, so the scanner reads 13 digits.
    QTest::newRow("ean13 check digit added") << "ean13"
                                             << "690123456789"
                                             << "EAN-13:6901234567892" << 50.0 << 25.0;
    QTest::newRow("ean8") << "ean8"
                          << "96385074"
                          << "EAN-8:96385074" << 40.0 << 25.0;
    // zbar reports a UPC-A as the EAN-13 it is part of.
    QTest::newRow("upca") << "upca"
                          << "03600029145"
                          << "EAN-13:0036000291452" << 50.0 << 25.0;
    // Mixed case, a hyphen and a slash all fit Code 128.
    QTest::newRow("code128") << "code128"
                             << "A-1001/x"
                             << "CODE-128:A-1001/x" << 60.0 << 20.0;
    QTest::newRow("code39 as before") << "code39"
                                      << "CH2503-01"
                                      << "CODE-39:CH2503-01" << 90.0 << 20.0;
    QTest::newRow("qr chinese") << "qr"
                                << "https://pay.example.cn/店铺?id=7"
                                << "QR-Code:https://pay.example.cn/店铺?id=7" << 30.0 << 30.0;
    // auto reads a 13-digit value with a valid check digit as EAN-13. A value with letters falls
    // back to Code 128, as the next row shows.
    QTest::newRow("auto ean13") << "auto"
                                << "2000000000015"
                                << "EAN-13:2000000000015" << 50.0 << 25.0;
    QTest::newRow("auto number") << "auto"
                                 << "P-0042"
                                 << "CODE-128:P-0042" << 50.0 << 20.0;
}

void TestBarcodes::symbolsReadBack()
{
    QFETCH(QString, symbology);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QFETCH(double, width);
    QFETCH(double, height);
    // The folder and the PNGs rendered into it are removed when the test returns.
    QTemporaryDir dir;
    const Document doc = laidOut(barcodeTemplate(symbology, width, height), {codes({value})});
    // No notes means layout accepted every symbol; on failure the notes themselves are printed.
    QVERIFY2(doc.notes.isEmpty(), qPrintable(doc.notes.join(QLatin1Char('\n'))));
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    QVERIFY(writePdf(doc, pdf).ok);
    // Exactly one symbol must scan, with its type and full value.
    QCOMPARE(scanned(pdf, dir.path()), QStringList{read});
}

void TestBarcodes::invalidValuesPrintNothing_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    // Each "why" is the exact note text that layout gives for the value.
    QTest::newRow("letters in ean13") << "ean13"
                                      << "69012345678A2"
                                      << "EAN-13 条码“69012345678A2”只能由数字组成";
    QTest::newRow("wrong check digit") << "ean13"
                                       << "6901234567893"
                                       << "EAN-13 条码“6901234567893”的校验位有误，应为 2";
    QTest::newRow("ean13 too short") << "ean13"
                                     << "69012345"
                                     << "EAN-13 条码“69012345”应为 13 位数字（不含校验位时 12 位）";
    QTest::newRow("ean8 wrong check") << "ean8"
                                      << "96385075"
                                      << "EAN-8 条码“96385075”的校验位有误，应为 4";
    QTest::newRow("upca wrong check") << "upca"
                                      << "036000291453"
                                      << "UPC-A 条码“036000291453”的校验位有误，应为 2";
    QTest::newRow("chinese in code128") << "code128"
                                        << "货品A"
                                        << "Code 128 条码“货品A”只能含字母、数字和英文符号";
    QTest::newRow("code39 underscore") << "code39"
                                       << "A_1"
                                       << "Code 39 条码“A_1”只能含数字、字母、空格和 - . $ / + %";
    // auto treats an 8-digit number as EAN-8, so a bad check digit is reported with EAN-8's own
    // message.
    QTest::newRow("auto bad retail digit") << "auto"
                                           << "96385075"
                                           << "EAN-8 条码“96385075”的校验位有误，应为 4";
}

void TestBarcodes::invalidValuesPrintNothing()
{
    QFETCH(QString, symbology);
    QFETCH(QString, value);
    QFETCH(QString, why);
    QTemporaryDir dir;
    // A good symbol beside the bad one shows the page itself prints.
    const QString text = barcodeTemplate(symbology, 50, 25) +
                         QStringLiteral("barcode x=10 y=32 w=60 h=6 symbology=code128 \"OK1\"\n");
    const Document doc = laidOut(text, {codes({value})});
    // One note per refused symbol, prefixed with its page number. The text dump marks the item as
    // not printed, with the same reason.
    QCOMPARE(doc.notes, QStringList{QStringLiteral("第 1 页：") + why});
    QVERIFY2(doc.textDump().contains(QStringLiteral(" 不打印：") + why), qPrintable(doc.textDump()));
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    QVERIFY(writePdf(doc, pdf).ok);
    // Only OK1 scans: the refused symbol's place stays empty while the rest of the page prints.
    QCOMPARE(scanned(pdf, dir.path()), QStringList{QStringLiteral("CODE-128:OK1")});
}

void TestBarcodes::previewSaysWhy()
{
    const Document bad =
        laidOut(barcodeTemplate(QStringLiteral("ean13"), 50, 25), {codes({QStringLiteral("6901234567893")})});
    // With notes, the preview holds a QLabel named noteLabel: a heading line, then one line per
    // note.
    TFormPreview preview(bad);
    auto *note = preview.findChild<QLabel *>(QStringLiteral("noteLabel"));
    QVERIFY(note);
    QCOMPARE(note->text(),
             QStringLiteral(
                 "以下条码无法打印，位置留空：\n第 1 页：EAN-13 条码“6901234567893”的校验位有误，应为 2"));
    const Document good =
        laidOut(barcodeTemplate(QStringLiteral("ean13"), 50, 25), {codes({QStringLiteral("6901234567892")})});
    TFormPreview clean(good);
    // Without notes, no label of that name is created at all.
    QVERIFY(!clean.findChild<QLabel *>(QStringLiteral("noteLabel")));
}

void TestBarcodes::unknownSymbologyIsAReadingFault()
{
    Template t;
    // The parser itself refuses an unknown symbology, before any layout. The message gives the
    // file and the template's third line, where the barcode item stands, and lists the accepted
    // names.
    const Outcome o = parseTemplate(
        QStringLiteral("report\nband title height=20\nbarcode x=0 y=0 w=40 h=10 symbology=ean14 \"1\"\n"),
        QStringLiteral("t.frf"), t);
    QCOMPARE(
        o.message,
        QStringLiteral(
            "报表模板“t.frf”第 3 行有误：symbology 只能是 code39、code128、ean13、ean8、upca、qr、auto"));
}

void TestBarcodes::labelSheetFillsAcrossFromTheStartCell()
{
    // Three across, two down per page: cell 5 is the second of the second row.
    const QString text = QStringLiteral("report paper=90x80 margins=0\n"
                                        "band data dataset=Codes height=40 columns=3 colwidth=30\n"
                                        "text x=1 y=1 w=28 h=8 \"[Name]\"\n");
    const Document doc =
        laidOut(text, {codes({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})}, 4);
    QCOMPARE(doc.pages.size(), 2);
    const QString dump = doc.textDump();
    QVERIFY2(dump.contains(QStringLiteral("text x=31 y=41 w=28 h=8 \"货品1\"")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("text x=61 y=41 w=28 h=8 \"货品2\"")), qPrintable(dump));
    // The third goes to the first cell of the next sheet.
    QCOMPARE(doc.pages[1].items.size(), 1);
    // Page 2 holds only that one text item, in cell 1 at the item's own offset (1, 1).
    QCOMPARE(doc.pages[1].items[0].box.topLeft(), QPointF(1, 1));
    QCOMPARE(doc.pages[1].items[0].text, QStringLiteral("货品3"));
}

void TestBarcodes::rollIsAsLongAsItsContent()
{
    // "58xauto" fixes the width at 58 mm and takes the height from the content. The test reads the
    // margins as left 2 (the footer's x) with top 3 and bottom 5.
    const QString text = QStringLiteral("report paper=58xauto margins=2,3,2,5\n"
                                        "band title height=10\ntext x=0 y=0 w=54 h=10 \"店\"\n"
                                        "band data dataset=Codes height=6\ntext x=0 y=0 w=54 h=6 \"[Name]\"\n"
                                        "band pagefooter height=8\ntext x=0 y=0 w=54 h=8 \"谢谢惠顾\"\n");
    QStringList values;
    for (int i = 0; i < 40; ++i)
        values << QString::number(i);
    const Document doc = laidOut(text, {codes(values)});
    QCOMPARE(doc.pages.size(), 1);
    // top 3 + title 10 + 40 rows of 6 + footer 8 + bottom 5
    QCOMPARE(doc.page.height, 266.0);
    QCOMPARE(doc.page.width, 58.0);
    // The footer follows straight after the last row at 3 + 10 + 240 = 253 mm, since a roll has no
    // empty space to pad.
    QVERIFY(doc.textDump().contains(QStringLiteral("text x=2 y=253 w=54 h=8 \"谢谢惠顾\"")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QVERIFY(writePdf(doc, pdf).ok);
    QProcess info;
    // pdfinfo reports points: 58 / 25.4 × 72 ≈ 164.4 and 266 / 25.4 × 72 ≈ 754.0.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // 58 x 266 mm in whole points.
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(pdfInfo.contains(QStringLiteral("Page size:       164 x 754 pts")), qPrintable(pdfInfo));
}

// Supplies main(); the moc include is needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
