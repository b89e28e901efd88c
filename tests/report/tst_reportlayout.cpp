// Template reading, layout into pages, values, sums and page numbers.
#include "report/reportlayout.h"
#include "report/reportrender.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::report;

namespace {

// A5 landscape: 148 mm high, 10 mm margins; header 20, column header 8,
// rows 10, page footer 8 → (148 - 20 - 8 - 20 - 8) / 10 = 9 rows on page 1.
const char *kListTemplate = R"(# a small list
report title="货品清单" paper=A5 orientation=landscape margins=10,10,10,10 fontsize=9
band title height=12
text x=0 y=0 w=190 h=12 align=center size=16 bold "[CompanyName]货品清单"
band pageheader height=8
text x=0 y=0 w=100 h=8 "打印日期：[Date]"
band columnheader height=8
text x=0 y=0 w=20 h=8 frame=all "序号"
text x=20 y=0 w=60 h=8 frame=all "名称"
text x=80 y=0 w=30 h=8 frame=all "金额"
band data dataset=Goods height=10
text x=0 y=0 w=20 h=10 frame=all "[Line]"
text x=20 y=0 w=60 h=10 frame=all "[Goods.Name]"
text x=80 y=0 w=30 h=10 frame=all align=right format=0.00 "[Goods.Amount]"
band summary height=10
text x=0 y=0 w=110 h=10 format=#,##0.00 "共 [Count()] 条，合计 [Sum(Goods.Amount)]"
band pagefooter height=8
text x=0 y=0 w=190 h=8 align=center "第 [Page] 页 / 共 [TotalPages] 页，本页 [Sum(Amount)]"
)";

// Builds the Goods data set with columns Name, Amount and Class. Row i is named 货品i and has amount
// i, and its class is 甲 for rows 1 and 2 and 乙 after that. For example, goods(5) has amounts 1 to
// 5 with a total of 15: group 甲 sums to 3 and group 乙 sums to 12. With zero rows the columns are
// still declared.
DataSet goods(int rows)
{
    DataSet ds;
    ds.name = QStringLiteral("Goods");
    // Row values are given by position, so each QVariantList below must follow this column order.
    // setCell(0, 0, …) elsewhere relies on Name being column 0.
    ds.rows.columns = {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Class")};
    for (int i = 1; i <= rows; ++i)
        ds.rows.rows << QVariantList{QStringLiteral("货品%1").arg(i), double(i),
                                     i <= 2 ? QStringLiteral("甲") : QStringLiteral("乙")};
    return ds;
}

// Parses under the name test.frf, which then appears in every later message. On a parse failure it
// only warns and returns t as parseTemplate left it, so the fault shows up when a test checks the
// layout.
Template parsed(const QString &text)
{
    Template t;
    const Outcome o = parseTemplate(text, QStringLiteral("test.frf"), t);
    if (!o)
        qWarning() << o.message;
    return t;
}

// Keeps the dump lines that begin with prefix. Tests use it to count placed bands of one kind,
// such as "band data".
QStringList linesOf(const QString &dump, const QString &prefix)
{
    QStringList out;
    for (const QString &l : dump.split(QLatin1Char('\n')))
        if (l.startsWith(prefix))
            out << l;
    return out;
}

} // namespace

// Each private slot is run by QTest as one test. A slot ending in _data fills the rows that the
// slot of the same name reads with QFETCH.
class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void pagesBandsAndTexts();
    void emptyDataStillShowsHeadersAndSummary();
    void groupsSumTheirOwnRows();
    void blankRowsPadBills();
    void continuationHeaderSkipsFirstPage();
    void pagesPlacedInAnyOrder_data();
    void pagesPlacedInAnyOrder();
    void windowsEditorFilesRead();
    void readerFaultsNameTheLine_data();
    void readerFaultsNameTheLine();
    void fillFaults_data();
    void fillFaults();
    void formats_data();
    void formats();
    void readerSurvivesMutatedTemplates();
    void picturesAndBarcodes();
    void optionalBandsAndPictures_data();
    void optionalBandsAndPictures();
    void pdfHoldsTheTexts();
    void unwritablePdfIsReported();
};

// Traces the list template over 12 rows. The page is 148 high with a footer at 148 - 10 - 8 = 130,
// and page 1 data starts at 10 + 12 + 8 + 8 = 38. Page 2 starts at 10 with only the page and
// column headers, so its rows begin at 26.
void TestReportLayout::pagesBandsAndTexts()
{
    const Template t = parsed(QString::fromUtf8(kListTemplate));
    Document doc;
    const Outcome o =
        layoutReport(t, {goods(12)}, {{QStringLiteral("CompanyName"), QStringLiteral("塔利商行")}}, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(doc.pages.size(), 2);
    // Landscape swaps the A5 sides, so width is 210 and height is 148.
    QCOMPARE(doc.page.width, 210.0);
    QCOMPARE(doc.page.height, 148.0);
    const QString dump = doc.textDump();

    // Page 1: title, header, column header, 9 rows; page 2: header, column header, 3 rows, summary.
    const QStringList page1 = dump.section(QStringLiteral("page 2/2"), 0, 0).split(QLatin1Char('\n'));
    const QString page2 = dump.section(QStringLiteral("page 2/2"), 1);
    QVERIFY(page1.contains(QStringLiteral("band title y=10 h=12")));
    QVERIFY(page1.contains(QStringLiteral("band pageheader y=22 h=8")));
    QVERIFY(page1.contains(QStringLiteral("band columnheader y=30 h=8")));
    QVERIFY(page1.contains(QStringLiteral("band data y=38 h=10")));
    // The ninth row sits at 38 + 8 × 10 = 118. A tenth row would end at 138, past the footer at
    // 130, so it moves to page 2.
    QVERIFY(page1.contains(QStringLiteral("band data y=118 h=10")));
    QVERIFY(!page1.contains(QStringLiteral("band data y=128 h=10")));
    QVERIFY(page1.contains(QStringLiteral("band pagefooter y=130 h=8")));
    QCOMPARE(linesOf(page1.join(QLatin1Char('\n')), QStringLiteral("band data")).size(), 9);
    QCOMPARE(linesOf(page2, QStringLiteral("band data")).size(), 3);
    QVERIFY(page2.contains(QStringLiteral("band pageheader y=10 h=8")));
    QVERIFY(page2.contains(QStringLiteral("band columnheader y=18 h=8")));
    QVERIFY(page2.contains(QStringLiteral("band summary y=56 h=10")));
    QVERIFY(!page2.contains(QStringLiteral("band title")));

    // Texts: the title from a variable, row values at their place, sums and page numbers.
    QVERIFY(dump.contains(QStringLiteral("text x=10 y=10 w=190 h=12 \"塔利商行货品清单\"")));
    QVERIFY(dump.contains(QStringLiteral("text x=30 y=38 w=60 h=10 \"货品1\"")));
    QVERIFY(dump.contains(QStringLiteral("text x=90 y=38 w=30 h=10 \"1.00\"")));
    // Row 10 is the first row on page 2, at y=26, and [Line] keeps counting across the page break.
    QVERIFY(page2.contains(QStringLiteral("text x=10 y=26 w=20 h=10 \"10\"")));
    // The summary adds all 12 amounts, 1 + … + 12 = 78, shown with the #,##0.00 format.
    QVERIFY(page2.contains(QStringLiteral("\"共 12 条，合计 78.00\"")));
    // The page footer sums only its page: 1 + … + 9 = 45 on page 1 and 10 + 11 + 12 = 33 on page
    // 2. It has no format, so it shows 45 and not 45.00.
    QVERIFY(dump.contains(QStringLiteral("\"第 1 页 / 共 2 页，本页 45\"")));
    QVERIFY(page2.contains(QStringLiteral("\"第 2 页 / 共 2 页，本页 33\"")));
    QVERIFY(dump.contains(QStringLiteral("打印日期：") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

// With no rows there is still one page. The summary follows the column header straight away at
// y=38, and its count, total and page sum are all zero.
void TestReportLayout::emptyDataStillShowsHeadersAndSummary()
{
    const Template t = parsed(QString::fromUtf8(kListTemplate));
    Document doc;
    // CompanyName is passed even when blank, because an unknown variable makes the layout fail
    // (see fillFaults).
    QVERIFY(layoutReport(t, {goods(0)}, {{QStringLiteral("CompanyName"), QString()}}, doc).ok);
    QCOMPARE(doc.pages.size(), 1);
    const QString dump = doc.textDump();
    QVERIFY(dump.contains(QStringLiteral("band columnheader y=30 h=8")));
    QVERIFY(dump.contains(QStringLiteral("band summary y=38 h=10")));
    QVERIFY(dump.contains(QStringLiteral("\"共 0 条，合计 0.00\"")));
    QVERIFY(dump.contains(QStringLiteral("\"第 1 页 / 共 1 页，本页 0\"")));
}

// A group header prints whenever Goods.Class changes, and each group footer counts and sums only
// that group's rows: 2 rows totalling 3 for 甲, then 3 + 4 + 5 = 12 for 乙. The summary totals all
// of them: 15. The bare [Name] is resolved in the data band's own data set.
void TestReportLayout::groupsSumTheirOwnRows()
{
    const Template t =
        parsed(QStringLiteral("report paper=A4\n"
                              "band groupheader by=Goods.Class height=6\n"
                              "text x=0 y=0 w=50 h=6 \"类别 [Goods.Class]\"\n"
                              "band data dataset=Goods height=6\n"
                              "text x=0 y=0 w=50 h=6 \"[Name]\"\n"
                              "band groupfooter by=Goods.Class height=6\n"
                              "text x=0 y=0 w=80 h=6 \"小计 [Count()] 条 [Sum(Goods.Amount)]\"\n"
                              "band summary height=6\n"
                              "text x=0 y=0 w=80 h=6 \"总计 [Sum(Goods.Amount)]\"\n"));
    Document doc;
    const Outcome o = layoutReport(t, {goods(5)}, {}, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    // plainText puts each text on its own line in page order, so the whole grouping is checked
    // with one comparison.
    const QString text = doc.plainText();
    QCOMPARE(
        text,
        QStringLiteral(
            "类别 甲\n货品1\n货品2\n小计 2 条 3\n类别 乙\n货品3\n货品4\n货品5\n小计 3 条 12\n总计 15\n"));
}

// minrows=4 with 2 rows places 4 data bands. The two padding rows give no text, not even a [Line]
// number, so plainText holds only the real rows.
void TestReportLayout::blankRowsPadBills()
{
    const Template t = parsed(QStringLiteral("report paper=A4\n"
                                             "band data dataset=Goods height=6 minrows=4\n"
                                             "text x=0 y=0 w=10 h=6 frame=all \"[Line]\"\n"
                                             "text x=10 y=0 w=50 h=6 frame=all \"[Name]\"\n"));
    Document doc;
    QVERIFY(layoutReport(t, {goods(2)}, {}, doc).ok);
    QCOMPARE(linesOf(doc.textDump(), QStringLiteral("band data")).size(), 4);
    QCOMPARE(doc.plainText(), QStringLiteral("1\n货品1\n2\n货品2\n"));
}

// A5 portrait is 210 high, so rows run from 110 to 200. On page 2 the header takes 10 to 26 and
// the last 2 of the 11 rows follow. firstpage=no keeps the header off page 1.
void TestReportLayout::continuationHeaderSkipsFirstPage()
{
    // A5: 190 mm usable; title 100 + 9 rows of 10 on page 1, 16 + 2 rows on page 2 after the header.
    const Template t =
        parsed(QStringLiteral("report paper=A5\n"
                              "band title height=100\ntext x=0 y=0 w=50 h=10 \"单据\"\n"
                              "band pageheader height=16 firstpage=no\ntext x=0 y=0 w=50 h=8 \"（续）\"\n"
                              "band data dataset=Goods height=10\ntext x=0 y=0 w=50 h=10 \"[Name]\"\n"));
    Document doc;
    QVERIFY(layoutReport(t, {goods(11)}, {}, doc).ok);
    QCOMPARE(doc.pages.size(), 2);
    const QString dump = doc.textDump();
    const QString page1 = dump.section(QStringLiteral("page 2/2"), 0, 0);
    const QString page2 = dump.section(QStringLiteral("page 2/2"), 1);
    QVERIFY(!page1.contains(QStringLiteral("band pageheader")));
    QCOMPARE(linesOf(page1, QStringLiteral("band data")).size(), 9);
    QVERIFY(page2.contains(QStringLiteral("band pageheader y=10 h=16")));
    QVERIFY(page2.contains(QStringLiteral("band data y=26 h=10")));
    QVERIFY(page2.contains(QStringLiteral("\"（续）\"")));
}

// Each row gives template text, a row count, the expected non-blank texts of each page and the
// number of data bands on each page.
void TestReportLayout::pagesPlacedInAnyOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("pages"); // the texts of each page
    QTest::addColumn<QList<int>>("lines");  // the data bands of each page

    // A5: 190 mm under the top margin, 180 above the page footer: 18 bands a page.
    const QString footer = QStringLiteral("band pagefooter height=10\n"
                                          "text x=0 y=0 w=80 h=10 \"本页 [Sum(Amount)]\"\n");
    // Page 1 holds 18 bands: page header, group header 甲, 2 rows, group footer, group header 乙 and
    // rows 3 to 14. That makes 14 data bands and a page sum of 1 + … + 14 = 105.
    QStringList group{QStringLiteral("第 1 页 共 2 页\n类别 甲\n1 货品1\n2 货品2\n小计 2 条 3\n类别 乙\n"),
                      QStringLiteral("第 2 页 共 2 页\n类别 乙\n")};
    // Rows 3 to 14 belong to page 1 (index 0) and rows 15 to 20 to page 2.
    for (int i = 3; i <= 20; ++i)
        group[i <= 14 ? 0 : 1] += QStringLiteral("%1 货品%1\n").arg(i);
    group[0] += QStringLiteral("本页 105\n");
    // Page 2 repeats the 乙 header because of everypage=yes. Its footer counts all 18 乙 rows, 3 + …
    // + 20 = 207, even though they span two pages. Its page sum is 15 + … + 20 = 105.
    group[1] += QStringLiteral("小计 18 条 207\n本页 105\n");
    QTest::newRow("group going on over the break")
        << QStringLiteral("report paper=A5\n"
                          "band pageheader height=10\n"
                          "text x=0 y=0 w=80 h=10 \"第 [Page] 页 共 [TotalPages] 页\"\n"
                          "band groupheader by=Goods.Class height=10 everypage=yes\n"
                          "text x=0 y=0 w=80 h=10 \"类别 [Class]\"\n"
                          "band data dataset=Goods height=10\n"
                          "text x=0 y=0 w=80 h=10 \"[Line] [Name]\"\n"
                          "band groupfooter by=Goods.Class height=10\n"
                          "text x=0 y=0 w=80 h=10 \"小计 [Count()] 条 [Sum(Goods.Amount)]\"\n") +
               footer
        << 20 << group << QList<int>{14, 6};

    // 3 rows and 22 blank lines: 18 on page 1, 7 on page 2, then the summary.
    QTest::newRow("blank lines of a bill going on")
        << QStringLiteral("report paper=A5\n"
                          "band data dataset=Goods height=10 minrows=25\n"
                          "text x=0 y=0 w=10 h=10 \"[Line]\"\n"
                          "text x=10 y=0 w=50 h=10 \"[Name]\"\n"
                          "band summary height=10\n"
                          "text x=0 y=0 w=80 h=10 \"合计 [Sum(Goods.Amount)]\"\n") +
               footer
        << 3
        << QStringList{QStringLiteral("1\n货品1\n2\n货品2\n3\n货品3\n本页 6\n"),
                       QStringLiteral("合计 6\n本页 0\n")}
        << QList<int>{18, 7};
}

// Reads the pages in the order 1, 0, 1 and checks each page's non-blank texts and data band count.
// This shows that a page's content does not depend on which page was read before it.
void TestReportLayout::pagesPlacedInAnyOrder()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QStringList, pages);
    QFETCH(QList<int>, lines);
    Document doc;
    QVERIFY(layoutReport(parsed(text), {goods(rows)}, {}, doc).ok);
    QCOMPARE(doc.pages.size(), pages.size());
    // Skips empty texts so that blank padding rows and empty fields do not add lines.
    auto texts = [](const Page &page) {
        QString out;
        for (const PlacedItem &it : page.items)
            if (it.kind == Item::Text && !it.text.isEmpty())
                out += it.text + QLatin1Char('\n');
        return out;
    };
    // Last page first, then back to the first, then forward again: each page is
    // the same whatever was shown before it.
    for (const int p : {1, 0, 1}) {
        const Page page = doc.pages[p];
        QCOMPARE(texts(page), pages[p]);
        int data = 0;
        for (const PlacedBand &b : page.bands)
            data += b.kind == BandKind::Data ? 1 : 0;
        QCOMPARE(data, lines[p]);
    }
}

// The leading 0xFEFF and the \r before each \n must both be ignored by the reader. If not, the
// report keyword or the last quoted value would not parse.
void TestReportLayout::windowsEditorFilesRead()
{
    // A byte-order mark and CR LF line ends, as Notepad saves them.
    const QString text =
        QChar(0xFEFF) + QStringLiteral("report paper=A4\r\nband data dataset=Goods height=6\r\n"
                                       "text x=0 y=0 w=50 h=6 \"[Name]\"\r\n");
    Template t;
    const Outcome o = parseTemplate(text, QStringLiteral("win.frf"), t);
    QVERIFY2(o.ok, qPrintable(o.message));
    Document doc;
    QVERIFY(layoutReport(t, {goods(2)}, {}, doc).ok);
    QCOMPARE(doc.plainText(), QStringLiteral("货品1\n货品2\n"));
}

void TestReportLayout::readerFaultsNameTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    const QString head = QStringLiteral("report paper=A4\n");
    QTest::newRow("no report line") << QStringLiteral("band data height=5\n")
                                    << QStringLiteral("缺少 report 行");
    QTest::newRow("item before band") << head + QStringLiteral("text x=0 y=0 w=1 h=1 \"a\"\n")
                                      << QStringLiteral("第 2 行有误：“text”之前必须先有 band");
    QTest::newRow("unknown keyword") << head + QStringLiteral("\n# note\nbandd data\n")
                                     << QStringLiteral("第 4 行有误：不认识的关键字“bandd”");
    QTest::newRow("unclosed quote") << head +
                                           QStringLiteral("band data height=5\ntext x=0 y=0 w=1 h=1 \"abc\n")
                                    << QStringLiteral("第 3 行有误：引号没有结束");
    QTest::newRow("unclosed bracket")
        << head + QStringLiteral("band data height=5\ntext x=0 y=0 w=1 h=1 \"[Name\"\n")
        << QStringLiteral("第 3 行有误：“[”没有对应的“]”");
    QTest::newRow("bad number") << head + QStringLiteral("band data height=abc\n")
                                << QStringLiteral("第 2 行有误：height=abc 不是");
    QTest::newRow("missing size") << head + QStringLiteral("band data height=5\ntext x=0 y=0 \"a\"\n")
                                  << QStringLiteral("第 3 行有误：text 要写 x、y、w、h");
    QTest::newRow("bad paper") << QStringLiteral("report paper=A9\n")
                               << QStringLiteral("第 1 行有误：纸张“A9”不认识");
    // 400 mm exceeds the A4 height left between the margins, and this is rejected while reading,
    // not during layout.
    QTest::newRow("band too high") << head + QStringLiteral("band data height=400\n")
                                   << QStringLiteral("第 2 行有误：区高 400 毫米超过了纸张可用高度");
    QTest::newRow("group without key") << head + QStringLiteral("band groupheader height=5\n")
                                       << QStringLiteral("第 2 行有误：分组区要写 by=列名");
    QTest::newRow("two titles") << head + QStringLiteral("band title height=5\nband title height=5\n")
                                << QStringLiteral("第 3 行有误：band title 只能有一个");
    QTest::newRow("bad colour") << head + QStringLiteral(
                                              "band data height=5\nline x1=0 y1=0 x2=5 y2=0 color=nocolour\n")
                                << QStringLiteral("第 3 行有误：颜色“nocolour”不认识");
    // Options are checked per band kind. printif and everypage are refused on data bands, and
    // keeptogether is refused on page footers.
    QTest::newRow("condition on the data band")
        << head + QStringLiteral("band data height=5 printif=\"[A]\"\n")
        << QStringLiteral("第 2 行有误：band data 不认识“printif”");
    QTest::newRow("unclosed condition") << head + QStringLiteral("band summary height=5 printif=\"[A\"\n")
                                        << QStringLiteral("第 2 行有误：“[”没有对应的“]”");
    QTest::newRow("data band on every page") << head + QStringLiteral("band data height=5 everypage=yes\n")
                                             << QStringLiteral("第 2 行有误：band data 不认识“everypage”");
    QTest::newRow("page footer kept together")
        << head + QStringLiteral("band pagefooter height=5 keeptogether=yes\n")
        << QStringLiteral("第 2 行有误：band pagefooter 不认识“keeptogether”");
    QTest::newRow("keep together maybe")
        << head + QStringLiteral("band summary height=5 keeptogether=maybe\n")
        << QStringLiteral("第 2 行有误：keeptogether 只能是 yes 或 no");
    QTest::newRow("line of auto height")
        << head + QStringLiteral("band data height=5\nline x1=0 y1=0 x2=5 y2=0 autoheight\n")
        << QStringLiteral("第 3 行有误：line 不认识“autoheight”");
}

// Every reader message must start with the template's file name in 报表模板“…”, then contain the row's
// fragment.
void TestReportLayout::readerFaultsNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    Template t;
    const Outcome o = parseTemplate(text, QStringLiteral("Bad.frf"), t);
    QVERIFY(!o.ok);
    QVERIFY2(o.message.startsWith(QStringLiteral("报表模板“Bad.frf”")), qPrintable(o.message));
    QVERIFY2(o.message.contains(fault), qPrintable(o.message));
}

void TestReportLayout::fillFaults_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("fault");
    QTest::newRow("unknown variable")
        << QStringLiteral("\"[CompanyFax]\"") << QStringLiteral("第 3 行：未知变量“CompanyFax”");
    QTest::newRow("missing column") << QStringLiteral("\"[Goods.Price]\"")
                                    << QStringLiteral("数据集“Goods”中没有列“Price”");
    QTest::newRow("missing set") << QStringLiteral("\"[Lines.Name]\"")
                                 << QStringLiteral("数据集“Lines”没有提供");
    QTest::newRow("unknown function")
        << QStringLiteral("\"[Total(Goods.Amount)]\"") << QStringLiteral("不认识的函数“Total”");
    QTest::newRow("sum of nothing") << QStringLiteral("\"[Sum(Goods.Nothing)]\"")
                                    << QStringLiteral("数据集“Goods”中没有列“Nothing”");
}

// The item is appended after the fixed text item options of a one-band template, and one Goods row
// is enough to make the field be filled.
void TestReportLayout::fillFaults()
{
    QFETCH(QString, item);
    QFETCH(QString, fault);
    const Template t =
        parsed(QStringLiteral("report paper=A4\nband data dataset=Goods height=6\ntext x=0 y=0 w=50 h=6 ") +
               item + QLatin1Char('\n'));
    Document doc;
    const Outcome o = layoutReport(t, {goods(1)}, {}, doc);
    // The message must carry test.frf, the name given in parsed(), as well as the row's fragment.
    QVERIFY(!o.ok);
    QVERIFY2(o.message.contains(QStringLiteral("报表模板“test.frf”")), qPrintable(o.message));
    QVERIFY2(o.message.contains(fault), qPrintable(o.message));
}

// Cases for formatValue: numbers with fixed, optional and grouped decimals; text that reads as a
// number or an ISO date, which is formatted; other text, which is left alone; the capitals style,
// which drops the sign; and a null value, which gives an empty string.
void TestReportLayout::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double plain") << QVariant(12.5) << QString() << QStringLiteral("12.5");
    QTest::newRow("two decimals") << QVariant(3.0) << QStringLiteral("0.00") << QStringLiteral("3.00");
    QTest::newRow("thousands") << QVariant(-1234567.891) << QStringLiteral("#,##0.00")
                               << QStringLiteral("-1,234,567.89");
    QTest::newRow("optional decimals") << QVariant(2.5) << QStringLiteral("0.##") << QStringLiteral("2.5");
    QTest::newRow("prefix and suffix")
        << QVariant(8) << QStringLiteral("¥0.00元") << QStringLiteral("¥8.00元");
    QTest::newRow("number stored as text")
        << QVariant(QStringLiteral("7.125")) << QStringLiteral("0.00") << QStringLiteral("7.12");
    QTest::newRow("text left alone") << QVariant(QStringLiteral("abc")) << QStringLiteral("0.00")
                                     << QStringLiteral("abc");
    QTest::newRow("iso date text") << QVariant(QStringLiteral("2025-03-07"))
                                   << QStringLiteral("yyyy年MM月dd日") << QStringLiteral("2025年03月07日");
    QTest::newRow("iso date-time text")
        << QVariant(QStringLiteral("2025-03-07 08:09:10")) << QStringLiteral("yyyy.MM.dd hh.mm")
        << QStringLiteral("2025.03.07 08.09");
    QTest::newRow("capitals") << QVariant(1234.5) << QStringLiteral("capitals")
                              << QStringLiteral("壹仟　贰佰　叁拾　肆元　伍角　零分　");
    QTest::newRow("capitals unsigned")
        << QVariant(-7.0) << QStringLiteral("capitals") << QStringLiteral("柒元　零角　零分　");
    QTest::newRow("null") << QVariant() << QStringLiteral("0.00") << QString();
    QTest::newRow("integer") << QVariant(qint64(42)) << QString() << QStringLiteral("42");
}

// Calls formatValue directly, without a template or layout.
void TestReportLayout::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, format), expected);
}

// Makes 3000 copies of the list template, each with 1 to 6 random edits, and parses each one.
// Every refusal must name fuzz.frf. Every accepted template must lay out or fail with a 报表模板
// message. At least one must be accepted so that layout runs at all.
void TestReportLayout::readerSurvivesMutatedTemplates()
{
    const QString base = QString::fromUtf8(kListTemplate);
    const QString alphabet = QStringLiteral("[]\"=,.\n #x0-9 bandtextreportSum()Page");
    // A fixed seed makes every run try the same templates, so a failure can be repeated.
    QRandomGenerator rng(20261213);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        QString s = base;
        const int edits = 1 + int(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            // pos can equal s.size(), so an insert at the very end is possible.
            const int pos = int(rng.bounded(int(s.size()) + 1));
            switch (rng.bounded(3)) {
            case 0:
                // Removes 0 to 7 characters; a removal running past the end is cut short by
                // QString.
                s.remove(pos, int(rng.bounded(8)));
                break;
            case 1:
                s.insert(pos, alphabet.at(int(rng.bounded(int(alphabet.size())))));
                break;
            default:
                // Overwriting needs an existing character. The random code unit is 0x20 to 0x9FFE,
                // which stays below the surrogate range.
                if (pos < s.size())
                    s[pos] = QChar(ushort(rng.bounded(0x20, 0x9fff)));
            }
        }
        Template t;
        const Outcome o = parseTemplate(s, QStringLiteral("fuzz.frf"), t);
        if (!o) {
            QVERIFY2(o.message.startsWith(QStringLiteral("报表模板“fuzz.frf”")), qPrintable(o.message));
            continue;
        }
        ++accepted;
        Document doc;
        const Outcome l =
            layoutReport(t, {goods(3)}, {{QStringLiteral("CompanyName"), QStringLiteral("X")}}, doc);
        QVERIFY(l.ok || l.message.startsWith(QStringLiteral("报表模板")));
    }
    QVERIFY(accepted > 0);
}

// The picture path in the template is looked up from the program folder, the one holding Frf/. The
// image's x=5 y=2 in the title band becomes x=15 y=12 after the 10 mm margins, and the dump names
// only the file.
void TestReportLayout::picturesAndBarcodes()
{
    // Pictures are found beside the template or in the program folder above Frf/.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Frf")) && QDir(dir.path()).mkpath(QStringLiteral("Res")));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(dir.filePath(QStringLiteral("Res/logo.png"))));
    const QString path = dir.filePath(QStringLiteral("Frf/t.frf"));
    auto write = [&](const QString &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    write(QStringLiteral("report paper=A5\nband title height=30\n"
                         "image x=5 y=2 w=40 h=20 file=\"Res/logo.png\"\n"
                         "barcode x=60 y=2 w=60 h=15 \"[Goods.Name]\"\n"));
    Template t;
    QVERIFY(loadTemplate(path, t).ok);
    DataSet ds = goods(1);
    // Replaces the Name of row 0, so the barcode text is known exactly.
    ds.rows.rows.setCell(0, 0, QStringLiteral("CH2503-01"));
    Document doc;
    Outcome o = layoutReport(t, {ds}, {}, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    const QString dump = doc.textDump();
    QVERIFY2(dump.contains(QStringLiteral("image x=15 y=12 logo.png")), qPrintable(dump));
    QVERIFY(dump.contains(QStringLiteral("barcode x=70 y=12 \"CH2503-01\"")));
    QVERIFY(writePdf(doc, dir.filePath(QStringLiteral("p.pdf"))).ok);

    write(QStringLiteral(
        "report paper=A5\nband title height=30\nimage x=5 y=2 w=40 h=20 file=\"Res/none.png\"\n"));
    QVERIFY(loadTemplate(path, t).ok);
    // No data sets are needed because this template uses no fields. A picture named literally with
    // file= that cannot be found fails the layout, naming the line and the path.
    o = layoutReport(t, {}, {}, doc);
    QVERIFY(!o.ok);
    QCOMPARE(o.message, QStringLiteral("报表模板“t.frf”第 3 行：图片“Res/none.png”找不到"));

    // A file that is missing or is no template at all.
    o = loadTemplate(dir.filePath(QStringLiteral("Frf/missing.frf")), t);
    QVERIFY(!o.ok);
    QVERIFY(o.message.contains(QStringLiteral("missing.frf")) &&
            o.message.contains(QStringLiteral("不存在")));
    // A PNG read as a template fails on its first line, and the message names it as a template.
    o = loadTemplate(dir.filePath(QStringLiteral("Res/logo.png")), t);
    QVERIFY(!o.ok);
    QVERIFY2(o.message.startsWith(QStringLiteral("报表模板“logo.png”第 1 行有误")), qPrintable(o.message));
}

// Each row gives the Logo and Code variable values and the sorted band and image lines expected.
// On the roll paper the top margin is 3. The 16 high title puts the summary at 19 and the footer
// at 25; without the title the summary sits at 3 and the footer at 9.
void TestReportLayout::optionalBandsAndPictures_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected"); // band and image lines of the dump
    QTest::newRow("both") << "Res/logo.png"
                          << "PAY-1"
                          << QStringList{"band title y=3 h=16", "image x=5 y=3 logo.png",
                                         "band summary y=19 h=6", "band pagefooter y=25 h=20"};
    QTest::newRow("no logo") << ""
                             << "PAY-1" << QStringList{"band summary y=3 h=6", "band pagefooter y=9 h=20"};
    // A Code of spaces counts as blank, so the page footer with the QR code is left out.
    QTest::newRow("blank code") << "Res/logo.png"
                                << "  "
                                << QStringList{"band title y=3 h=16", "image x=5 y=3 logo.png",
                                               "band summary y=19 h=6"};
    // A picture that is not there, or a value pointing out of the program
    // folder, prints nothing; its band still prints when its condition holds.
    QTest::newRow("logo gone") << "Res/gone.png"
                               << "" << QStringList{"band title y=3 h=16", "band summary y=19 h=6"};
    QTest::newRow("out of the folder") << "../outside.png"
                                       << "" << QStringList{"band title y=3 h=16", "band summary y=19 h=6"};
    // OUTSIDE is a marker that the test replaces with the absolute path of a real picture outside
    // the program folder.
    QTest::newRow("absolute path") << "OUTSIDE"
                                   << "" << QStringList{"band title y=3 h=16", "band summary y=19 h=6"};
}

// A band with printif= prints only when its value is not blank; a picture
// handed over as a value is optional.
void TestReportLayout::optionalBandsAndPictures()
{
    QFETCH(QString, logo);
    QFETCH(QString, code);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program/Frf")) &&
            QDir(dir.path()).mkpath(QStringLiteral("program/Res")));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("program/Res/logo.png"))));
    QVERIFY(picture.save(dir.filePath(QStringLiteral("outside.png"))));
    // Puts the absolute path of outside.png in place of the marker, so that file exists but lies
    // outside program/.
    logo.replace(QStringLiteral("OUTSIDE"), dir.filePath(QStringLiteral("outside.png")));
    const QString path = dir.filePath(QStringLiteral("program/Frf/roll.frf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("report paper=58xauto margins=5,3,5,8\n"
            "band title height=16 printif=\"[Logo]\"\n"
            "image x=0 y=0 w=48 h=14 file=\"[Logo]\"\n"
            "band summary height=6\ntext x=0 y=0 w=48 h=5 \"谢谢\"\n"
            "band pagefooter height=20 printif=\"[Code]\"\n"
            "barcode x=12 y=1 w=18 h=18 symbology=qr \"[Code]\"\n");
    // Closing flushes the bytes before loadTemplate reads the file.
    f.close();
    Template t;
    QVERIFY(loadTemplate(path, t).ok);
    Document doc;
    // No data sets are passed; Logo and Code are the only variables the template uses.
    const Outcome o =
        layoutReport(t, {}, {{QStringLiteral("Logo"), logo}, {QStringLiteral("Code"), code}}, doc);
    QVERIFY2(o.ok, qPrintable(o.message));
    QStringList lines =
        linesOf(doc.textDump(), QStringLiteral("band ")) + linesOf(doc.textDump(), QStringLiteral("image "));
    QFETCH(QStringList, expected);
    // Both lists are sorted, so the comparison ignores the order in which band and image lines
    // appear in the dump.
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
}

// Needs the pdftotext tool on the path. It writes the text to standard output, "-", and ends each
// page with a form feed, so two pages give two \f characters.
void TestReportLayout::pdfHoldsTheTexts()
{
    QTemporaryDir dir;
    const Template t = parsed(QString::fromUtf8(kListTemplate));
    Document doc;
    QVERIFY(
        layoutReport(t, {goods(12)}, {{QStringLiteral("CompanyName"), QStringLiteral("塔利商行")}}, doc).ok);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    const Outcome o = writePdf(doc, pdf);
    QVERIFY2(o.ok, qPrintable(o.message));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds for pdftotext to finish.
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("塔利商行货品清单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("货品12")));
    QVERIFY(text.contains(QStringLiteral("第 2 页 / 共 2 页")));
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
}

// Writing must fail in four cases: a path whose folders do not exist, the path of an existing
// folder, a path through a plain file, and an empty path. The folder and the file must be left as
// they were.
void TestReportLayout::unwritablePdfIsReported()
{
    QTemporaryDir dir;
    const Template t = parsed(QString::fromUtf8(kListTemplate));
    Document doc;
    QVERIFY(layoutReport(t, {goods(1)}, {{QStringLiteral("CompanyName"), QString()}}, doc).ok);
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    const Outcome o = writePdf(doc, missingFolder);
    QVERIFY(!o.ok);
    // The message must start with the full path that could not be written.
    QVERIFY2(o.message.startsWith(QStringLiteral("无法写入文件“%1”").arg(missingFolder)),
             qPrintable(o.message));
    // A folder of that name, and a path through a plain file: refused, nothing changed.
    QVERIFY(!writePdf(doc, dir.path()).ok);
    QVERIFY(QFileInfo(dir.path()).isDir());
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // plain.txt is not a folder, so this path cannot be created. The check after it confirms the
    // file still holds "old".
    QVERIFY(!writePdf(doc, plain + QStringLiteral("/x.pdf")).ok);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    QVERIFY(!writePdf(doc, QString()).ok);
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
