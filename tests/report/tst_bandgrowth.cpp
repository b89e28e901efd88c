// Bands that grow with their texts, bands kept whole or cut at a page's end,
// and heads that repeat on every page.
#include "report/bandgrowth.h"
#include "report/reportlayout.h"

#include <QtTest>

using namespace th;
using namespace th::report;

namespace {

// Long enough to wrap over several lines in the 30 mm remark column. goods() puts it on one chosen
// row, and the page-end tests repeat it so that the row grows past what a page has left.
const QString kLongRemark = QStringLiteral("请于本月二十五日前付清货款，逾期按日加收万分之五的滞纳金；"
                                           "如有质量问题请在七日内凭本单退换，过期恕不受理，谢谢惠顾。");

// A5 portrait: 190 mm usable. Rows 10 mm high; the remark column wraps and grows.
QString billTemplate(const QString &dataBandExtra)
{
    // The three cells start at 0, 20 and 60 mm across the band. With the page's 10 mm left margin,
    // the tests look for them at 10, 30 and 70 mm. Only the remark cell may grow. The rule at x=90
    // spans the row's 10 mm. %1 adds band settings such as minrows or keeptogether to the data
    // band's line.
    return QStringLiteral("report paper=A5 fontsize=9\n"
                          "band data dataset=Goods height=10 %1\n"
                          "text x=0 y=0 w=20 h=10 frame=all \"[Line]\"\n"
                          "text x=20 y=0 w=40 h=10 frame=all \"[Goods.Name]\"\n"
                          "text x=60 y=0 w=30 h=10 frame=all wrap autoheight \"[Goods.Remark]\"\n"
                          "line x1=90 y1=0 x2=90 y2=10\n")
        .arg(dataBandExtra);
}

// Rows are numbered from 1. Each Name is the goods word plus its number. Remark is short except on
// row `longAt`, and the default -1 matches no row. Rows 1 and 2 take the first Class value and the
// rest take the second, so a group header by Class changes once, after row 2.
DataSet goods(int rows, int longAt = -1, const QString &remark = kLongRemark)
{
    DataSet ds;
    ds.name = QStringLiteral("Goods");
    ds.rows.columns = {QStringLiteral("Name"), QStringLiteral("Remark"), QStringLiteral("Class")};
    for (int i = 1; i <= rows; ++i)
        ds.rows.rows << QVariantList{QStringLiteral("货品%1").arg(i),
                                     i == longAt ? remark : QStringLiteral("短"),
                                     i <= 2 ? QStringLiteral("甲") : QStringLiteral("乙")};
    return ds;
}

// Layout runs only when parsing succeeded. Either failure just prints a warning and returns the
// Document as it stands, so the callers' page and row checks are what report it.
Document laidOut(const QString &text, const QList<DataSet> &sets)
{
    Template t;
    Outcome o = parseTemplate(text, QStringLiteral("test.frf"), t);
    Document doc;
    if (o)
        o = layoutReport(t, sets, {}, doc);
    if (!o)
        qWarning() << o.message;
    return doc;
}

// Keeps the page's own order, so the tests can index the data rows of a page as first, second and
// so on.
QList<PlacedBand> bandsOf(const Page &page, BandKind kind)
{
    QList<PlacedBand> out;
    for (const PlacedBand &b : page.bands)
        if (b.kind == kind)
            out << b;
    return out;
}

// The items of a page whose box starts at the column `x` (mm on the page).
QList<PlacedItem> column(const Page &page, double x)
{
    // Only text items count. The 0.01 mm tolerance absorbs floating-point error in placed
    // coordinates. A column holds one cell per data row, so index i is the cell of the i-th row on
    // that page.
    QList<PlacedItem> out;
    for (const PlacedItem &it : page.items)
        if (it.kind == Item::Text && std::abs(it.box.x() - x) < 0.01)
            out << it;
    return out;
}

// Keeps page order, so indexOf(head) == 0 means the head is the first text placed on the page.
QStringList textsOnPage(const Page &page)
{
    QStringList out;
    for (const PlacedItem &it : page.items)
        if (it.kind == Item::Text)
            out << it.text;
    return out;
}

} // namespace

// Each slot with a _data companion runs once per row that its _data function adds, reading the row
// with QFETCH.
class TestBandGrowth : public QObject {
    Q_OBJECT
private slots:
    void longRemarkGrowsItsRow_data();
    void longRemarkGrowsItsRow();
    void itemsBelowAGrownTextMoveDown();
    void grownRowsTakeTheRoomOfBlankLines_data();
    void grownRowsTakeTheRoomOfBlankLines();
    void grownBandAtPageEnd_data();
    void grownBandAtPageEnd();
    void bandTallerThanAPageIsCut();
    void headsOnEveryPage_data();
    void headsOnEveryPage();
};

// Growth needs both settings. With wrap alone the cell keeps its fixed 10 mm, and with autoheight
// alone the text stays on one line.
void TestBandGrowth::longRemarkGrowsItsRow_data()
{
    QTest::addColumn<QString>("remarkItem");
    QTest::addColumn<bool>("grows");
    QTest::newRow("auto-height") << QStringLiteral("wrap autoheight") << true;
    QTest::newRow("fixed height") << QStringLiteral("wrap") << false;
    QTest::newRow("one line") << QStringLiteral("autoheight") << false;
}

void TestBandGrowth::longRemarkGrowsItsRow()
{
    QFETCH(QString, remarkItem);
    QFETCH(bool, grows);
    // "one line": no wrap, so the remark stays one line and fits the row's height.
    const QString text = billTemplate(QString()).replace(QStringLiteral("wrap autoheight"), remarkItem);
    // Three rows; the second carries the long remark.
    const Document doc = laidOut(text, {goods(3, 2)});
    QCOMPARE(doc.pages.size(), 1);
    const Page &page = doc.pages.first();
    const QList<PlacedBand> rows = bandsOf(page, BandKind::Data);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].height, 10.0);
    QCOMPARE(rows[2].height, 10.0);
    // Growth counts only when it passes 20 mm, twice the template's row height.
    QCOMPARE(rows[1].height > 20, grows);
    if (!grows) {
        QCOMPARE(rows[1].height, 10.0);
        return;
    }
    // Every cell of the grown row, and the rule on its right, is as tall as the row.
    const PlacedItem remark = column(page, 70)[1];
    QCOMPARE(remark.text, kLongRemark);
    QVERIFY(remark.box.height() + 0.01 >= neededHeight(remark));
    // 10, 30 and 70 are the left edges of the Line, Name and Remark cells on the page.
    for (double x : {10.0, 30.0, 70.0}) {
        const PlacedItem cell = column(page, x)[1];
        QCOMPARE(cell.box.top(), rows[1].y);
        QCOMPARE(cell.box.height(), rows[1].height);
    }
    // Each row places one Line item, so in page order rules[1] is the grown row's rule. Its
    // vertical span must equal the row's height.
    QList<PlacedItem> rules;
    for (const PlacedItem &it : page.items)
        if (it.kind == Item::Line)
            rules << it;
    QCOMPARE(rules[1].to.y() - rules[1].from.y(), rows[1].height);
    // The next row starts under it.
    QCOMPARE(rows[2].y, rows[1].y + rows[1].height);
    // Column 10 holds the [Line] cells; the third row's cell must start at its band's new top.
    QCOMPARE(column(page, 10)[2].box.top(), rows[2].y);
}

void TestBandGrowth::itemsBelowAGrownTextMoveDown()
{
    // Inside the summary band, the caption fills 0–8 mm and the remark grows from 8 mm. Two items
    // start at 14 mm, just where the remark's template box ends. Growth is the remark's height
    // beyond its 6 mm.
    const Document doc = laidOut(QStringLiteral("report paper=A4\n"
                                                "band summary height=20\n"
                                                "text x=0 y=0 w=60 h=8 \"合计\"\n"
                                                "text x=0 y=8 w=60 h=6 wrap autoheight \"[Goods.Remark@1]\"\n"
                                                "text x=0 y=14 w=60 h=6 \"开户行：工商银行\"\n"
                                                "text x=100 y=14 w=60 h=6 \"签字\"\n"),
                                 {goods(1, 1)});
    const Page &page = doc.pages.first();
    const QList<PlacedItem> texts = column(page, 10);
    QCOMPARE(texts.size(), 3);
    const double growth = texts[1].box.height() - 6;
    QVERIFY(growth > 5);
    // The page's top margin is 10 mm, so a template y of 14 lands at 24 + growth. The item at
    // x=100 (110 on the page) lies outside the remark's 60 mm width and is still expected to move
    // down.
    QCOMPARE(texts[0].box.top(), 10.0); // above the remark: stays
    QCOMPARE(texts[2].box.top(), 10 + 14 + growth);
    QCOMPARE(column(page, 110).first().box.top(), 10 + 14 + growth);
    // The band grows by the same amount as the remark.
    QCOMPARE(bandsOf(page, BandKind::Summary).first().height, 20 + growth);
}

void TestBandGrowth::grownRowsTakeTheRoomOfBlankLines_data()
{
    QTest::addColumn<int>("longAt");
    QTest::addColumn<bool>("grown");
    // -1 leaves every remark short; 1 makes the first row's remark long.
    QTest::newRow("short remarks") << -1 << false;
    QTest::newRow("a long remark") << 1 << true;
}

void TestBandGrowth::grownRowsTakeTheRoomOfBlankLines()
{
    QFETCH(int, longAt);
    QFETCH(bool, grown);
    // A bill's table of 6 lines keeps its printed size: a grown row leaves out blank lines.
    const Document doc = laidOut(billTemplate(QStringLiteral("minrows=6")), {goods(2, longAt)});
    QCOMPARE(doc.pages.size(), 1);
    const QList<PlacedBand> rows = bandsOf(doc.pages.first(), BandKind::Data);
    // Measured from the top of the first row to the bottom of the last row.
    const double table = rows.last().y + rows.last().height - rows.first().y;
    QCOMPARE(rows.first().height > 10, grown);
    if (!grown) {
        QCOMPARE(rows.size(), 6);
        QCOMPARE(table, 60.0);
        return;
    }
    // A grown row must displace whole blank rows without overrunning 60 mm. For example, a first
    // row grown to 27 mm plus row 2 gives 37 mm; two blank rows make 57 mm, and a third would make
    // 67 mm.
    QVERIFY2(rows.size() < 6, qPrintable(doc.textDump()));
    QVERIFY2(table <= 60.01 && table > 50, qPrintable(doc.textDump()));
    // Column 30 holds Name. Index 1 is goods 2, and index 2 is the first padding row, printed with
    // empty text.
    const QList<PlacedItem> names = column(doc.pages.first(), 30);
    QCOMPARE(names[1].text, QStringLiteral("货品2"));
    QCOMPARE(names[2].text, QString());
}

void TestBandGrowth::grownBandAtPageEnd_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("whole");
    QTest::newRow("kept together") << QStringLiteral("keeptogether=yes") << true;
    // Without a setting the band may be cut, just as with keeptogether=no.
    QTest::newRow("may be cut") << QString() << false;
    QTest::newRow("may be cut, said so") << QStringLiteral("keeptogether=no") << false;
}

void TestBandGrowth::grownBandAtPageEnd()
{
    QFETCH(QString, setting);
    QFETCH(bool, whole);
    // 17 rows fill 170 of the page's 190 mm; row 18 grows past the 20 mm left.
    const QString longer = kLongRemark + kLongRemark;
    // 19 rows; row 18 carries the doubled remark.
    const Document doc = laidOut(billTemplate(setting), {goods(19, 18, longer)});
    QCOMPARE(doc.pages.size(), 2);
    const QList<PlacedBand> first = bandsOf(doc.pages[0], BandKind::Data);
    const QList<PlacedBand> second = bandsOf(doc.pages[1], BandKind::Data);
    const QList<PlacedItem> remarks1 = column(doc.pages[0], 70);
    const QList<PlacedItem> remarks2 = column(doc.pages[1], 70);
    // Kept whole, row 18 moves to the top of page 2 at the 10 mm margin, and row 19 follows
    // directly under it.
    if (whole) {
        QCOMPARE(first.size(), 17);
        QCOMPARE(second.size(), 2);
        QCOMPARE(second[0].y, 10.0);
        QVERIFY(second[0].height > 20);
        QCOMPARE(remarks2[0].text, longer);
        QCOMPARE(second[1].y, 10 + second[0].height);
        return;
    }
    // Cut: the rows' frames end at the page's end and go on at the top of the next.
    QCOMPARE(first.size(), 18);
    QCOMPARE(first.last().y, 180.0);
    QCOMPARE(first.last().height, 20.0);
    QCOMPARE(second.size(), 2);
    QCOMPARE(second[0].y, 10.0);
    QCOMPARE(column(doc.pages[0], 30).last().box.bottom(), 200.0);
    QCOMPARE(column(doc.pages[0], 30).last().text, QStringLiteral("货品18"));
    QCOMPARE(column(doc.pages[1], 30).first().text, QString());
    QCOMPARE(column(doc.pages[1], 30).first().box.height(), second[0].height);
    // The remark parts between its lines: nothing lost, nothing twice.
    const QString head = remarks1.last().text;
    const QString tail = remarks2.first().text;
    QVERIFY(!head.isEmpty());
    QVERIFY(!tail.isEmpty());
    QCOMPARE(head + tail, longer);
    QVERIFY(remarks1.last().box.height() + 0.01 >= neededHeight(remarks1.last()));
    QVERIFY(remarks2.first().box.height() + 0.01 >= neededHeight(remarks2.first()));
    // The second Name cell on page 2 belongs to row 19, placed after the continued part of row 18.
    QCOMPARE(column(doc.pages[1], 30)[1].text, QStringLiteral("货品19"));
}

void TestBandGrowth::bandTallerThanAPageIsCut()
{
    // Kept together, but no page holds it: it is cut rather than run off the paper.
    QString remark;
    // Twelve copies wrap far past the 190 mm a page offers.
    for (int i = 0; i < 12; ++i)
        remark += kLongRemark;
    const Document doc = laidOut(billTemplate(QStringLiteral("keeptogether=yes")), {goods(1, 1, remark)});
    // No band may end below 200 mm (10 mm margin plus 190 mm usable) beyond 0.01 mm of slack.
    // Joining the remark pieces of all pages in order must give the text back exactly once.
    QVERIFY(doc.pages.size() >= 2);
    QString joined;
    for (const Page &p : doc.pages) {
        for (const PlacedBand &b : p.bands)
            QVERIFY2(b.y + b.height <= 200.01, qPrintable(doc.textDump()));
        for (const PlacedItem &it : column(p, 70))
            joined += it.text;
    }
    QCOMPARE(joined, remark);
}

// Each band kind appears with its default and with the opposite everypage setting. onPage tells,
// for each of the three pages, whether the head's text must appear there.
void TestBandGrowth::headsOnEveryPage_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QList<bool>>("onPage");
    // %1 takes the everypage setting, or nothing for the default.
    const QString title = QStringLiteral("band title height=10 %1\ntext x=0 y=0 w=80 h=10 \"货品清单\"\n");
    const QString columns = QStringLiteral("band columnheader height=8 %1\ntext x=0 y=0 w=80 h=8 \"名称\"\n");
    const QString group = QStringLiteral(
        "band groupheader by=Goods.Class height=8 %1\ntext x=0 y=0 w=80 h=8 \"类别 [Class]\"\n");
    // A title prints once by default, a column header repeats by default, and a group head prints
    // once by default.
    QTest::newRow("title") << title.arg(QString()) << QStringLiteral("货品清单")
                           << QList<bool>{true, false, false};
    QTest::newRow("title on every page") << title.arg(QStringLiteral("everypage=yes"))
                                         << QStringLiteral("货品清单") << QList<bool>{true, true, true};
    QTest::newRow("column header") << columns.arg(QString()) << QStringLiteral("名称")
                                   << QList<bool>{true, true, true};
    QTest::newRow("column header once") << columns.arg(QStringLiteral("everypage=no"))
                                        << QStringLiteral("名称") << QList<bool>{true, false, false};
    // Group 乙 starts on page 1 and runs on over pages 2 and 3.
    QTest::newRow("group head") << group.arg(QString()) << QStringLiteral("类别 乙")
                                << QList<bool>{true, false, false};
    QTest::newRow("group head on every page") << group.arg(QStringLiteral("everypage=yes"))
                                              << QStringLiteral("类别 乙") << QList<bool>{true, true, true};
}

void TestBandGrowth::headsOnEveryPage()
{
    QFETCH(QString, band);
    QFETCH(QString, head);
    QFETCH(QList<bool>, onPage);
    // 45 rows of 10 mm under one head band fill three A5 pages. For example, page 1 holds a 10 mm
    // title and 18 rows (190 mm), and the remaining 27 rows need two more pages.
    const Document doc = laidOut(QStringLiteral("report paper=A5\n") + band +
                                     QStringLiteral("band data dataset=Goods height=10\n"
                                                    "text x=0 y=0 w=80 h=10 \"[Name]\"\n"),
                                 {goods(45)});
    // The page count must match onPage's length before it is indexed per page.
    QCOMPARE(doc.pages.size(), onPage.size());
    for (int p = 0; p < onPage.size(); ++p) {
        const QStringList texts = textsOnPage(doc.pages[p]);
        // The group head's text shows the Class of its group. Page 1 also holds the head of the
        // first group, which this row does not look for.
        QVERIFY2(texts.contains(head) == onPage[p], qPrintable(QStringLiteral("page %1").arg(p + 1)));
        // A repeated head stands above the page's first row.
        if (onPage[p] && p > 0)
            QCOMPARE(texts.indexOf(head), 0);
    }
    // Every row printed once.
    int rows = 0;
    // Counting data bands across pages shows that a repeated head neither drops nor repeats a row
    // at a page break.
    for (const Page &p : doc.pages)
        rows += int(bandsOf(p, BandKind::Data).size());
    QCOMPARE(rows, 45);
}

// Supplies main() for this test class. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestBandGrowth)
#include "tst_bandgrowth.moc"
