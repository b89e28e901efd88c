// Every template shipped in Frf/ reads and lays out, on sample data and on the
// data sets and columns its callers hand over.
#include "report/reportlayout.h"
#include "report/samplejob.h"

#include <QDir>
#include <QtTest>

using namespace th;
using namespace th::report;

namespace {

// TH_STAGE_DIR is fixed at build time, and every test reads its templates from the Frf folder
// beneath it.
const QString kFrf = QStringLiteral(TH_STAGE_DIR "/Frf");

// Every cell holds "v<row>_<column>", so row 0, column 3 is "v0_3". Finding "v0_" in the output
// proves the first row was printed. Because no cell contains '[', any bracket left in the output
// is a field that was never filled.
DataSet set(const QString &name, const QStringList &columns, int rows)
{
    DataSet ds;
    ds.name = name;
    ds.rows.columns = columns;
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row << QStringLiteral("v%1_%2").arg(r).arg(c);
        ds.rows.rows << row;
    }
    return ds;
}

// grids(9) gives ReportIndex, ReportEnable and ReportGrid1 to ReportGrid9, which is eleven
// columns; the month and sale rows pass 9, 12 or 15.
QStringList grids(int n)
{
    QStringList out{QStringLiteral("ReportIndex"), QStringLiteral("ReportEnable")};
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("ReportGrid%1").arg(i);
    return out;
}

// The PrintList and Customer column lists are shared by several data rows below.
const QStringList kPrintList = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
const QStringList kCustomer = {
    QStringLiteral("CustomerIndex"),   QStringLiteral("CustomerType"),    QStringLiteral("CustomerName"),
    QStringLiteral("CustomerRegion"),  QStringLiteral("CustomerContact"), QStringLiteral("CustomerHandPhone"),
    QStringLiteral("CustomerPhone"),   QStringLiteral("CustomerFax"),     QStringLiteral("CustomerEmail"),
    QStringLiteral("CustomerAddress"), QStringLiteral("CustomerRemark"),  QStringLiteral("CustomerOwe"),
    QStringLiteral("CustomerPower")};

} // namespace

class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void everyTemplateLaysOutOnSampleData_data();
    void everyTemplateLaysOutOnSampleData();
    void callersDataFitsTheTemplate_data();
    void callersDataFitsTheTemplate();
    void documentedExampleWorks();
    void sampleBillAddsUp_data();
    void sampleBillAddsUp();
};

void TestTemplates::everyTemplateLaysOutOnSampleData_data()
{
    QTest::addColumn<QString>("file");
    // Sorting by name keeps the data rows in a stable order from one run to the next.
    const QStringList files = QDir(kFrf).entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name);
    // With a wrong or empty folder this function would add no rows, and no row would ever run.
    // Requiring at least 22 files turns that case into a failure.
    QVERIFY(files.size() >= 22);
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f;
}

void TestTemplates::everyTemplateLaysOutOnSampleData()
{
    QFETCH(QString, file);
    Job job;
    // The 60 asks sampleJob for sixty sample lines, which is more than one page holds, so the
    // page-count check below has several pages to test.
    Outcome o = sampleJob(QDir(kFrf).filePath(file), {}, job, 60);
    QVERIFY2(o.ok, qPrintable(o.message));
    Document doc;
    o = prepareJob(job, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    QVERIFY(!doc.pages.isEmpty());
    // Every item stays on the paper, inside the margins' page; a label or receipt
    // printer (narrow paper) prints up to a millimetre from the edge.
    const double edge = doc.page.width < 100 ? 1 : 5;
    for (const Page &p : doc.pages)
        for (const PlacedItem &it : p.items) {
            QVERIFY2(it.box.right() <= doc.page.width - edge + 0.05,
                     qPrintable(file + QStringLiteral(": ") + it.text));
            QVERIFY2(it.box.bottom() <= doc.page.height + 0.05,
                     qPrintable(file + QStringLiteral(": ") + it.text));
        }
    // Sixty lines never fit one page: the page footer says how many there are.
    // (Labels have no page numbers: one sheet or one label is one page.)
    if (doc.pages.size() > 1 && !file.startsWith(QLatin1String("Label")))
        QVERIFY(doc.plainText().contains(QStringLiteral("共 %1 页").arg(doc.pages.size())));
}

void TestTemplates::callersDataFitsTheTemplate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<DataSet>>("sets");
    QTest::addColumn<Variables>("vars");
    const QStringList productList = {QStringLiteral("ProductIndex"),    QStringLiteral("ProductSerial"),
                                     QStringLiteral("ProductClass"),    QStringLiteral("ProductName"),
                                     QStringLiteral("ProductType"),     QStringLiteral("ProductUnit"),
                                     QStringLiteral("ProductOriginal"), QStringLiteral("ProductPriceIn"),
                                     QStringLiteral("ProductPriceOut"), QStringLiteral("ProductCount"),
                                     QStringLiteral("ProductSum")};
    const QStringList warning = {
        QStringLiteral("ProductIndex"),    QStringLiteral("ProductSerial"),  QStringLiteral("ProductClass"),
        QStringLiteral("ProductName"),     QStringLiteral("ProductType"),    QStringLiteral("ProductUnit"),
        QStringLiteral("ProductOriginal"), QStringLiteral("ProductWarnNum"), QStringLiteral("ProductCount")};
    const QStringList bill = {QStringLiteral("BillIndex"), QStringLiteral("BillSerial"),
                              QStringLiteral("BillKind"),  QStringLiteral("BillCreateTime"),
                              QStringLiteral("BillUser"),  QStringLiteral("BillSum"),
                              QStringLiteral("BillMoney"), QStringLiteral("BillPower"),
                              QStringLiteral("BillState"), QStringLiteral("BillRemark")};
    const QStringList money = {
        QStringLiteral("MoneyIndex"),  QStringLiteral("MoneyCreateTime"), QStringLiteral("MoneySerial"),
        QStringLiteral("MoneyKind"),   QStringLiteral("AccountName"),     QStringLiteral("MoneyUser"),
        QStringLiteral("MoneyIn"),     QStringLiteral("MoneyOut"),        QStringLiteral("MoneySum"),
        QStringLiteral("MoneyReason"), QStringLiteral("MoneyType"),       QStringLiteral("MoneyToken"),
        QStringLiteral("MoneyRemark"), QStringLiteral("MoneyPower")};
    const QStringList price = {QStringLiteral("PriceIndex"),    QStringLiteral("ProductIndex"),
                               QStringLiteral("ProductSerial"), QStringLiteral("ProductClass"),
                               QStringLiteral("ProductName"),   QStringLiteral("ProductType"),
                               QStringLiteral("ProductUnit"),   QStringLiteral("PriceValue")};
    // period supplies only the Period value, and ProductSale reuses it alongside its own
    // CostMethod value; listType is the one variable several list and month templates take.
    const Variables period{{QStringLiteral("Period"), QStringLiteral("2025-03-01 至 2025-03-31")}};
    const Variables listType{{QStringLiteral("CustomerListType"), QStringLiteral("客户")}};
    const DataSet list = set(QStringLiteral("PrintList"), kPrintList, 2);
    const DataSet customer = set(QStringLiteral("Customer"), kCustomer, 1);
    const QStringList labelColumns = {QStringLiteral("LabelSerial"),   QStringLiteral("LabelName"),
                                      QStringLiteral("LabelType"),     QStringLiteral("LabelUnit"),
                                      QStringLiteral("LabelPrice"),    QStringLiteral("LabelBarcode"),
                                      QStringLiteral("LabelSymbology")};
    // Each label template gets the same three-row Labels set with its seven columns and no
    // variables.
    for (const QString &f : {QStringLiteral("Label3x8.frf"), QStringLiteral("Label4x10.frf"),
                             QStringLiteral("Label40x30.frf"), QStringLiteral("Label60x40.frf")})
        QTest::newRow(qPrintable(f)) << f << QList<DataSet>{set(QStringLiteral("Labels"), labelColumns, 3)}
                                     << Variables{};
    QTest::newRow("ProductList") << QStringLiteral("ProductList.frf")
                                 << QList<DataSet>{set(QStringLiteral("ProductList"), productList, 30)}
                                 << Variables{};
    QTest::newRow("Ageing") << QStringLiteral("Ageing.frf")
                            << QList<DataSet>{set(QStringLiteral("Ageing"),
                                                  {QStringLiteral("CustomerName"),
                                                   QStringLiteral("AgeingTotal"), QStringLiteral("Ageing30"),
                                                   QStringLiteral("Ageing60"), QStringLiteral("Ageing90"),
                                                   QStringLiteral("AgeingOver")},
                                                  3)}
                            << Variables{{QStringLiteral("CustomerListType"), QStringLiteral("客户")},
                                         {QStringLiteral("Period"), QStringLiteral("2026-12-31")}};
    QTest::newRow("ProductWarning") << QStringLiteral("ProductWarning.frf")
                                    << QList<DataSet>{set(QStringLiteral("ProductWarning"), warning, 3)}
                                    << Variables{};
    QTest::newRow("ProductMonth") << QStringLiteral("ProductMonth.frf")
                                  << QList<DataSet>{set(QStringLiteral("PrintReport3"), grids(15), 5), list}
                                  << period;
    QTest::newRow("ProductSale") << QStringLiteral("ProductSale.frf")
                                 << QList<DataSet>{set(QStringLiteral("PrintReport"), grids(9), 5), list}
                                 << Variables{
                                        {QStringLiteral("Period"), period.value(QStringLiteral("Period"))},
                                        {QStringLiteral("CostMethod"), QStringLiteral("移动加权平均")}};
    for (const QString &f : {QStringLiteral("BillReport.frf"), QStringLiteral("BillReport2.frf")})
        QTest::newRow(qPrintable(f)) << f << QList<DataSet>{set(QStringLiteral("BillReport"), bill, 4)}
                                     << Variables{};
    // The X variants take the bill columns plus BillCost and BillEarn.
    for (const QString &f : {QStringLiteral("BillReportX.frf"), QStringLiteral("BillReport2X.frf")})
        QTest::newRow(qPrintable(f)) << f
                                     << QList<DataSet>{set(QStringLiteral("BillReport"),
                                                           bill + QStringList{QStringLiteral("BillCost"),
                                                                              QStringLiteral("BillEarn")},
                                                           4)}
                                     << Variables{};
    const QStringList detail = {
        QStringLiteral("BillIndex"),   QStringLiteral("BillCreateTime"), QStringLiteral("BillSerial"),
        QStringLiteral("BillKind"),    QStringLiteral("BillUser"),       QStringLiteral("BillPower"),
        QStringLiteral("StoreSerial"), QStringLiteral("StoreClass"),     QStringLiteral("StoreName"),
        QStringLiteral("StoreType"),   QStringLiteral("StoreUnit"),      QStringLiteral("StoreNumber"),
        QStringLiteral("StorePrice"),  QStringLiteral("StoreSum"),       QStringLiteral("StoreRemark")};
    // The detail set joins bill columns with the store line columns (StoreSerial … StoreRemark) in
    // one set named BillReport3.
    QTest::newRow("BillReport3") << QStringLiteral("BillReport3.frf")
                                 << QList<DataSet>{set(QStringLiteral("BillReport3"), detail, 5)}
                                 << Variables{};
    for (const QString &f : {QStringLiteral("MoneyReport.frf"), QStringLiteral("MoneyReport2.frf")})
        QTest::newRow(qPrintable(f)) << f << QList<DataSet>{set(QStringLiteral("MoneyReport"), money, 4)}
                                     << Variables{};
    QTest::newRow("MoneyMonth") << QStringLiteral("MoneyMonth.frf")
                                << QList<DataSet>{set(QStringLiteral("PrintReport"), grids(9), 3), list}
                                << listType;
    QTest::newRow("PriceList") << QStringLiteral("PriceList.frf")
                               << QList<DataSet>{set(QStringLiteral("PriceList"), price, 3)}
                               << Variables{{QStringLiteral("CustomerName"), QStringLiteral("客户甲")}};
    QTest::newRow("CustomerSale") << QStringLiteral("CustomerSale.frf")
                                  << QList<DataSet>{set(QStringLiteral("PrintReport"), grids(9), 6), customer,
                                                    list}
                                  << Variables{};
    QTest::newRow("CustomerSale2") << QStringLiteral("CustomerSale2.frf")
                                   << QList<DataSet>{set(QStringLiteral("PrintReport2"), grids(12), 6),
                                                     customer, list}
                                   << Variables{};
    QTest::newRow("CustomerMonth") << QStringLiteral("CustomerMonth.frf")
                                   << QList<DataSet>{set(QStringLiteral("PrintReport"), grids(9), 4), list}
                                   << listType;
    QTest::newRow("SupplierMonth") << QStringLiteral("SupplierMonth.frf")
                                   << QList<DataSet>{set(QStringLiteral("PrintReport"), grids(9), 4), list}
                                   << listType;
    QTest::newRow("CustomerList") << QStringLiteral("CustomerList.frf")
                                  << QList<DataSet>{set(QStringLiteral("Customer"), kCustomer, 4)}
                                  << listType;
    // A caller that hands one set under another name still prints: the data band takes it.
    QTest::newRow("one set, other name")
        << QStringLiteral("ProductList.frf") << QList<DataSet>{set(QStringLiteral("Rows"), productList, 2)}
        << Variables{};
}

void TestTemplates::callersDataFitsTheTemplate()
{
    QFETCH(QString, file);
    QFETCH(QList<DataSet>, sets);
    QFETCH(Variables, vars);
    Job job;
    job.templatePath = QDir(kFrf).filePath(file);
    job.dataSets = sets;
    job.variables = vars;
    Document doc;
    // prepareJob reads the template from job.templatePath and lays it out with the job's sets and
    // variables in one call, so this row tests the same path a caller uses.
    const Outcome o = prepareJob(job, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QString text = doc.plainText();
    // The first value of the data band's set is printed, and no bracket is left unfilled.
    QVERIFY2(text.contains(QStringLiteral("v0_")), qPrintable(text));
    // Fields are written in brackets, such as [Name], so a stray bracket means a field this row's
    // sets or variables did not supply.
    QVERIFY2(!text.contains(QLatin1Char('[')), qPrintable(text));
}

void TestTemplates::documentedExampleWorks()
{
    QFile f(QStringLiteral(TH_SOURCE_DIR "/docs/report-format.md"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(f.readAll());
    // This finds the first code fence after the "## Example" heading in the format document; start
    // > 0 fails the test when no fence is found.
    const int start = int(doc.indexOf(QStringLiteral("```"), doc.indexOf(QStringLiteral("## Example"))));
    QVERIFY(start > 0);
    // The body starts on the line after the opening fence, which skips any language tag written
    // after the backticks.
    const int bodyStart = int(doc.indexOf(QLatin1Char('\n'), start)) + 1;
    // The length stops the body just before the closing fence.
    const QString example = doc.mid(bodyStart, doc.indexOf(QStringLiteral("```"), bodyStart) - bodyStart);
    Template t;
    Outcome o = parseTemplate(example, QStringLiteral("example.frf"), t);
    QVERIFY2(o.ok, qPrintable(o.message));
    DataSet goods;
    goods.name = QStringLiteral("Goods");
    goods.rows.columns = {QStringLiteral("Name"), QStringLiteral("Amount")};
    for (int i = 1; i <= 40; ++i)
        goods.rows.rows << QVariantList{QStringLiteral("货品%1").arg(i), 1000.0 * i};
    Document out;
    o = layoutReport(t, {goods}, {{QStringLiteral("CompanyName"), QStringLiteral("塔利")}}, out);
    QVERIFY2(o.ok, qPrintable(o.message));
    // Forty rows must spill onto a second page, so the example's pagination is exercised as well
    // as its totals.
    QVERIFY(out.pages.size() >= 2);
    QVERIFY(out.plainText().contains(QStringLiteral("共 40 条，合计 820,000.00 元")));
}

void TestTemplates::sampleBillAddsUp_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"Bill.frf", "Bill2.frf", "Bill3.frf", "Bill4.frf"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// The designer's sample bill is one a shop owner could believe: deposit plus
// unpaid is the total, and the partner is called what a sales bill calls it.
void TestTemplates::sampleBillAddsUp()
{
    QFETCH(QString, file);
    Job job;
    QVERIFY(sampleJob(QDir(kFrf).filePath(file), {}, job).ok);
    // The loop keeps the last set named Bill, if there are several, and null if there is none; the
    // QVERIFY below stops on null before any dereference.
    const DataSet *bill = nullptr;
    for (const DataSet &d : job.dataSets)
        if (d.name == QStringLiteral("Bill"))
            bill = &d;
    QVERIFY(bill);
    // All three amounts come from the first row; a missing column would read as 0 and fail the
    // check that paid and unpaid are both positive.
    const double total = bill->rows.value(0, QStringLiteral("BillSum2")).toDouble();
    const double paid = bill->rows.value(0, QStringLiteral("BillMoney2")).toDouble();
    const double unpaid = bill->rows.value(0, QStringLiteral("LeftMoney")).toDouble();
    QVERIFY(paid > 0 && unpaid > 0);
    // QCOMPARE on doubles compares fuzzily, so small rounding in the sample amounts still passes.
    QCOMPARE(paid + unpaid, total);
    Document doc;
    QVERIFY(prepareJob(job, doc).ok);
    // The laid-out bill must call the partner "客户" and must carry no "示例：" label.
    QVERIFY2(doc.plainText().contains(QStringLiteral("客户")), qPrintable(doc.plainText()));
    QVERIFY(!doc.plainText().contains(QStringLiteral("示例：")));
}

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
