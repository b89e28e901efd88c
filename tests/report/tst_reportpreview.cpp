// The preview window: zoom choices, find with highlights across pages, save as PDF, close.
#include "report/reportlayout.h"
#include "report/tformpreview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::report;

namespace {

// 30 rows of 20 mm on A5 (or another paper): 9 rows a page, 4 pages.
Document sampleDocument(const QString &paper = QStringLiteral("A5"), int rows = 30)
{
    Template t;
    const Outcome o =
        parseTemplate(QStringLiteral("report title=\"清单\" paper=%1 margins=10,10,10,10\n"
                                     "band data dataset=Goods height=20\n"
                                     "text x=0 y=0 w=80 h=20 \"[Name]\"\n"
                                     "band pagefooter height=10\n"
                                     "text x=0 y=0 w=120 h=10 \"第 [Page] 页 / 共 [TotalPages] 页\"\n")
                          .arg(paper),
                      QStringLiteral("list.frf"), t);
    DataSet ds;
    ds.name = QStringLiteral("Goods");
    ds.rows.columns = {QStringLiteral("Name")};
    for (int i = 1; i <= rows; ++i)
        ds.rows.rows << QVariantList{QStringLiteral("货品%1").arg(i)};
    Document doc;
    if (o)
        layoutReport(t, {ds}, {}, doc);
    return doc;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    void findJumpsAcrossPages();
    void typedFindGoesThroughALongReport();
    void zoomChoices_data();
    void zoomChoices();
    void narrowPagesOpenLarger_data();
    void narrowPagesOpenLarger();
    void savesPdfAndCloses();
};

void TestReportPreview::findJumpsAcrossPages()
{
    const Document doc = sampleDocument();
    // The page indices asserted below (0, 2 and 3) only mean anything once the sample is known to
    // span exactly four pages.
    QCOMPARE(doc.pages.size(), 4);
    TFormPreview w(doc);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *find = w.findChild<QLineEdit *>(QStringLiteral("findEdit"));
    auto *status = w.findChild<QLabel *>(QStringLiteral("statusLabel"));
    // Typing finds every match: 货品2 and 货品20..29.
    find->setText(QStringLiteral("货品2"));
    QCOMPARE(w.matchCount(), 11);
    QCOMPARE(w.currentMatch(), 0);
    QCOMPARE(w.currentMatchPage(), 0);
    // The status line counts matches from 1, while currentMatch() counts from 0.
    QVERIFY(status->text().contains(QStringLiteral("第 1 处 / 共 11 处")));
    w.findChild<QPushButton *>(QStringLiteral("findNextButton"))->click();
    QCOMPARE(w.currentMatchPage(), 2); // 货品20 is on page 3
    // The current match is scrolled into view.
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    // Mapping the viewport's top-left corner into the scrolled widget gives the scroll offset, so
    // this rectangle is the part of the page view that is currently visible.
    const QRect shown(scroll->widget()->mapFrom(scroll->viewport(), QPoint(0, 0)),
                      scroll->viewport()->size());
    QVERIFY(shown.intersects(w.pageView()->pageRect(2)));
    w.findChild<QPushButton *>(QStringLiteral("findPrevButton"))->click();
    QCOMPARE(w.currentMatchPage(), 0);
    // The previous-match button already stepped back from match 1 to match 0, so stepping back
    // once more wraps round to index 10.
    w.findPrevious(); // wraps to the last match, 货品29 on page 4
    QCOMPARE(w.currentMatch(), 10);
    QCOMPARE(w.currentMatchPage(), 3);
    // find() returns the number of matches, and with none it clears the current page to -1.
    QCOMPARE(w.find(QStringLiteral("没有这个")), 0);
    QCOMPARE(w.currentMatchPage(), -1);
    // The status message is only checked after typing into the edit; it still reports the page
    // count when nothing is found.
    find->setText(QStringLiteral("没有这个"));
    QVERIFY(status->text().contains(QStringLiteral("找不到“没有这个”")));
    QVERIFY(status->text().contains(QStringLiteral("共 4 页")));
}

// Typed text searches a long report in slices between events; the matches are
// those of a search at once, and new text starts afresh.
void TestReportPreview::typedFindGoesThroughALongReport()
{
    // 9000 rows at nine rows a page give exactly 1000 pages, enough that the search is spread over
    // many slices.
    const Document doc = sampleDocument(QStringLiteral("A5"), 9000);
    QCOMPARE(doc.pages.size(), 1000);
    TFormPreview w(doc);
    w.show();
    auto *find = w.findChild<QLineEdit *>(QStringLiteral("findEdit"));
    auto *status = w.findChild<QLabel *>(QStringLiteral("statusLabel"));
    find->setText(QStringLiteral("货品1")); // 1, 10-19, 100-199, 1000-1999
    // The second text replaces the first before its search can finish, so the total must be 货品9's
    // alone: 1 + 10 + 100 + 1 = 112.
    find->setText(QStringLiteral("货品9")); // 9, 90-99, 900-999, 9000
    // QTRY_VERIFY keeps running the event loop until the sliced search has reached the end and the
    // status shows the total.
    QTRY_VERIFY(status->text().contains(QStringLiteral("共 112 处")));
    QCOMPARE(w.matchCount(), 112);
    QCOMPARE(w.currentMatchPage(), 0);
    // Stepping back from the first match wraps to the last one.
    w.findPrevious(); // 货品9000 on the last page
    QCOMPARE(w.currentMatchPage(), 999);
    // A direct find() counts 1 + 10 + 100 + 1000 = 1111 for 货品1, the same set a sliced search
    // would reach.
    QCOMPARE(w.find(QStringLiteral("货品1")), 1111);
}

void TestReportPreview::zoomChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("zoom");
    QTest::newRow("50%") << QStringLiteral("50%") << 0.5;
    QTest::newRow("200%") << QStringLiteral("200%") << 2.0;
    QTest::newRow("typed 120%") << QStringLiteral("120%") << 1.2;
    // Negative numbers mark the fit modes: -1 checks the page height against the viewport and -2
    // checks the width; a positive value is the exact zoom factor.
    QTest::newRow("fit page") << QStringLiteral("整页") << -1.0;
    QTest::newRow("fit width") << QStringLiteral("适合宽度") << -2.0;
}

void TestReportPreview::zoomChoices()
{
    QFETCH(QString, choice);
    QFETCH(double, zoom);
    TFormPreview w(sampleDocument());
    // A fixed window size gives the fit checks a known viewport to measure against.
    w.resize(900, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setZoomChoice(choice);
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("zoomBox"))->currentText(), choice);
    const QSize viewport = w.findChild<QScrollArea *>(QStringLiteral("pageScroll"))->viewport()->size();
    const QRect page = w.pageView()->pageRect(0);
    if (zoom > 0) {
        QCOMPARE(w.pageView()->zoom(), zoom);
    } else if (zoom == -1.0) {
        // For a whole page, the page must fit in the viewport's height and fill it to within 40
        // pixels.
        QVERIFY(page.height() <= viewport.height());
        QVERIFY(page.height() >= viewport.height() - 40);
    } else {
        // For fit width, the page must fit the viewport's width and fill it to within 60 pixels.
        QVERIFY(page.width() <= viewport.width());
        QVERIFY(page.width() >= viewport.width() - 60);
    }
}

void TestReportPreview::narrowPagesOpenLarger_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("zoom");
    // The paper value goes straight into the template's paper= attribute, so these rows lay out on
    // an A5 sheet, an 80 mm roll and a 40 mm wide page.
    QTest::newRow("A5 sheet") << "A5"
                              << "适合宽度";
    QTest::newRow("80 mm roll") << "80xauto"
                                << "150%";
    QTest::newRow("40×30 label") << "40x200"
                                 << "150%";
}

// A till roll or a label opens readable; a sheet opens fitted to the width.
void TestReportPreview::narrowPagesOpenLarger()
{
    QFETCH(QString, paper);
    const Document doc = sampleDocument(paper);
    QVERIFY(!doc.pages.isEmpty());
    TFormPreview w(doc);
    // The window is never shown here, so the zoom box must already hold its starting choice once
    // construction finishes; QTEST compares it with this row's "zoom" column.
    QTEST(w.findChild<QComboBox *>(QStringLiteral("zoomBox"))->currentText(), "zoom");
}

void TestReportPreview::savesPdfAndCloses()
{
    QTemporaryDir dir;
    TFormPreview w(sampleDocument());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(w.savePdf(pdf).ok);
    QProcess p;
    // The page count is read from the pdfinfo tool's output; this needs pdfinfo to be on the PATH,
    // and the four pages of the sample document must all reach the file.
    p.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+4"))));
    // The "missing" folder does not exist inside the temporary directory, so writing fails and the
    // message must say the file could not be written.
    const Outcome bad = w.savePdf(dir.filePath(QStringLiteral("missing/out.pdf")));
    QVERIFY(!bad.ok);
    QVERIFY(bad.message.contains(QStringLiteral("无法写入文件")));
    w.show();
    w.findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    // The close button rejects the dialog, which also hides it.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
