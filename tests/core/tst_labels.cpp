// Price labels: the label rows of products and of a purchase bill (one per unit
// received, the partner's special price), and labels printed from the command
// line that a scanner reads back from the PDF.
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/products/labels.h"
#include "core/support/cardsfixture.h"
#include "core/support/testengine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using th::test::BookFixture;

namespace {

// Sets the product's barcode together with a sale price of 12.5 and a unit, so label rows have
// those fields filled; an empty code leaves the product without a barcode of its own.
void setBarcode(Database &db, qint64 product, const QString &code)
{
    Query q(db);
    q.exec(QStringLiteral("UPDATE Product SET ProductBarcode = ?, ProductPriceOut = 12.5, ProductUnit = '个' "
                          "WHERE ProductIndex = ?"),
           {code, product});
}

// Result of one command-line run: exit code and trimmed standard error.
struct Run {
    // Stays -1 when the process does not finish in time or does not exit normally.
    int code = -1;
    QString err;
};

Run runCli(const QStringList &args)
{
    // Runs the staged program synchronously and waits up to 120 seconds.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both display variables are dropped from the child's environment, so the label command must
    // produce its PDF without a display from the test's session.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // TH_STAGE_DIR is a string macro joined with the program name at compile time.
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), args);
    if (!p.waitForFinished(120000))
        return {};
    // A crash gives -1 even if the process set an exit code, so a crash never matches an expected
    // 0, 1 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

// What zbarimg reads on the PDF's pages, sorted.
QStringList scanned(const QString &pdf, const QString &folder)
{
    // pdftoppm writes one 300 dpi grayscale PNG per page, named with the prefix "p" inside the
    // folder.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), pdf, QDir(folder).filePath(QStringLiteral("p"))});
    if (!render.waitForFinished(60000))
        return {};
    QStringList pages;
    // Pages are listed by name so zbarimg gets them in a fixed order.
    for (const QString &f : QDir(folder).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name))
        pages << QDir(folder).filePath(f);
    QProcess scan;
    // With --quiet, zbarimg prints only one "TYPE:data" line per symbol found.
    scan.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--quiet")} + pages);
    if (!scan.waitForFinished(60000))
        return {};
    QStringList out =
        QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorting makes the comparison independent of page and position; "CODE-128:…" sorts before
    // "EAN-13:…".
    out.sort();
    return out;
}

} // namespace

class TestLabels : public QObject {
    Q_OBJECT
private slots:
    void productLabels();
    void billLabelsOnePerUnit();
    void commandLine_data();
    void commandLine();
};

void TestLabels::productLabels()
{
    BookFixture f;
    QVERIFY(f.ok());
    const qint64 pen = f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"));
    f.addProduct(QStringLiteral("A02"), QStringLiteral("墨水"));
    setBarcode(f.db(), pen, QStringLiteral("6901234567892"));
    Outcome o;
    // Rows follow the order of the requested numbers, A02 before A01, not the order the products
    // were added.
    const RowSet rows = labels::forProducts(f.db(), {QStringLiteral("A02"), QStringLiteral("A01")}, o);
    QVERIFY(o.ok);
    // A product without a barcode gets a Code 128 of its number.
    QCOMPARE(test::asLines(rows), (QStringList{QStringLiteral("A02|墨水|型号||0|A02|code128"),
                                               QStringLiteral("A01|钢笔|型号|个|12.5|6901234567892|auto")}));
    // One unknown number among known ones fails the whole request, and the message names it; the
    // same Outcome is passed again.
    labels::forProducts(f.db(), {QStringLiteral("A01"), QStringLiteral("B9")}, o);
    QCOMPARE(o.message, QStringLiteral("找不到货品“B9”"));
}

void TestLabels::billLabelsOnePerUnit()
{
    BookFixture f;
    QVERIFY(f.ok());
    const qint64 pen = f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"));
    const qint64 ink = f.addProduct(QStringLiteral("A02"), QStringLiteral("墨水"));
    setBarcode(f.db(), pen, QStringLiteral("6901234567892"));
    // Clearing the ink's barcode makes its labels fall back to a Code 128 of the product number.
    setBarcode(f.db(), ink, QString());
    const qint64 supplier = f.addPartner(QStringLiteral("供应商乙"), 0);
    // A second partner that is not on the bill, so its price cannot be chosen.
    f.addPartner(QStringLiteral("客户甲"), 1);
    Query q(f.db());
    // A special price of 9.9 for ink tied to the supplier; on that supplier's bill it replaces the
    // 12.5 sale price.
    QVERIFY(q.insert(QStringLiteral("Price"),
                     {{"PriceProduct", ink}, {"PriceCustomer", supplier}, {"PriceValue", 9.9}}) > 0);
    // Quantities 2 and 1.5: the expected rows show two labels for each, so a fractional quantity
    // of 1.5 yields two labels.
    const qint64 bill = f.addBill(goods::kKindBuy, QDate(2026, 3, 1), QStringLiteral("供应商乙"),
                                  {{QStringLiteral("A01"), 2, 20}, {QStringLiteral("A02"), 1.5, 15}});
    Outcome o;
    const RowSet rows = labels::forBill(f.db(), bill, o);
    QVERIFY(o.ok);
    // Two pens at the sale price, two labels for one and a half bottles at the
    // supplier's special price.
    QCOMPARE(test::asLines(rows), (QStringList{QStringLiteral("A01|钢笔|型号|个|12.5|6901234567892|auto"),
                                               QStringLiteral("A01|钢笔|型号|个|12.5|6901234567892|auto"),
                                               QStringLiteral("A02|墨水|型号|个|9.9|A02|code128"),
                                               QStringLiteral("A02|墨水|型号|个|9.9|A02|code128")}));
    // A bill index that does not exist gives a failure message instead of rows.
    labels::forBill(f.db(), 99999, o);
    QCOMPARE(o.message, QStringLiteral("找不到要打印的单据"));
}

void TestLabels::commandLine_data()
{
    // Each row gives the extra arguments, the expected exit code, the exact standard error and the
    // sorted codes read back from the PDF.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("read");
    // Two products on a 3x8 sheet starting at cell 5; the reads contain one code per product.
    QTest::newRow("3x8 from cell 5") << QStringList{"--product",  "A01",      "--product", "A02",
                                                    "--template", "Label3x8", "--start",   "5"}
                                     << 0 << QString() << QStringList{"CODE-128:A02", "EAN-13:6901234567892"};
    QTest::newRow("roll, two copies")
        << QStringList{"--product", "A01", "--template", "Label40x30", "--copies", "2"} << 0 << QString()
        << QStringList{"EAN-13:6901234567892", "EAN-13:6901234567892"};
    QTest::newRow("bill") << QStringList{"--bill", "BILL", "--template", "Label4x10"} << 0 << QString()
                          << QStringList{"CODE-128:A02", "EAN-13:6901234567892"};
    QTest::newRow("path as template")
        << QStringList{"--product", "A01", "--template", "../Frf/Bill"} << 1
        << "没有标签模板“../Frf/Bill”（可用：Label3x8、Label40x30、Label4x10、Label60x40）" << QStringList{};
    // A 3x8 sheet has 24 cells, so start 25 is rejected with exit code 1 and no PDF.
    QTest::newRow("start past the sheet")
        << QStringList{"--product", "A01", "--template", "Label3x8", "--start", "25"} << 1
        << "起始位置应在 1 到 24 之间" << QStringList{};
    QTest::newRow("unknown product") << QStringList{"--product", "ZZ", "--template", "Label3x8"} << 1
                                     << "找不到货品“ZZ”" << QStringList{};
    // Giving both --product and --bill is a usage error with exit code 2.
    QTest::newRow("products and bill")
        << QStringList{"--product", "A01", "--bill", "5", "--template", "Label3x8"} << 2
        << "请用 --product 货品编号（可写多个）或 --bill 单据序号 指定要打印标签的货品" << QStringList{};
}

void TestLabels::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Skipped when testengine::onServer() reports true, since the command is run on a set file.
    if (testengine::onServer())
        QSKIP("the command runs on a set file here");
    BookFixture f;
    QVERIFY(f.ok());
    const qint64 pen = f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"));
    f.addProduct(QStringLiteral("A02"), QStringLiteral("墨水"));
    setBarcode(f.db(), pen, QStringLiteral("6901234567892"));
    const qint64 bill = f.addBill(goods::kKindBuy, QDate(2026, 3, 1), QStringLiteral("供应商乙"),
                                  {{QStringLiteral("A01"), 1, 20}, {QStringLiteral("A02"), 1, 15}});
    // The bill's index is known only after addBill, so the placeholder "BILL" in the arguments is
    // replaced here.
    args.replaceInStrings(QStringLiteral("BILL"), QString::number(bill));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("labels.pdf"));
    // Every run opens the fixture's set file and writes its PDF into the temporary folder.
    const Run r = runCli(QStringList{QStringLiteral("--labels"), QStringLiteral("--set"), f.db().path()} +
                         args + QStringList{QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.err, message);
    QCOMPARE(r.code, code);
    // A PDF exists exactly when the exit code is 0; failing runs must not leave one behind.
    QCOMPARE(QFile::exists(pdf), code == 0);
    if (code == 0)
        QTEST(scanned(pdf, out.path()), "read");
}

// Runs the tests without a GUI application, matching the display-free command under test.
QTEST_GUILESS_MAIN(TestLabels)
#include "tst_labels.moc"
