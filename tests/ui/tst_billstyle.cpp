// The bill style window (company lines, style tiles, preview panels, confirm
// and later) and the template designer (empty start, open, live preview, save).
#include "core/db/query.h"
#include "ui/billstyle/tformbillstyle.h"
#include "ui/designer/tformdesigner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;

namespace {

// Folder of staged files, given at build time: the blank set TallyShare.dll and the Frf templates
// these tests open.
const QString kStage = QStringLiteral(TH_STAGE_DIR);

// Values in CompanyIndex order. The tests read position 4 as a 是/否 value and position 5 as the
// style number.
QStringList companyRows(Database &db)
{
    Query q(db);
    QStringList out;
    const RowSet rows = q.fetch(QStringLiteral("Select CompanyValue From Company Order By CompanyIndex"));
    for (int i = 0; i < rows.size(); ++i)
        out << rows.value(i, QStringLiteral("CompanyValue")).toString();
    return out;
}

// Logs the missing name before returning null, so the log shows which object a failed lookup was
// after.
template <typename T> T *child(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    if (!c)
        qWarning() << "no child" << name;
    return c;
}

} // namespace

class TestBillStyle : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithStoredCompanyAndStyle();
    void tileClicksSwitchPanels_data();
    void tileClicksSwitchPanels();
    void previewFollowsInputs();
    void confirmWritesAllSixRows();
    void laterWritesNothing();
    void styleOutsideRangeMustBeChosen();
    void designerStartsEmptyInFrf();
    void designerEditsPreviewsAndSaves();
    void designerShowsFaultsAndKeepsText();
    void designerClickFindsTheLine();

private:
    void setCompany(const QStringList &values);

    // Created in init and deleted in cleanup, so each test function works on its own fresh copy of
    // the blank set.
    QTemporaryDir *m_dir = nullptr;
    Database *m_db = nullptr;
    Session *m_session = nullptr;
    ScriptedPrompt m_prompt;
    AppContext *m_ctx = nullptr;
};

void TestBillStyle::init()
{
    m_dir = new QTemporaryDir;
    const QString path = m_dir->filePath(QStringLiteral("set.ddb"));
    // setPermissions makes the copy writable for its owner, whatever mode the source has.
    QVERIFY(QFile::copy(kStage + QStringLiteral("/TallyShare.dll"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The fixed connection name is reused by every test; cleanup deletes the previous database
    // before the next init.
    m_db = new Database(QStringLiteral("billstyle-test"));
    QVERIFY(m_db->open(path).ok);
    m_session = new Session;
    // The trailing slash matters only if the windows join file names onto this text directly.
    m_session->programFolder = kStage + QLatin1Char('/');
    // Clears both the record of shown messages and any queued answers left by an earlier test.
    m_prompt.clear();
    m_prompt.answers.clear();
    m_ctx = new AppContext{*m_db, *m_session, m_prompt};
}

void TestBillStyle::cleanup()
{
    // ctx refers to the database and session, so it goes first; the folder goes last, after the
    // database has been closed.
    delete m_ctx;
    delete m_session;
    delete m_db;
    delete m_dir;
}

// Writes values[i] into row i+1, and each update must hit exactly one row. Giving fewer than six
// values leaves the later rows as they were.
void TestBillStyle::setCompany(const QStringList &values)
{
    Query q(*m_db);
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(q.exec(QStringLiteral("Update Company Set CompanyValue = ? Where CompanyIndex = ?"),
                        {values[i], i + 1}),
                 1);
}

void TestBillStyle::opensWithStoredCompanyAndStyle()
{
    // Row order: name, phone, contact, address, a 是/否 value, style number.
    setCompany({QStringLiteral("塔利商行"), QStringLiteral("0571-1"), QStringLiteral("王"),
                QStringLiteral("西湖路"), QStringLiteral("否"), QStringLiteral("3")});
    billstyle::TFormBillStyle w(*m_ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral("单据样式设置"));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("companyNameEdit"))->text(), QStringLiteral("塔利商行"));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("companyPhoneEdit"))->text(), QStringLiteral("0571-1"));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("companyContactEdit"))->text(), QStringLiteral("王"));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("companyAddressEdit"))->text(), QStringLiteral("西湖路"));
    QCOMPARE(w.style(), 3);
    // isHidden is used because the window is never shown here, so isVisible would be false for
    // every panel.
    for (int s = 1; s <= 4; ++s)
        QCOMPARE(child<QWidget>(w, QStringLiteral("previewPanel%1").arg(s))->isHidden(), s != 3);
    // Each tile shows a picture of its own template.
    for (int s = 1; s <= 4; ++s)
        QVERIFY(!child<QLabel>(w, QStringLiteral("stylePicture%1").arg(s))->pixmap().isNull());
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestBillStyle::tileClicksSwitchPanels_data()
{
    // The tile, its caption and its picture each select the same style.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("style");
    QTest::newRow("tile") << QStringLiteral("styleTile2") << 2;
    QTest::newRow("caption") << QStringLiteral("styleCaption4") << 4;
    QTest::newRow("picture") << QStringLiteral("stylePicture1") << 1;
    QTest::newRow("caption of the chosen") << QStringLiteral("styleCaption3") << 3;
}

void TestBillStyle::tileClicksSwitchPanels()
{
    QFETCH(QString, target);
    QFETCH(int, style);
    // Starts on style 3, so the last data row checks that clicking the chosen style keeps it.
    setCompany({QString(), QString(), QString(), QString(), QStringLiteral("否"), QStringLiteral("3")});
    billstyle::TFormBillStyle w(*m_ctx);
    w.show();
    // Mouse clicks and isVisible need the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(child<QWidget>(w, target), Qt::LeftButton);
    QCOMPARE(w.style(), style);
    for (int s = 1; s <= 4; ++s) {
        QCOMPARE(child<QWidget>(w, QStringLiteral("previewPanel%1").arg(s))->isVisible(), s == style);
        const QColor tile =
            child<QWidget>(w, QStringLiteral("styleTile%1").arg(s))->palette().color(QPalette::Window);
        // Only the chosen tile has a background other than white.
        QCOMPARE(tile == QColor(Qt::white), s != style);
    }
}

void TestBillStyle::previewFollowsInputs()
{
    billstyle::TFormBillStyle w(*m_ctx);
    child<QLineEdit>(w, QStringLiteral("companyNameEdit"))->setText(QStringLiteral("鑫达五金"));
    child<QLineEdit>(w, QStringLiteral("companyPhoneEdit"))->setText(QStringLiteral("88765432"));
    child<QLineEdit>(w, QStringLiteral("companyContactEdit"))->setText(QStringLiteral("陈建国"));
    child<QLineEdit>(w, QStringLiteral("companyAddressEdit"))->setText(QStringLiteral("湖墅南路"));
    for (int s = 1; s <= 4; ++s) {
        // Styles 3 and 4 label the phone and contact as hotline and customer service; styles 1 and
        // 2 use the company phone and contact labels. The address label is the same in all four.
        const bool hotline = s >= 3;
        QCOMPARE(child<QLabel>(w, QStringLiteral("previewTitle%1").arg(s))->text(),
                 QStringLiteral("鑫达五金"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("previewPhone%1").arg(s))->text(),
                 (hotline ? QStringLiteral("服务热线：") : QStringLiteral("公司电话：")) +
                     QStringLiteral("88765432"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("previewContact%1").arg(s))->text(),
                 (hotline ? QStringLiteral("产品客服：") : QStringLiteral("联系人：")) +
                     QStringLiteral("陈建国"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("previewAddress%1").arg(s))->text(),
                 QStringLiteral("公司地址：湖墅南路"));
    }
    // The receipts' mock-ups carry the phone as the receipts print it.
    for (int s = 5; s <= 6; ++s)
        QCOMPARE(child<QLabel>(w, QStringLiteral("previewPhone%1").arg(s))->text(),
                 QStringLiteral("电话：88765432"));
    // The fixed sample texts of each layout.
    QStringList samples;
    // Several labels share one object name, so findChildren collects them all.
    for (QLabel *l : w.findChildren<QLabel *>(QStringLiteral("previewSample1")))
        samples << l->text();
    // The sample bill number is CH, today's date as yyMMdd, then 01.
    QVERIFY(samples.contains(QStringLiteral("收货单位")) && samples.contains(QStringLiteral("送货单位")) &&
            samples.contains(QStringLiteral("单据号：CH") +
                             QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("01")));
    samples.clear();
    for (QLabel *l : w.findChildren<QLabel *>(QStringLiteral("previewSample3")))
        samples << l->text();
    QVERIFY(samples.contains(QStringLiteral("防伪标签：")) && samples.contains(QStringLiteral("销售开单")));
}

void TestBillStyle::confirmWritesAllSixRows()
{
    billstyle::TFormBillStyle w(*m_ctx);
    // The blank set's row 6 holds 1.
    QCOMPARE(w.style(), 1); // the blank set's row 6
    // An apostrophe and double quotes in the inputs must come back from the table unchanged.
    child<QLineEdit>(w, QStringLiteral("companyNameEdit"))->setText(QStringLiteral("O'Neil 商行"));
    child<QLineEdit>(w, QStringLiteral("companyPhoneEdit"))->setText(QStringLiteral("123"));
    child<QLineEdit>(w, QStringLiteral("companyContactEdit"))->setText(QStringLiteral("李四"));
    child<QLineEdit>(w, QStringLiteral("companyAddressEdit"))->setText(QStringLiteral("某路\"1\"号"));
    w.chooseStyle(3);
    child<QPushButton>(w, QStringLiteral("confirmButton"))->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompt.messages(), QStringList{QStringLiteral("单据样式设置成功")});
    // Confirming writes all six rows, and row 5 turns from the blank set's 否 to 是.
    QCOMPARE(companyRows(*m_db),
             (QStringList{QStringLiteral("O'Neil 商行"), QStringLiteral("123"), QStringLiteral("李四"),
                          QStringLiteral("某路\"1\"号"), QStringLiteral("是"), QStringLiteral("3")}));
}

void TestBillStyle::laterWritesNothing()
{
    const QStringList before = companyRows(*m_db);
    billstyle::TFormBillStyle w(*m_ctx);
    child<QLineEdit>(w, QStringLiteral("companyNameEdit"))->setText(QStringLiteral("改了"));
    w.chooseStyle(2);
    child<QPushButton>(w, QStringLiteral("laterButton"))->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(companyRows(*m_db), before);
    // This shows that the blank set starts with 否, so the 是 seen after confirming comes from
    // confirming.
    QCOMPARE(before.value(4), QStringLiteral("否"));
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestBillStyle::styleOutsideRangeMustBeChosen()
{
    // "x" is no style from 1 to 4, so style() reads 0 and no panel shows.
    setCompany(
        {QStringLiteral("A"), QString(), QString(), QString(), QStringLiteral("否"), QStringLiteral("x")});
    billstyle::TFormBillStyle w(*m_ctx);
    QCOMPARE(w.style(), 0);
    for (int s = 1; s <= 4; ++s)
        QVERIFY(child<QWidget>(w, QStringLiteral("previewPanel%1").arg(s))->isHidden());
    // Confirming without a style only prompts; rows 5 and 6, including the "x", stay as stored.
    w.confirm();
    QCOMPARE(m_prompt.messages(), QStringList{QStringLiteral("请先选择一种单据样式")});
    QCOMPARE(companyRows(*m_db).value(4), QStringLiteral("否"));
    QCOMPARE(companyRows(*m_db).value(5), QStringLiteral("x"));
}

void TestBillStyle::designerStartsEmptyInFrf()
{
    const QString frf = kStage + QStringLiteral("/Frf");
    designer::TFormDesigner d(*m_ctx, frf);
    QCOMPARE(d.folder(), frf);
    QVERIFY(d.filePath().isEmpty());
    QVERIFY(!d.isModified());
    // With no file open, the designer holds the empty report text, which previews as one page.
    QCOMPARE(d.text(), designer::TFormDesigner::emptyReportText());
    QCOMPARE(d.previewDocument().pages.size(), 1);
    QVERIFY(d.windowTitle().contains(QStringLiteral("新报表")));
}

void TestBillStyle::designerEditsPreviewsAndSaves()
{
    // Only row 1, the company name, is changed; the other rows keep the blank set's values.
    setCompany({QStringLiteral("塔利商行")});
    designer::TFormDesigner d(*m_ctx, m_dir->path());
    QVERIFY(d.openFile(kStage + QStringLiteral("/Frf/Bill.frf")));
    // refreshPreview returns an empty string when the text reads without fault, and the fault text
    // otherwise.
    QVERIFY(d.refreshPreview().isEmpty());
    QString text = d.previewDocument().plainText();
    QVERIFY2(text.contains(QStringLiteral("塔利商行")), qPrintable(text)); // the set's own company line
    QVERIFY(text.contains(QStringLiteral("铜芯电线")));                    // sample lines
    QVERIFY(text.contains(QStringLiteral("收货单位及经手人")));

    // A shop owner changes a column title and the signature line.
    QString edited = d.text();
    edited.replace(QStringLiteral("\"货品名称\""), QStringLiteral("\"品名\""));
    edited.replace(QStringLiteral("收货单位及经手人（签章）："), QStringLiteral("客户签收："));
    // The preview read right after setText already shows the edits, with no refresh call between.
    d.setText(edited);
    QVERIFY(d.isModified());
    text = d.previewDocument().plainText();
    // The new column title appears as a line of its own in the plain text.
    QVERIFY(text.contains(QStringLiteral("品名\n")));
    QVERIFY(text.contains(QStringLiteral("客户签收：")));
    QVERIFY(!text.contains(QStringLiteral("收货单位及经手人")));

    const QString saved = m_dir->filePath(QStringLiteral("MyBill.frf"));
    // A successful save clears the modified mark, records the absolute path and writes the text as
    // UTF-8, byte for byte.
    QVERIFY(d.saveTo(saved));
    QVERIFY(!d.isModified());
    QCOMPARE(d.filePath(), QFileInfo(saved).absoluteFilePath());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), edited);

    // Saving into a missing folder fails with a prompt and keeps the earlier file path.
    QVERIFY(!d.saveTo(m_dir->filePath(QStringLiteral("no/folder/x.frf"))));
    QVERIFY(m_prompt.lastMessage().startsWith(QStringLiteral("无法写入文件")));
    QCOMPARE(d.filePath(), QFileInfo(saved).absoluteFilePath());
}

void TestBillStyle::designerShowsFaultsAndKeepsText()
{
    designer::TFormDesigner d(*m_ctx, m_dir->path());
    const QString broken =
        designer::TFormDesigner::emptyReportText() + QStringLiteral("text x=0 y=0 w=5 h=5 \"[未闭合\"\n");
    d.setText(broken);
    const QString fault = d.refreshPreview();
    QVERIFY2(fault.contains(QStringLiteral("第 9 行有误")), qPrintable(fault));
    // The status label shows the same fault text that refreshPreview returned.
    QCOMPARE(child<QLabel>(d, QStringLiteral("statusLabel"))->text(), fault);
    QCOMPARE(d.text(), broken);
    // A faulty text leaves the last good preview in place rather than clearing it.
    QCOMPARE(d.previewDocument().pages.size(), 1); // the last good preview stays
    // A failed open names the missing file and keeps the current text.
    QVERIFY(!d.openFile(m_dir->filePath(QStringLiteral("missing.frf"))));
    QVERIFY(m_prompt.lastMessage().contains(QStringLiteral("missing.frf")));
    QCOMPARE(d.text(), broken);
}

void TestBillStyle::designerClickFindsTheLine()
{
    designer::TFormDesigner d(*m_ctx, m_dir->path());
    // A fixed size gives the page view room, so both click points land on the page.
    d.resize(1000, 700);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.refreshPreview();
    auto *view = d.findChild<report::PageView *>(QStringLiteral("pageView"));
    QVERIFY(view);
    // The page footer's text is placed by line 8 of the empty report.
    const report::Page &page = d.previewDocument().pages.first();
    // Looks for the footer by its text. If several items match, the last one wins.
    int footer = -1;
    for (int i = 0; i < page.items.size(); ++i)
        if (page.items[i].text.startsWith(QStringLiteral("第 1 页")))
            footer = i;
    QVERIFY(footer >= 0);
    // The item is addressed by page index 0 and its item index; the click goes to its centre.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->itemRect({0, footer}).center());
    QCOMPARE(d.currentLine(), 8);
    QVERIFY(designer::TFormDesigner::emptyReportText()
                .split(QLatin1Char('\n'))
                .at(7)
                .contains(QStringLiteral("[Page]")));
    // Outside every item nothing moves.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pageRect(0).center());
    // A click where no item lies leaves the current line at 8.
    QCOMPARE(d.currentLine(), 8);
}

// These tests build widgets and need a full application object.
QTEST_MAIN(TestBillStyle)
#include "tst_billstyle.moc"
