// Printing goods and money bills: data handed to the templates, the four
// styles, capitals, unsigned totals and the faults a print can meet.
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/reports/billprintdata.h"
#include "core/reports/receiptsettings.h"
#include "report/billprint.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;

namespace {

// A compile definition naming the folder where the built program, its Frf templates and the blank
// set file are staged.
const QString kStage = QStringLiteral(TH_STAGE_DIR);
// The capitals for 1234.50: each unit is followed by an ideographic space (U+3000), as stored and
// handed to the templates.
const QString kCapitals1234 = QStringLiteral("壹仟　贰佰　叁拾　肆元　伍角　零分　");

// Text of a PDF; the blank ideographic spaces of the capitals come out as
// ordinary spaces, so compare with squeezed() where they matter.
QString pdfText(const QString &pdf)
{
    // -layout keeps each printed line's columns together, and "-" sends the text to standard
    // output. Returns empty on a timeout.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page's size in points as pdfinfo reads it ("164 x 420"), empty when unreadable.
QString pageSize(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return {};
    // Compiled once for all calls. Captures only the "W x H" part; an empty capture means no
    // match.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts"));
    return size.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1);
}

QString squeezed(QString s)
{
    // Without UseUnicodePropertiesOption, \s matches ASCII whitespace only. The option makes it
    // also strip the ideographic spaces of the capitals.
    s.remove(QRegularExpression(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption));
    return s;
}

} // namespace

class TestBillPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saleBillPdfHoldsCompanyLinesAndCapitals_data();
    void saleBillPdfHoldsCompanyLinesAndCapitals();
    void styleChoosesTheTemplate_data();
    void styleChoosesTheTemplate();
    void purchaseBillPrintsUnsignedAmounts();
    void receiptFollowsItsContent();
    void receiptLogoAndPaymentCode_data();
    void receiptLogoAndPaymentCode();
    void partnerLabelFollowsKind_data();
    void partnerLabelFollowsKind();
    void capitalsStoredForEveryPrint_data();
    void capitalsStoredForEveryPrint();
    void missingBillAndBrokenTemplate();
    void moneyBillHasCapitalsAndKind();
    void companyRoundTrip();
    void commandLinePrintsToPdf();

private:
    qint64 addBill(const QString &kind, double sum, double money,
                   const QList<std::tuple<QString, QString, double, double>> &lines);
    void setStyle(const QString &style);

    // A fresh temporary folder per test that holds the copied set file; created in init and
    // deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
    Database *m_db = nullptr;
    // The last report the preview interceptor received, cleared in cleanup so no test sees an
    // earlier test's report.
    report::PreviewedReport m_last;
};

void TestBillPrint::init()
{
    m_dir = new QTemporaryDir;
    const QString path = m_dir->filePath(QStringLiteral("set.ddb"));
    // Each test writes to its own copy of the staged blank set. QFile::copy keeps the source's
    // permissions, so owner write is granted explicitly.
    QVERIFY(QFile::copy(kStage + QStringLiteral("/TallyShare.dll"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Opened under its own connection name.
    m_db = new Database(QStringLiteral("billprint-test"));
    QVERIFY(m_db->open(path).ok);
    Query q(*m_db);
    const QStringList company = {QStringLiteral("塔利五金商行"), QStringLiteral("0571-1234567"),
                                 QStringLiteral("王经理"), QStringLiteral("杭州市西湖路1号")};
    // CompanyIndex 1 to 4 hold name, phone, contact and address. Each update must hit exactly one
    // existing row.
    for (int i = 0; i < 4; ++i)
        QVERIFY(q.exec(QStringLiteral("Update Company Set CompanyValue = ? Where CompanyIndex = ?"),
                       {company[i], i + 1}) == 1);
    // Output::Preview hands the report to this callback, and the tests read it back from m_last.
    report::setPreviewInterceptor([this](const report::PreviewedReport &r) { m_last = r; });
}

void TestBillPrint::cleanup()
{
    // The interceptor is removed before anything is freed. The database is deleted before the
    // folder that holds its file, and m_last is emptied for missingBillAndBrokenTemplate's
    // empty-path check.
    report::setPreviewInterceptor({});
    delete m_db;
    m_db = nullptr;
    delete m_dir;
    m_dir = nullptr;
    m_last = {};
}

qint64 TestBillPrint::addBill(const QString &kind, double sum, double money,
                              const QList<std::tuple<QString, QString, double, double>> &lines)
{
    Query q(*m_db);
    // Every bill gets the same serial, date, partner and user. insert() returns the new row's key,
    // which the Store lines refer to.
    const qint64 bill =
        q.insert(QStringLiteral("Bill"), {{QStringLiteral("BillKind"), kind},
                                          {QStringLiteral("BillSerial"), QStringLiteral("CH25030701")},
                                          {QStringLiteral("BillCreateTime"), QStringLiteral("2025-03-07")},
                                          {QStringLiteral("BillUser"), QStringLiteral("佳和超市")},
                                          {QStringLiteral("BillSum"), sum},
                                          {QStringLiteral("BillMoney"), money},
                                          {QStringLiteral("BillPower"), QStringLiteral("张三")}});
    // For these two kinds, quantities are stored negated (4 units become -4). StoreSum stays the
    // unsigned number × price.
    const double sign = kind == QStringLiteral("销售出货单") || kind == QStringLiteral("采购退货单") ? -1 : 1;
    for (const auto &[serial, name, number, price] : lines)
        q.insert(QStringLiteral("Store"), {{QStringLiteral("StoreBill"), bill},
                                           {QStringLiteral("StoreSerial"), serial},
                                           {QStringLiteral("StoreName"), name},
                                           {QStringLiteral("StoreUnit"), QStringLiteral("个")},
                                           {QStringLiteral("StoreNumber"), sign * number},
                                           {QStringLiteral("StorePrice"), price},
                                           {QStringLiteral("StoreSum"), number * price}});
    return bill;
}

void TestBillPrint::setStyle(const QString &style)
{
    Query q(*m_db);
    // CompanyIndex 6 holds the bill style as text, and the row must exist.
    QCOMPARE(q.exec(QStringLiteral("Update Company Set CompanyValue = ? Where CompanyIndex = 6"), {style}),
             1);
}

void TestBillPrint::saleBillPdfHoldsCompanyLinesAndCapitals_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("style 1") << QStringLiteral("1");
    QTest::newRow("style 2") << QStringLiteral("2");
    QTest::newRow("style 3") << QStringLiteral("3");
    QTest::newRow("style 4") << QStringLiteral("4");
}

void TestBillPrint::saleBillPdfHoldsCompanyLinesAndCapitals()
{
    QFETCH(QString, style);
    setStyle(style);
    // Lines stored out of serial order print in serial order.
    const qint64 bill = addBill(QStringLiteral("销售出货单"), 1234.5, 200,
                                {{QStringLiteral("P002"), QStringLiteral("不锈钢合页"), 10, 23.45},
                                 {QStringLiteral("P001"), QStringLiteral("铜芯电线"), 4, 250}});
    const QString pdf = m_dir->filePath(QStringLiteral("bill.pdf"));
    const Outcome o = report::printGoodsBill(*m_db, kStage, bill, report::Output::Pdf, pdf);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("塔利五金商行")), qPrintable(text));
    QVERIFY2(squeezed(text).contains(squeezed(kCapitals1234)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("佳和超市")));
    QVERIFY(text.contains(QStringLiteral("CH25030701")));
    QVERIFY(text.contains(QStringLiteral("1,234.50")));
    QVERIFY(text.contains(QStringLiteral("1,034.50"))); // outstanding: 1234.5 - 200
    // P001's name must come before P002's in the text.
    const int first = int(text.indexOf(QStringLiteral("铜芯电线")));
    const int second = int(text.indexOf(QStringLiteral("不锈钢合页")));
    QVERIFY(first >= 0 && second > first);
    QVERIFY(text.contains(QStringLiteral("234.50"))); // 10 x 23.45
    // The same bill in the engine's own text, with the capitals exactly as handed over.
    QVERIFY(report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview).ok);
    QVERIFY(m_last.text.contains(kCapitals1234));
    QVERIFY(m_last.text.contains(QStringLiteral("塔利五金商行")));
}

void TestBillPrint::styleChoosesTheTemplate_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    const QString sale = QStringLiteral("销售出货单");
    // Styles 1 to 4 select Bill.frf to Bill4.frf; 5 and 6 select the 58 mm and 80 mm receipts.
    QTest::newRow("1") << QStringLiteral("1") << sale << QStringLiteral("Bill.frf");
    QTest::newRow("2") << QStringLiteral("2") << sale << QStringLiteral("Bill2.frf");
    QTest::newRow("3") << QStringLiteral("3") << sale << QStringLiteral("Bill3.frf");
    QTest::newRow("4") << QStringLiteral("4") << sale << QStringLiteral("Bill4.frf");
    QTest::newRow("58 mm receipt") << QStringLiteral("5") << sale << QStringLiteral("Receipt58.frf");
    QTest::newRow("80 mm receipt") << QStringLiteral("6") << sale << QStringLiteral("Receipt80.frf");
    QTest::newRow("receipt of a sale return")
        << QStringLiteral("5") << QStringLiteral("销售退货单") << QStringLiteral("Receipt58.frf");
    // Receipts are for the till: a purchase prints on the first style.
    QTest::newRow("no receipt for a purchase")
        << QStringLiteral("6") << QStringLiteral("采购进货单") << QStringLiteral("Bill.frf");
    // Outside 1-6 the first style prints instead of an empty report.
    QTest::newRow("7") << QStringLiteral("7") << sale << QStringLiteral("Bill.frf");
    QTest::newRow("empty") << QString() << sale << QStringLiteral("Bill.frf");
}

void TestBillPrint::styleChoosesTheTemplate()
{
    QFETCH(QString, style);
    QFETCH(QString, kind);
    QFETCH(QString, file);
    setStyle(style);
    const qint64 bill = addBill(kind, 10, 0, {{QStringLiteral("P1"), QStringLiteral("螺丝"), 1, 10}});
    // The chosen template's file name and the title (kind, a space, then the serial) come from the
    // report the interceptor received.
    const Outcome o = report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(QFileInfo(m_last.templatePath).fileName(), file);
    QCOMPARE(m_last.title, kind + QStringLiteral(" CH25030701"));
    QVERIFY(m_last.text.contains(QStringLiteral("螺丝")));
}

// A till receipt: the roll's width, as long as its lines, the change given.
void TestBillPrint::receiptFollowsItsContent()
{
    setStyle(QStringLiteral("5"));
    // Two lines totalling 87.5 with 100 paid; the second bill has twelve lines of 1 × 1.
    const qint64 two = addBill(QStringLiteral("销售出货单"), 87.5, 100,
                               {{QStringLiteral("P1"), QStringLiteral("螺丝"), 3, 12.5},
                                {QStringLiteral("P2"), QStringLiteral("扳手"), 1, 50}});
    QList<std::tuple<QString, QString, double, double>> many;
    for (int i = 0; i < 12; ++i)
        many << std::make_tuple(QStringLiteral("P%1").arg(i), QStringLiteral("货品%1").arg(i), 1.0, 1.0);
    const qint64 twelve = addBill(QStringLiteral("销售出货单"), 12, 12, many);
    QVERIFY(report::printGoodsBill(*m_db, kStage, two, report::Output::Preview).ok);
    // Quantity × price, the total with a currency sign, the amount paid and the user's caption.
    for (const QString &t : {QStringLiteral("3 × 12.50"), QStringLiteral("¥87.50"), QStringLiteral("100.00"),
                             QStringLiteral("营业员：张三")})
        QVERIFY2(m_last.text.contains(t), qPrintable(m_last.text));
    // 100 paid on 87.50: 12.50 back.
    const QStringList texts = m_last.text.split(QLatin1Char('\n'));
    // In the preview text each caption and its value stand on separate lines, so the value is the
    // line after the caption.
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("找零：")) + 1), QStringLiteral("12.50"));
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("未付：")) + 1), QStringLiteral("0.00"));
    // Without a payment code in the settings the receipt has no QR code and no caption.
    QVERIFY(!m_last.text.contains(QStringLiteral("扫码付款")));
    double heights[2] = {};
    for (int i = 0; i < 2; ++i) {
        const QString pdf = m_dir->filePath(QStringLiteral("r%1.pdf").arg(i));
        QVERIFY(report::printGoodsBill(*m_db, kStage, i == 0 ? two : twelve, report::Output::Pdf, pdf).ok);
        const QString size = pageSize(pdf);
        // pdfinfo reports points: 58 mm is 58 / 25.4 × 72 ≈ 164.4, shown as 164.
        QCOMPARE(size.section(QStringLiteral(" x "), 0, 0), QStringLiteral("164")); // 58 mm
        heights[i] = size.section(QStringLiteral(" x "), 1).toDouble();
    }
    // Ten more lines of 8.5 mm each.
    QCOMPARE(qRound((heights[1] - heights[0]) * 25.4 / 72), 85);

    // A name too long for the roll's width goes on to a second line, and the
    // receipt grows by that line rather than cutting the name.
    const qint64 longName =
        addBill(QStringLiteral("销售出货单"), 87.5, 100,
                {{QStringLiteral("P1"),
                  QStringLiteral("不锈钢保温杯 象印 SM-SC48 大容量 480毫升 灰色 礼盒装"), 3, 12.5},
                 {QStringLiteral("P2"), QStringLiteral("扳手"), 1, 50}});
    const QString pdf = m_dir->filePath(QStringLiteral("long.pdf"));
    QVERIFY(report::printGoodsBill(*m_db, kStage, longName, report::Output::Pdf, pdf).ok);
    // The extra height over the two-line receipt, in mm. Between 3 and 6 mm matches one more text
    // line. The text is compared squeezed because the line break splits the name with whitespace.
    const double grown =
        (pageSize(pdf).section(QStringLiteral(" x "), 1).toDouble() - heights[0]) * 25.4 / 72;
    QVERIFY2(grown > 3 && grown < 6, qPrintable(QString::number(grown)));
    QVERIFY(
        squeezed(pdfText(pdf)).contains(QStringLiteral("不锈钢保温杯象印SM-SC48大容量480毫升灰色礼盒装")));
}

void TestBillPrint::receiptLogoAndPaymentCode_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QString>("picture");
    // Both add up: on 58 mm the code takes 30 and the logo 16, so both give 46 mm. Rows with only
    // a payment code expect no images, so the QR code is not drawn as an embedded picture.
    QTest::addColumn<int>("longerBy"); // mm beyond the receipt without either
    QTest::addColumn<int>("pictures");
    const QString pay = QStringLiteral("https://pay.example/shop?id=42");
    QTest::newRow("58: neither") << "5" << QString() << QString() << 0 << 0;
    QTest::newRow("58: payment code") << "5" << pay << QString() << 30 << 0;
    QTest::newRow("58: logo") << "5" << QString() << "logo.png" << 16 << 1;
    // gone.png does not exist in Res: no paper and no picture are added, and printing still
    // succeeds.
    QTest::newRow("58: logo file gone") << "5" << QString() << "gone.png" << 0 << 0;
    QTest::newRow("58: both") << "5" << pay << "logo.png" << 46 << 1;
    QTest::newRow("80: both") << "6" << pay << "logo.png" << 54 << 1;
}

// The set's logo heads the receipt and its payment code ends it; either one
// that is not there takes no paper and raises no error.
void TestBillPrint::receiptLogoAndPaymentCode()
{
    QFETCH(QString, style);
    QFETCH(QString, qr);
    QFETCH(QString, picture);
    QFETCH(int, longerBy);
    QFETCH(int, pictures);
    // A program folder with the shipped templates and a Res/ folder of its own.
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    // The logo is read from this folder's Res, and templates come through a symbolic link to the
    // staged Frf folder.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Res")));
    QVERIFY(QFile::link(kStage + QStringLiteral("/Frf"), folder + QStringLiteral("/Frf")));
    // A solid 120 × 40 picture so that pdfimages has something to list.
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    QVERIFY(logo.save(folder + QStringLiteral("/Res/logo.png")));

    setStyle(style);
    const qint64 bill = addBill(QStringLiteral("销售出货单"), 87.5, 100,
                                {{QStringLiteral("P1"), QStringLiteral("螺丝"), 3, 12.5}});
    // Prints from this program folder and converts the page height to mm. -singlefile writes the
    // PNG as the given stem plus ".png", which zbarimg scans. pdfimages -list prints two heading
    // lines before one line per image, hence the minus 2.
    auto print = [&](const QString &pdf, double &heightMm, QString &scanned, int &images) {
        QVERIFY(report::printGoodsBill(*m_db, folder, bill, report::Output::Pdf, pdf).ok);
        heightMm = pageSize(pdf).section(QStringLiteral(" x "), 1).toDouble() * 25.4 / 72;
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                      QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                      pdf + QStringLiteral("-page")});
        QVERIFY(render.waitForFinished(60000));
        QProcess scan;
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), pdf + QStringLiteral("-page.png")});
        QVERIFY(scan.waitForFinished(60000));
        scanned = QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
        QProcess list;
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(list.waitForFinished(30000));
        images = int(QString::fromUtf8(list.readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                         .size()) -
                 2;
    };
    double plainHeight = 0, height = 0;
    QString scanned;
    int images = 0;
    // The baseline is printed before any receipt options are saved: no code and no picture.
    print(m_dir->filePath(QStringLiteral("plain.pdf")), plainHeight, scanned, images);
    QCOMPARE(scanned, QString());
    QCOMPARE(images, 0);

    // Stores the payment-code text and the logo's file name in the set, so the next print uses
    // them.
    QVERIFY(receipt::save(*m_db, receipt::Options{qr, picture}).ok);
    print(m_dir->filePath(QStringLiteral("receipt.pdf")), height, scanned, images);
    // The mm difference is rounded before it is compared with longerBy.
    QCOMPARE(qRound(height - plainHeight), longerBy);
    QCOMPARE(scanned, qr.isEmpty() ? QString() : QStringLiteral("QR-Code:") + qr);
    QCOMPARE(images, pictures);
    QVERIFY(report::printGoodsBill(*m_db, folder, bill, report::Output::Preview).ok);
    QCOMPARE(m_last.text.contains(QStringLiteral("扫码付款")), !qr.isEmpty());
}

void TestBillPrint::purchaseBillPrintsUnsignedAmounts()
{
    // Purchase totals are stored negative.
    const qint64 bill = addBill(QStringLiteral("采购进货单"), -500, -120,
                                {{QStringLiteral("P9"), QStringLiteral("电钻"), 2, 250}});
    billprint::GoodsBill data;
    // loadGoodsBill exposes unsigned copies: BillSum2 500, BillMoney2 120 and LeftMoney 500 − 120
    // = 380. StoreNumber2 is 2, because addBill does not negate a purchase's quantity.
    QVERIFY(billprint::loadGoodsBill(*m_db, bill, data).ok);
    QCOMPARE(data.header.value(0, QStringLiteral("BillSum2")).toDouble(), 500.0);
    QCOMPARE(data.header.value(0, QStringLiteral("BillMoney2")).toDouble(), 120.0);
    QCOMPARE(data.header.value(0, QStringLiteral("LeftMoney")).toDouble(), 380.0);
    QCOMPARE(data.lines.value(0, QStringLiteral("StoreNumber2")).toDouble(), 2.0);
    QCOMPARE(data.capitals, QStringLiteral("伍佰　零拾　零元　零角　零分　"));
    QVERIFY(report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview).ok);
    QVERIFY(m_last.text.contains(QStringLiteral("500.00")));
    QVERIFY(m_last.text.contains(QStringLiteral("380.00")));
    QVERIFY(!m_last.text.contains(QStringLiteral("-500")));
    QVERIFY(!m_last.text.contains(QStringLiteral("-380")));
}

void TestBillPrint::partnerLabelFollowsKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("absent");
    const QString supplier = QStringLiteral("供应商：");
    const QString customer = QStringLiteral("客户：");
    // The literal converts to a QString on each pass. addRow builds its name printf-style.
    for (const QString style : {"1", "2", "3", "4"}) {
        QTest::addRow("purchase, style %s", qPrintable(style))
            << QStringLiteral("采购进货单") << style << supplier << QStringList{QStringLiteral("客户")};
        QTest::addRow("purchase return, style %s", qPrintable(style))
            << QStringLiteral("采购退货单") << style << supplier << QStringList{QStringLiteral("客户")};
        QTest::addRow("sale, style %s", qPrintable(style))
            << QStringLiteral("销售出货单") << style << customer << QStringList{QStringLiteral("供应商")};
        QTest::addRow("sale return, style %s", qPrintable(style))
            << QStringLiteral("销售退货单") << style << customer << QStringList{QStringLiteral("供应商")};
        // A stock adjustment has no partner: no caption, and no field left
        // behind with nothing in it (a line of its own starting with "：").
        for (const char *kind : {"库存盘点单", "报损报溢单"})
            QTest::addRow("%s, style %s", kind, qPrintable(style))
                << QString::fromUtf8(kind) << style << QString()
                << QStringList{QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("\n：")};
    }
}

// A purchase bill names its partner the supplier, a sales bill the customer,
// in every bill style: never the other word.
void TestBillPrint::partnerLabelFollowsKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, style);
    QFETCH(QString, label);
    QFETCH(QStringList, absent);
    setStyle(style);
    const qint64 bill = addBill(kind, 10, 0, {{QStringLiteral("P1"), QStringLiteral("螺丝"), 1, 10}});
    // Rows for kinds without a partner also blank BillUser, so no partner name prints.
    // contains(QString()) is true for any text, so these rows test only the absent words.
    if (label.isEmpty())
        QCOMPARE(
            Query(*m_db).exec(QStringLiteral("Update Bill Set BillUser = '' Where BillIndex = ?"), {bill}),
            1);
    const Outcome o = report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview);
    QVERIFY2(o.ok, qPrintable(o.message));
    QVERIFY2(m_last.text.contains(label), qPrintable(m_last.text));
    for (const QString &word : absent)
        QVERIFY2(!m_last.text.contains(word), qPrintable(word + QLatin1Char('\n') + m_last.text));
}

void TestBillPrint::capitalsStoredForEveryPrint_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("capitals");
    QTest::newRow("1234.5") << 1234.5 << kCapitals1234;
    QTest::newRow("7") << 7.0 << QStringLiteral("柒元　零角　零分　");
    QTest::newRow("0.05") << 0.05 << QStringLiteral("零元　零角　伍分　");
    QTest::newRow("negative purchase") << -1234.5 << kCapitals1234;
}

void TestBillPrint::capitalsStoredForEveryPrint()
{
    QFETCH(double, total);
    QFETCH(QString, capitals);
    // A bill without lines. A negative total uses the purchase kind, and its capitals are those of
    // the absolute value.
    const qint64 bill =
        addBill(total < 0 ? QStringLiteral("采购进货单") : QStringLiteral("销售出货单"), total, 0, {});
    QVERIFY(report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview).ok);
    Query q(*m_db);
    // Printing writes the capitals to PrintBigFont.BigFontValue. -1234.5, for example, is stored
    // as the capitals of 1234.50.
    QCOMPARE(q.scalar(QStringLiteral("Select BigFontValue From PrintBigFont")).toString(), capitals);
    QVERIFY(m_last.text.contains(capitals));
}

void TestBillPrint::missingBillAndBrokenTemplate()
{
    // No bill has key 99999. The interceptor never runs, so templatePath stays as cleanup left it.
    Outcome o = report::printGoodsBill(*m_db, kStage, 99999, report::Output::Preview);
    QVERIFY(!o.ok);
    QCOMPARE(o.message, QStringLiteral("找不到要打印的单据"));
    QVERIFY(m_last.templatePath.isEmpty());

    // A program folder whose template is broken: the message names the file and line.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Frf")));
    QFile f(folder.filePath(QStringLiteral("Frf/Bill.frf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The third line of this template names an unknown variable. The message must give the file
    // and that line.
    f.write("report paper=A4\nband data height=5\ntext x=0 y=0 w=10 h=5 \"[NoSuchThing]\"\n");
    f.close();
    setStyle(QStringLiteral("1"));
    const qint64 bill = addBill(QStringLiteral("销售出货单"), 10, 0, {});
    o = report::printGoodsBill(*m_db, folder.path(), bill, report::Output::Preview);
    QVERIFY(!o.ok);
    QVERIFY2(o.message.contains(QStringLiteral("报表模板“Bill.frf”第 3 行：未知变量“NoSuchThing”")),
             qPrintable(o.message));
    // This folder has no Bill2.frf, so style 2 must report the missing file by name.
    setStyle(QStringLiteral("2"));
    o = report::printGoodsBill(*m_db, folder.path(), bill, report::Output::Preview);
    QVERIFY(!o.ok);
    QVERIFY2(o.message.contains(QStringLiteral("Bill2.frf")) && o.message.contains(QStringLiteral("不存在")),
             qPrintable(o.message));
}

void TestBillPrint::moneyBillHasCapitalsAndKind()
{
    Query q(*m_db);
    // The account row exists so that the money bill can refer to it by key.
    const qint64 account =
        q.insert(QStringLiteral("Account"), {{QStringLiteral("AccountName"), QStringLiteral("现金")}});
    // Money goes out: MoneyOut is positive and MoneySum negative. The capitals and the printed
    // amount use 1234.50.
    const qint64 money = q.insert(QStringLiteral("MoneyTable"),
                                  {{QStringLiteral("MoneyKind"), QStringLiteral("财务支出单")},
                                   {QStringLiteral("MoneyAccount"), account},
                                   {QStringLiteral("MoneySerial"), QStringLiteral("FK25030701")},
                                   {QStringLiteral("MoneyCreateTime"), QStringLiteral("2025-03-07")},
                                   {QStringLiteral("MoneyUser"), QStringLiteral("华东五金厂")},
                                   {QStringLiteral("MoneyOut"), 1234.5},
                                   {QStringLiteral("MoneySum"), -1234.5},
                                   {QStringLiteral("MoneyReason"), QStringLiteral("采购支出")}});
    const QString pdf = m_dir->filePath(QStringLiteral("money.pdf"));
    const Outcome o = report::printMoneyBill(*m_db, kStage, money, report::Output::Pdf, pdf);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("财务支出单")), qPrintable(text));
    QVERIFY(squeezed(text).contains(squeezed(kCapitals1234)));
    QVERIFY(text.contains(QStringLiteral("华东五金厂")));
    QVERIFY(text.contains(QStringLiteral("现金")));
    QVERIFY(text.contains(QStringLiteral("1,234.50")));
    // An unknown money bill key fails as well.
    QVERIFY(!report::printMoneyBill(*m_db, kStage, 99999, report::Output::Pdf, pdf).ok);
}

void TestBillPrint::companyRoundTrip()
{
    billprint::Company c;
    // An apostrophe and double quotes check that the values come back unchanged after storing.
    c.name = QStringLiteral("O'Brien 五金");
    c.phone = QStringLiteral("123");
    c.contact = QStringLiteral("李四");
    c.address = QStringLiteral("某路\"2\"号");
    // Stores the company with style 3 and marks it confirmed.
    QVERIFY(billprint::saveBillStyle(*m_db, c, 3).ok);
    billprint::Company back;
    QVERIFY(billprint::loadCompany(*m_db, back).ok);
    QCOMPARE(back.name, c.name);
    QCOMPARE(back.address, c.address);
    QVERIFY(back.confirmed);
    QCOMPARE(back.style, 3);
    QCOMPARE(billprint::templateForStyle(back.styleText), QStringLiteral("Bill3.frf"));
}

void TestBillPrint::commandLinePrintsToPdf()
{
    // The built program is staged next to the templates.
    const QString exe = kStage + QStringLiteral("/tallyhouse");
    QVERIFY2(QFileInfo(exe).isExecutable(), "the program is built with the tests");
    const qint64 bill = addBill(QStringLiteral("销售出货单"), 1234.5, 0,
                                {{QStringLiteral("P1"), QStringLiteral("电钻"), 1, 1234.5}});
    const QString set = m_db->path();
    // The set is closed while another process uses it, and reopened at the end.
    m_db->close();
    const QString pdf = m_dir->filePath(QStringLiteral("batch.pdf"));
    auto runIt = [&](const QStringList &args, QString *err) {
        QProcess p;
        // QT_QPA_PLATFORM and DISPLAY are removed, so printing to PDF must work without display
        // settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(exe, args);
        p.waitForFinished(60000);
        if (err)
            *err = QString::fromLocal8Bit(p.readAllStandardError());
        // Returns the exit code after a normal exit, and -1 after a crash.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    // Exit code 0, and the PDF holds the bill's goods.
    const int code = runIt(
        {QStringLiteral("--print-bill"), set, QString::number(bill), QStringLiteral("--pdf"), pdf}, &err);
    QVERIFY2(code == 0, qPrintable(err));
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("电钻")), qPrintable(err));
    // A missing bill gives exit code 1, with the same message on standard error as the library
    // call.
    QCOMPARE(
        runIt({QStringLiteral("--print-bill"), set, QStringLiteral("99999"), QStringLiteral("--pdf"), pdf},
              &err),
        1);
    QVERIFY2(err.contains(QStringLiteral("找不到要打印的单据")), qPrintable(err));
    // A set file that does not exist also gives 1 and some message.
    QCOMPARE(runIt({QStringLiteral("--print-bill"), m_dir->filePath(QStringLiteral("none.ddb")),
                    QStringLiteral("2"), QStringLiteral("--pdf"), pdf},
                   &err),
             1);
    QVERIFY(!err.isEmpty());
    // A key that is not a number is a usage error: exit code 2 and a usage text.
    QCOMPARE(runIt({QStringLiteral("--print-money"), set, QStringLiteral("x"), QStringLiteral("--pdf"), pdf},
                   &err),
             2);
    QVERIFY(err.contains(QStringLiteral("usage")));
    // Row 1 is the blank set's reserved row: no blank bill is printed from it.
    for (const QString &command : {QStringLiteral("--print-bill"), QStringLiteral("--print-money")}) {
        // The old PDF is removed so the existence check shows that this run wrote nothing.
        QFile::remove(pdf);
        QCOMPARE(runIt({command, set, QStringLiteral("1"), QStringLiteral("--pdf"), pdf}, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("保留记录")), qPrintable(err));
        QVERIFY(!QFileInfo::exists(pdf));
    }
    // Reopens the set that cleanup will delete.
    QVERIFY(m_db->open(set).ok);
}

// Supplies main(); the moc include is needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestBillPrint)
#include "tst_billprint.moc"
