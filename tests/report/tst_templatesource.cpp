// Editing a template's text one setting at a time: only the touched setting
// changes, everything else (comments, spacing, order, settings this program
// does not read) stays as written, and the result still reads.
#include "report/reporttemplate.h"
#include "report/templatesource.h"

#include <QtTest>

using namespace th::report;

namespace {

const QString kText = QStringLiteral("# 注释：保持原样\n"
                                     "report title=\"送货单\" paper=A5   fontsize=9\n"
                                     "\n"
                                     "band title height=12\n"
                                     "text x=0  y=0 w=60 h=8 align=center   bold \"[CompanyName]\"\n"
                                     "; 另一种注释\n"
                                     "line x1=0 y1=9 x2=60 y2=9 width=0.3\n"
                                     "barcode x=0 y=0 w=40 h=10 symbology=ean13 \"[Bill.BillSerial]\"\r\n"
                                     "image x=70 y=0 w=20 h=10 file=\"Res/Logo.png\"\n");

} // namespace

class TestTemplateSource : public QObject {
    Q_OBJECT
private slots:
    // Round trip with no edits, including empty input and a leading byte-order mark.
    void untouchedTextStaysByteForByte();
    void editsTouchOnlyTheirSetting_data();
    void editsTouchOnlyTheirSetting();
    void valuesAreQuotedWhereNeeded_data();
    void valuesAreQuotedWhereNeeded();
    void numbersAreWrittenShort_data();
    void numbersAreWrittenShort();
    void readsSettingsAndContent();
    void linesInsertAndRemove();
};

void TestTemplateSource::untouchedTextStaysByteForByte()
{
    QCOMPARE(TemplateSource(kText).text(), kText);
    QCOMPARE(TemplateSource(QString()).text(), QString());
    // 0xFEFF is the byte-order mark. It and the empty CRLF line after it must come back untouched,
    // so reading must not strip or normalise either.
    const QString bom = QChar(0xFEFF) + QStringLiteral("report\r\n\r\n");
    QCOMPARE(TemplateSource(bom).text(), bom);
}

void TestTemplateSource::editsTouchOnlyTheirSetting_data()
{
    // line is the 1-based line in kText and op picks the edit method. For flag, value is "on" or
    // "off"; for content it is the new unescaped content; for remove it is unused.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Only the value after x= changes; the double space after it stays.
    QTest::newRow("replace keeps spacing")
        << 5 << "set"
        << "x"
        << "12.5"
        << "text x=12.5  y=0 w=60 h=8 align=center   bold \"[CompanyName]\"";
    // A setting the line lacks goes in with one space just before the quoted content, after the
    // flag word, not at the end.
    QTest::newRow("new setting before content")
        << 5 << "set"
        << "size"
        << "14"
        << "text x=0  y=0 w=60 h=8 align=center   bold size=14 \"[CompanyName]\"";
    QTest::newRow("new setting at end without content")
        << 7 << "set"
        << "color"
        << "#ff0000"
        << "line x1=0 y1=9 x2=60 y2=9 width=0.3 color=#ff0000";
    QTest::newRow("unknown setting kept on edit")
        << 8 << "set"
        << "w"
        << "45"
        << "barcode x=0 y=0 w=45 h=10 symbology=ean13 \"[Bill.BillSerial]\"\r";
    QTest::newRow("unknown setting changed")
        << 8 << "set"
        << "symbology"
        << "qr"
        << "barcode x=0 y=0 w=40 h=10 symbology=qr \"[Bill.BillSerial]\"\r";
    // Removing align also drops the one space before it; the three-space run before bold is left
    // as written.
    QTest::newRow("remove takes its space") << 5 << "remove"
                                            << "align"
                                            << ""
                                            << "text x=0  y=0 w=60 h=8   bold \"[CompanyName]\"";
    QTest::newRow("remove missing is nothing")
        << 5 << "remove"
        << "fill"
        << ""
        << "text x=0  y=0 w=60 h=8 align=center   bold \"[CompanyName]\"";
    // Turning bold off drops the word together with the three spaces before it, so "center   bold
    // \"" becomes "center \"".
    QTest::newRow("flag off") << 5 << "flag"
                              << "bold"
                              << "off"
                              << "text x=0  y=0 w=60 h=8 align=center \"[CompanyName]\"";
    // Setting a flag that is already present changes nothing.
    QTest::newRow("flag on twice stays once")
        << 5 << "flag"
        << "bold"
        << "on"
        << "text x=0  y=0 w=60 h=8 align=center   bold \"[CompanyName]\"";
    // A new flag goes where a new setting would: after the existing words, before the content.
    QTest::newRow("flag on") << 5 << "flag"
                             << "wrap"
                             << "on"
                             << "text x=0  y=0 w=60 h=8 align=center   bold wrap \"[CompanyName]\"";
    // Inside the quoted content a quote is written as \" and a line break as the two characters
    // \n. The test then expects content() to undo both.
    QTest::newRow("content with quote and line break")
        << 5 << "content"
        << ""
        << "开户行：\"工行\"\n账号"
        << "text x=0  y=0 w=60 h=8 align=center   bold \"开户行：\\\"工行\\\"\\n账号\"";
    // The space in the value forces quotes around it.
    QTest::newRow("file with space") << 9 << "set"
                                     << "file"
                                     << "Res/my logo.png"
                                     << "image x=70 y=0 w=20 h=10 file=\"Res/my logo.png\"";
    // The title on the report line is already quoted; the new value with a space is quoted again.
    QTest::newRow("report title") << 2 << "set"
                                  << "title"
                                  << "新的 标题"
                                  << "report title=\"新的 标题\" paper=A5   fontsize=9";
    QTest::newRow("comment line is not touched") << 1 << "set"
                                                 << "x"
                                                 << "5"
                                                 << "# 注释：保持原样";
}

void TestTemplateSource::editsTouchOnlyTheirSetting()
{
    QFETCH(int, line);
    QFETCH(QString, op);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Each data row edits its own fresh copy, so the rows do not affect each other.
    TemplateSource src(kText);
    // Any op other than set, remove or flag is taken as a content edit.
    if (op == QLatin1String("set"))
        src.setValue(line, key, value);
    else if (op == QLatin1String("remove"))
        src.removeValue(line, key);
    else if (op == QLatin1String("flag"))
        src.setFlag(line, key, value == QLatin1String("on"));
    else
        src.setContent(line, value);
    QCOMPARE(src.line(line), expected);
    // Every other line is as it was.
    TemplateSource before(kText);
    // Lines are 1-based, so the loop runs up to and including lineCount().
    for (int l = 1; l <= before.lineCount(); ++l)
        if (l != line)
            QCOMPARE(src.line(l), before.line(l));
    // What was written reads back as written.
    if (op == QLatin1String("content"))
        QCOMPARE(src.content(line), value);
    else if (op == QLatin1String("set") && line != 1)
        QCOMPARE(src.value(line, key), value);
}

void TestTemplateSource::valuesAreQuotedWhereNeeded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // Commas and '#' alone do not need quotes.
    QTest::newRow("plain") << "#,##0.00"
                           << "#,##0.00";
    QTest::newRow("chinese") << "yyyy年MM月dd日"
                             << "yyyy年MM月dd日";
    QTest::newRow("space") << "Noto Sans CJK SC"
                           << "\"Noto Sans CJK SC\"";
    // An empty value is written as "" so the setting keeps a visible value.
    QTest::newRow("empty") << ""
                           << "\"\"";
    // A value containing '=' is quoted.
    QTest::newRow("equals") << "a=b"
                            << "\"a=b\"";
    // Inside quotes a backslash is doubled: C:\logo.png is written "C:\\logo.png".
    QTest::newRow("backslash") << "C:\\logo.png"
                               << "\"C:\\\\logo.png\"";
    QTest::newRow("quote") << "x\"y"
                           << "\"x\\\"y\"";
}

void TestTemplateSource::valuesAreQuotedWhereNeeded()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(TemplateSource::quoted(value), written);
    // The template reader gives back the value itself.
    TemplateSource src(QStringLiteral("report\nband title height=10\ntext x=0 y=0 w=10 h=5 \"a\""));
    src.setValue(3, QStringLiteral("format"), value);
    Template t;
    // If parsing fails, the written template text is printed with the failure.
    QVERIFY2(parseTemplate(src.text(), QStringLiteral("t.frf"), t).ok, qPrintable(src.text()));
    // The reader must give back exactly the value given to setValue, whatever quoting was written.
    QCOMPARE(t.bands.first().items.first().format, value);
}

void TestTemplateSource::numbersAreWrittenShort_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<QString>("written");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("half") << 6.5 << "6.5";
    QTest::newRow("two places") << 18.8 << "18.8";
    // In doubles 0.1 + 0.2 is 0.30000000000000004, so the digits past the rounding point must not
    // show.
    QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
    // Rounding is to at most two places: 10.006 becomes 10.01.
    QTest::newRow("rounded") << 10.006 << "10.01";
    QTest::newRow("negative") << -2.25 << "-2.25";
    // -0.001 rounds to zero and is written "0", with no minus sign.
    QTest::newRow("tiny negative") << -0.001 << "0";
}

void TestTemplateSource::numbersAreWrittenShort()
{
    QFETCH(double, mm);
    QFETCH(QString, written);
    QCOMPARE(TemplateSource::number(mm), written);
}

void TestTemplateSource::readsSettingsAndContent()
{
    TemplateSource src(kText);
    // A comment line and a blank line have no keyword.
    QCOMPARE(src.keyword(1), QString());
    QCOMPARE(src.keyword(3), QString());
    QCOMPARE(src.keyword(4), QStringLiteral("band"));
    QCOMPARE(src.keyword(8), QStringLiteral("barcode"));
    // found starts true so the test can see it turned false.
    bool found = true;
    QCOMPARE(src.value(5, QStringLiteral("fill"), &found), QString());
    QVERIFY(!found);
    // Key lookup ignores case: ALIGN finds align=center.
    QCOMPARE(src.value(5, QStringLiteral("ALIGN"), &found), QStringLiteral("center"));
    QVERIFY(found);
    QCOMPARE(src.value(8, QStringLiteral("symbology")), QStringLiteral("ean13"));
    QVERIFY(src.hasFlag(5, QStringLiteral("bold")));
    QVERIFY(!src.hasFlag(5, QStringLiteral("wrap")));
    // A word inside the quoted content is not a flag.
    QVERIFY(
        !TemplateSource(QStringLiteral("text x=0 y=0 w=1 h=1 \"bold\"")).hasFlag(1, QStringLiteral("bold")));
    // content() returns the text between the quotes, without them.
    QCOMPARE(src.content(5), QStringLiteral("[CompanyName]"));
    QCOMPARE(src.value(9, QStringLiteral("file")), QStringLiteral("Res/Logo.png"));
}

void TestTemplateSource::linesInsertAndRemove()
{
    TemplateSource src(kText);
    // n is the line count of kText before any edit.
    const int n = src.lineCount();
    // Inserting at 6 puts the two new lines at 6 and 7 and pushes the ';' comment to 8.
    src.insertLines(6,
                    {QStringLiteral("text x=0 y=9 w=20 h=3 \"新\""), QStringLiteral("rect x=0 y=0 w=5 h=5")});
    QCOMPARE(src.lineCount(), n + 2);
    QCOMPARE(src.line(6), QStringLiteral("text x=0 y=9 w=20 h=3 \"新\""));
    QCOMPARE(src.line(8), QStringLiteral("; 另一种注释"));
    // Removing 7 before 6 keeps the second number pointing at the right line; afterwards the text
    // equals kText again.
    src.removeLine(7);
    src.removeLine(6);
    QCOMPARE(src.text(), kText);
    // 0 and n+1 are outside the lines; removing them leaves the text as it was.
    src.removeLine(0);
    src.removeLine(n + 1);
    QCOMPARE(src.text(), kText);
    // Inserting at n+1 appends after the last line.
    src.insertLines(n + 1, {QStringLiteral("# 末尾")});
    QCOMPARE(src.line(n + 1), QStringLiteral("# 末尾"));
}

// These tests make no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTemplateSource)
#include "tst_templatesource.moc"
