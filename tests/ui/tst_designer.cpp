// The visual template designer: every shipped template loads and saves back
// unchanged; mouse drags, handles, keys, the property panel, copy/paste and
// alignment write only what they change and undo back to the same text; a field
// dropped on the data band prints; faulty templates open in "源文件" marked.
#include "report/reportengine.h"
#include "report/samplejob.h"
#include "report/templatesource.h"
#include "ui/designer/designitems.h"
#include "ui/designer/designpage.h"
#include "ui/designer/designscene.h"
#include "ui/designer/designview.h"
#include "ui/designer/fieldlist.h"
#include "ui/designer/tformdesigner.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using namespace th;
using namespace th::designer;

namespace {

// Shipped templates are read from the stage folder given at build time. init copies them so no
// test writes into that folder.
const QString kStage = QStringLiteral(TH_STAGE_DIR);

QString readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as an empty string, so any later comparison fails on content
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    // If QVERIFY fails here the failure is recorded, but it returns only from this helper and the
    // calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The event carries the viewport-local point and its global mapping. It is delivered
    // synchronously, so the view has handled it when this returns.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A press at one scene point, moves in a few steps and a release at another.
void drag(DesignView *view, const QPointF &from, const QPointF &to)
{
    QWidget *vp = view->viewport();
    const QPoint a = view->mapFromScene(from), b = view->mapFromScene(to);
    mouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        mouse(vp, QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton);
    mouse(vp, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

void click(DesignView *view, const QPointF &at)
{
    const QPoint p = view->mapFromScene(at);
    mouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// Scene point of an item's box at (fx, fy) of its width and height.
QPointF at(ElementItem *e, double fx, double fy)
{
    const QRectF b = e->box();
    return e->band()->pos() + QPointF(b.x() + b.width() * fx, b.y() + b.height() * fy);
}

// Line number of the first line holding `needle`.
int lineOf(const QString &text, const QString &needle)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(needle))
            return i + 1;
    return 0;
}

// The lines of `after` that differ from `before` (same number of lines).
QStringList changedLines(const QString &before, const QString &after)
{
    // When the line counts differ, the result is a single line-count message, so QCOMPARE prints a
    // readable mismatch instead of a shifted list of lines.
    const QStringList a = before.split(QLatin1Char('\n')), b = after.split(QLatin1Char('\n'));
    QStringList out;
    if (a.size() != b.size())
        return {QStringLiteral("line count %1 -> %2").arg(a.size()).arg(b.size())};
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            out << b[i];
    return out;
}

} // namespace

class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after every test function and every data row. Each test
    // gets fresh copies of the templates, a new database, a new session and a new context.
    void init();
    void cleanup();
    void shippedTemplatesSaveUnchanged_data();
    void shippedTemplatesSaveUnchanged();
    void dragMovesAndUndoes();
    void handleResizesAndUndoes();
    void arrowKeysNudgeByGridStep();
    void dragIntoAnotherBandMovesTheLine();
    void bandEdgeDragSetsHeight();
    void panelWritesSettings_data();
    void panelWritesSettings();
    void bandPanelWritesSettings_data();
    void bandPanelWritesSettings();
    void copyPasteDeleteAndAlign();
    void droppedFieldPrintsInDryRun();
    void sourceEditsShowOnThePage();
    void faultyTemplateOpensInSource();
    void unreadablePictureKeepsItsPath();
    void restoreDefaultAsks();

private:
    TFormDesigner *open(const QString &name);
    void clickItem(TFormDesigner &d, int line);

    QTemporaryDir *m_dir = nullptr;
    Database *m_db = nullptr;
    Session *m_session = nullptr;
    ScriptedPrompt m_prompt;
    // m_ctx refers to the database, session and prompt by reference. It is created after them in
    // init and deleted before them in cleanup.
    AppContext *m_ctx = nullptr;
    QString m_frf;
};

void TestDesigner::init()
{
    m_dir = new QTemporaryDir;
    m_frf = m_dir->filePath(QStringLiteral("Frf"));
    QDir().mkpath(m_frf);
    // Only *.frf files are copied into the temporary Frf folder, and every designer is pointed at
    // that folder. Saves and edits then touch only these copies.
    for (const QString &f : QDir(kStage + QStringLiteral("/Frf")).entryList({QStringLiteral("*.frf")}))
        QVERIFY(QFile::copy(kStage + QStringLiteral("/Frf/") + f, m_frf + QLatin1Char('/') + f));
    m_db = new Database(QStringLiteral("designer-test"));
    m_session = new Session;
    // The program folder is the temporary directory with a trailing slash, so paths made from it
    // stay inside the copy.
    m_session->programFolder = m_dir->path() + QLatin1Char('/');
    m_prompt.clear();
    m_prompt.answers.clear();
    m_ctx = new AppContext{*m_db, *m_session, m_prompt};
}

void TestDesigner::cleanup()
{
    // The context goes first because it refers to the others. Deleting the QTemporaryDir last
    // removes the copied templates from disk.
    delete m_ctx;
    delete m_session;
    delete m_db;
    delete m_dir;
}

TFormDesigner *TestDesigner::open(const QString &name)
{
    // The caller owns the returned designer and holds it in a unique_ptr. It is shown and exposed
    // so that scene-to-viewport mapping and event delivery work like on screen.
    auto *d = new TFormDesigner(*m_ctx, m_frf);
    d->resize(1300, 900);
    d->show();
    // A window that is not exposed or a file that fails to open only logs a warning. The calling
    // test then fails on its own checks.
    if (!QTest::qWaitForWindowExposed(d))
        qWarning("designer not exposed");
    if (!d->openFile(m_frf + QLatin1Char('/') + name))
        qWarning("cannot open %s", qPrintable(name));
    // Zoom 1 makes scene offsets in these tests match the template's numbers. A drag of (12, 3)
    // turns into x=12 y=3 in dragMovesAndUndoes.
    d->designPage()->view()->setZoom(1);
    return d;
}

void TestDesigner::clickItem(TFormDesigner &d, int line)
{
    // elementAt finds the item by its template line. The view scrolls it into sight so the mapped
    // click point falls inside the viewport, and a centre click must select it.
    ElementItem *e = d.designPage()->scene()->elementAt(line);
    QVERIFY2(e, qPrintable(QString::number(line)));
    d.designPage()->view()->ensureVisible(e, 20, 20);
    click(d.designPage()->view(), at(e, 0.5, 0.5));
    QVERIFY(e->isSelected());
}

void TestDesigner::shippedTemplatesSaveUnchanged_data()
{
    QTest::addColumn<QString>("name");
    // Every shipped template becomes a data row. Fewer than 20 files stops the data function,
    // since that means the stage folder is incomplete.
    const QStringList names = QDir(kStage + QStringLiteral("/Frf")).entryList({QStringLiteral("*.frf")});
    QVERIFY(names.size() >= 20);
    for (const QString &n : names)
        QTest::newRow(qPrintable(n)) << n;
}

void TestDesigner::shippedTemplatesSaveUnchanged()
{
    QFETCH(QString, name);
    const QString original = readFile(m_frf + QLatin1Char('/') + name);
    TFormDesigner d(*m_ctx, m_frf);
    QVERIFY(d.openFile(m_frf + QLatin1Char('/') + name));
    // The page shows every band and item of the template.
    QVERIFY(d.designPage()->showsTemplate());
    QCOMPARE(d.tabs()->currentIndex(), 0);
    report::Template t;
    // The template is parsed independently to count bands and items. The design page must show
    // exactly that many.
    QVERIFY(report::parseTemplate(original, name, t).ok);
    qsizetype items = 0;
    for (const report::Band &b : t.bands)
        items += b.items.size();
    QCOMPARE(d.designPage()->scene()->bands().size(), t.bands.size());
    QCOMPARE(d.designPage()->scene()->elements().size(), items);
    QVERIFY(!d.isModified());
    const QString copy = m_dir->filePath(QStringLiteral("copy.frf"));
    // Saving a template that was only opened must give back the file byte for byte.
    QVERIFY(d.saveTo(copy));
    QCOMPARE(readFile(copy), original);
}

void TestDesigner::dragMovesAndUndoes()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    const int line = lineOf(original, QStringLiteral("\"[CompanyName]\""));
    clickItem(*d, line);
    ElementItem *e = d->designPage()->scene()->elementAt(line);
    // The company name starts at box (0, 0, 225, 10), as the undo check shows. Dragging it by (12,
    // 3) must change only its own line, to x=12 y=3.
    drag(d->designPage()->view(), at(e, 0.5, 0.5), at(e, 0.5, 0.5) + QPointF(12, 3));
    const QString moved = d->text();
    QCOMPARE(
        changedLines(original, moved),
        QStringList{QStringLiteral("text x=12 y=3 w=225 h=10 align=center size=18 bold \"[CompanyName]\"")});
    QVERIFY(d->isModified());
    QCOMPARE(d->undoStack()->undoText(), QStringLiteral("移动"));
    // The item stays selected on the rebuilt page and the panel shows the new place.
    QVERIFY(d->designPage()->scene()->elementAt(line)->isSelected());
    QCOMPARE(d->findChild<QDoubleSpinBox *>(QStringLiteral("xBox"))->value(), 12.0);
    // Undo restores the exact text and clears the modified flag. Redo gives back the moved text,
    // and the source editor shows the same text.
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
    QVERIFY(!d->isModified());
    QCOMPARE(d->designPage()->scene()->elementAt(line)->box(), QRectF(0, 0, 225, 10));
    d->undoStack()->redo();
    QCOMPARE(d->text(), moved);
    // "源文件" shows the same text.
    QCOMPARE(d->findChild<QPlainTextEdit *>(QStringLiteral("templateEdit"))->toPlainText(), moved);
}

void TestDesigner::handleResizesAndUndoes()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    const int line = lineOf(original, QStringLiteral("\"[StoreName]\""));
    clickItem(*d, line);
    ElementItem *e = d->designPage()->scene()->elementAt(line);
    // The right-hand handle widens the product name column by 8 mm.
    drag(d->designPage()->view(), at(e, 1, 0.5), at(e, 1, 0.5) + QPointF(8, 0));
    QCOMPARE(changedLines(original, d->text()),
             QStringList{QStringLiteral("text x=38 y=0 w=60 h=6.5 frame=all \"[StoreName]\"")});
    QCOMPARE(d->undoStack()->undoText(), QStringLiteral("改变大小"));
    // The bottom-left handle moves the left and lower edges.
    e = d->designPage()->scene()->elementAt(line);
    // The bottom-left handle moves the left and bottom edges. Moving it by (-3, -2.5) gives x
    // 38→35, w 60→63, and a height that shrinks from 6.5 to 4 while the top stays at y=0.
    drag(d->designPage()->view(), at(e, 0, 1), at(e, 0, 1) + QPointF(-3, -2.5));
    QCOMPARE(changedLines(original, d->text()),
             QStringList{QStringLiteral("text x=35 y=0 w=63 h=4 frame=all \"[StoreName]\"")});
    // Each handle drag is its own undo step, so two undos return to the original text and two
    // redos give the final state back.
    d->undoStack()->undo();
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
    d->undoStack()->redo();
    d->undoStack()->redo();
    QCOMPARE(changedLines(original, d->text()),
             QStringList{QStringLiteral("text x=35 y=0 w=63 h=4 frame=all \"[StoreName]\"")});
    // A line's end handle moves that end only (a fine grid keeps it off whole millimetres).
    d->designPage()->view()->setZoom(2);
    // At zoom 2 with a 0.2 grid, the drag of the line's end point ends on finer positions. Only x2
    // changes, to 142, and x1, y1, y2 and the width keep their values.
    d->designPage()->scene()->setGridStep(0.2);
    const int rule = lineOf(original, QStringLiteral("line x1=88 y1=18.8 "));
    clickItem(*d, rule);
    e = d->designPage()->scene()->elementAt(rule);
    d->designPage()->view()->ensureVisible(QRectF(e->band()->pos() + e->to(), QSizeF(8, 1)));
    drag(d->designPage()->view(), e->band()->pos() + e->to(), e->band()->pos() + e->to() + QPointF(5, 0));
    QCOMPARE(d->text().split(QLatin1Char('\n')).at(rule - 1),
             QStringLiteral("line x1=88 y1=18.8 x2=142 y2=18.8 width=0.2"));
}

void TestDesigner::arrowKeysNudgeByGridStep()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    const int line = lineOf(original, QStringLiteral("\"[StoreUnit]\""));
    clickItem(*d, line);
    QWidget *vp = d->designPage()->view()->viewport();
    // Two Right presses and one Down press move the item from x=120 y=0 to x=122 y=1, so the
    // default step is 1. All three presses on one selection make a single undo entry.
    QTest::keyClick(vp, Qt::Key_Right);
    QTest::keyClick(vp, Qt::Key_Right);
    QTest::keyClick(vp, Qt::Key_Down);
    QCOMPARE(changedLines(original, d->text()),
             QStringList{QStringLiteral("text x=122 y=1 w=14 h=6.5 frame=all align=center \"[StoreUnit]\"")});
    // Key steps of one selection undo as one.
    QCOMPARE(d->undoStack()->count(), 1);
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
    // With a 5 mm grid one step is 5 mm.
    d->designPage()->scene()->setGridStep(5);
    clickItem(*d, line);
    QTest::keyClick(vp, Qt::Key_Left);
    QCOMPARE(changedLines(original, d->text()),
             QStringList{QStringLiteral("text x=115 y=0 w=14 h=6.5 frame=all align=center \"[StoreUnit]\"")});
}

void TestDesigner::dragIntoAnotherBandMovesTheLine()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    const int line = lineOf(original, QStringLiteral("制单：[Bill.BillPower]"));
    clickItem(*d, line);
    ElementItem *e = d->designPage()->scene()->elementAt(line);
    // The first band in the scene is the title band.
    BandItem *title = d->designPage()->scene()->bands().first();
    // From the summary up into the title band, 2 mm below its top, at x=175.
    drag(d->designPage()->view(), at(e, 0.5, 0.5), title->pos() + QPointF(175 + 25, 2 + 2.5));
    const QString moved = d->text();
    // Moving into another band moves the text line too. It becomes the title band's last item,
    // right after the bill-number line, which parseTemplate confirms.
    QCOMPARE(lineOf(moved, QStringLiteral("制单：")),
             lineOf(original, QStringLiteral("单据号：[Bill.BillSerial]\"")) + 1);
    QVERIFY2(moved.contains(
                 QStringLiteral("text x=175 y=2 w=50 h=5 size=8 align=right \"制单：[Bill.BillPower]\"")),
             qPrintable(moved));
    report::Template t;
    QVERIFY(report::parseTemplate(moved, QStringLiteral("Bill.frf"), t).ok);
    QCOMPARE(t.bands.first().items.last().content, QStringLiteral("制单：[Bill.BillPower]"));
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
}

void TestDesigner::bandEdgeDragSetsHeight()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    BandItem *summary = nullptr;
    for (BandItem *b : d->designPage()->scene()->bands())
        if (b->band().kind == report::BandKind::Summary)
            summary = b;
    QVERIFY(summary);
    // The grab point is on the summary band's bottom edge. Dragging it 6 down turns height 31 into
    // 37, selects the band and shows 37 in the band panel.
    const QPointF edge = summary->pos() + QPointF(100, summary->height());
    d->designPage()->view()->ensureVisible(QRectF(edge, QSizeF(1, 1)));
    drag(d->designPage()->view(), edge, edge + QPointF(0, 6));
    QCOMPARE(changedLines(original, d->text()), QStringList{QStringLiteral("band summary height=37")});
    QCOMPARE(d->undoStack()->undoText(), QStringLiteral("改变区高"));
    QVERIFY(d->designPage()->scene()->selectedBand());
    QCOMPARE(d->findChild<QDoubleSpinBox *>(QStringLiteral("bandHeightBox"))->value(), 37.0);
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
}

void TestDesigner::panelWritesSettings_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Every row changes only the deposit item's line. Flags and options are written before the
    // quoted content, and other changes rewrite an existing value in place. Turning off frame0
    // turns frame=all into top,right,bottom.
    const QString base =
        QStringLiteral("text x=0 y=7 w=75 h=7 frame=all %1\"已付订金：[Bill.BillMoney2|#,##0.00]\"");
    QTest::newRow("bold") << "boldCheck" << QVariant(true) << base.arg(QStringLiteral("bold "));
    QTest::newRow("size") << "sizeBox" << QVariant(12.5) << base.arg(QStringLiteral("size=12.5 "));
    QTest::newRow("wrap") << "wrapCheck" << QVariant(true) << base.arg(QStringLiteral("wrap "));
    QTest::newRow("auto height") << "autoHeightCheck" << QVariant(true)
                                 << base.arg(QStringLiteral("autoheight "));
    QTest::newRow("align") << "alignBox" << QVariant(2) << base.arg(QStringLiteral("align=right "));
    QTest::newRow("valign") << "valignBox" << QVariant(0) << base.arg(QStringLiteral("valign=top "));
    QTest::newRow("format") << "formatBox" << QVariant(QStringLiteral("0.00"))
                            << base.arg(QStringLiteral("format=0.00 "));
    QTest::newRow("frame edge off") << "frame0" << QVariant(false)
                                    << QStringLiteral("text x=0 y=7 w=75 h=7 frame=top,right,bottom "
                                                      "\"已付订金：[Bill.BillMoney2|#,##0.00]\"");
    QTest::newRow("width") << "wBox" << QVariant(80.0)
                           << QStringLiteral(
                                  "text x=0 y=7 w=80 h=7 frame=all \"已付订金：[Bill.BillMoney2|#,##0.00]\"");
    QTest::newRow("content") << "contentEdit" << QVariant(QStringLiteral("开户行：工商银行 1234"))
                             << QStringLiteral("text x=0 y=7 w=75 h=7 frame=all \"开户行：工商银行 1234\"");
}

void TestDesigner::panelWritesSettings()
{
    QFETCH(QString, widget);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    clickItem(*d, lineOf(original, QStringLiteral("已付订金")));
    QWidget *w = d->findChild<QWidget *>(widget);
    QVERIFY(w);
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setChecked(value.toBool());
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(w)) {
        s->setValue(value.toDouble());
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
        // A program-made setCurrentIndex does not emit activated, which comes only from user
        // picks. The test emits it itself so the panel reacts as it would to a pick from the list.
        if (value.typeId() == QMetaType::Int) {
            box->setCurrentIndex(value.toInt());
            emit box->activated(value.toInt());
        } else {
            box->setEditText(value.toString());
            emit box->activated(box->currentIndex());
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // The line edit is filled like typed input. Its text replaces the whole content, and
        // Return commits the change.
        edit->setFocus();
        edit->selectAll();
        edit->insert(value.toString());
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(changedLines(original, d->text()), QStringList{expected});
    report::Template t;
    // The changed text must still parse, and a single undo brings back the original.
    QVERIFY(report::parseTemplate(d->text(), QStringLiteral("Bill.frf"), t).ok);
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
}

void TestDesigner::bandPanelWritesSettings_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("expected");
    // The columns are: the band's header line, the check box, its state on selection (shown),
    // whether it can be changed, the value to set, and the only line expected to change. On the
    // page header, clearing the check writes nothing beyond the height, while the column header
    // gains everypage=no.
    QTest::newRow("continuation head on page one")
        << "band pageheader"
        << "firstPageCheck" << false << true << true << "band pageheader height=8";
    QTest::newRow("column header once")
        << "band columnheader"
        << "everyPageCheck" << true << true << false << "band columnheader height=7 everypage=no";
    QTest::newRow("title on every page")
        << "band title"
        << "everyPageCheck" << false << true << true << "band title height=27 everypage=yes";
    QTest::newRow("summary kept together")
        << "band summary"
        << "keepTogetherCheck" << false << true << true << "band summary height=31 keeptogether=yes";
    QTest::newRow("rows kept together") << "band data"
                                        << "keepTogetherCheck" << false << true << true
                                        << "band data dataset=Lines height=6.5 minrows=6 keeptogether=yes";
    // Settings a band does not take are shown but cannot be changed.
    QTest::newRow("rows not on every page") << "band data"
                                            << "everyPageCheck" << false << false << false << QString();
    QTest::newRow("page footer not kept together")
        << "band pagefooter"
        << "keepTogetherCheck" << false << false << false << QString();
}

void TestDesigner::bandPanelWritesSettings()
{
    QFETCH(QString, band);
    QFETCH(QString, widget);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(bool, value);
    QFETCH(QString, expected);
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    const QString original = d->text();
    // The band is selected through the line number of its header, which makes the band panel show
    // its settings.
    d->designPage()->scene()->selectLines({lineOf(original, band)});
    QVERIFY(d->designPage()->scene()->selectedBand());
    auto *check = d->findChild<QCheckBox *>(widget);
    QVERIFY(check);
    QCOMPARE(check->isChecked(), shown);
    QCOMPARE(check->isEnabled(), enabled);
    // For settings the band does not take, only the shown state and the disabled box are checked.
    if (!enabled)
        return;
    check->setChecked(value);
    QCOMPARE(changedLines(original, d->text()), QStringList{expected});
    report::Template t;
    QVERIFY(report::parseTemplate(d->text(), QStringLiteral("Bill.frf"), t).ok);
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
    // After undo the check box goes back to its first state, so the panel follows the text.
    QCOMPARE(check->isChecked(), shown);
}

void TestDesigner::copyPasteDeleteAndAlign()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    DesignPage *page = d->designPage();
    const QString original = d->text();
    const int sign = lineOf(original, QStringLiteral("收货单位及经手人"));
    clickItem(*d, sign);
    page->copySelection();
    // The pasted copy goes to the end of the summary band's items, one grid step off, and is the
    // only item selected. Deleting it gives back the original text in one step.
    page->paste();
    // The copy goes to the end of the summary's items, one grid step off.
    const QString pasted = d->text();
    const int copyLine = lineOf(original, QStringLiteral("制单：")) + 1;
    QCOMPARE(pasted.split(QLatin1Char('\n')).at(copyLine - 1),
             QStringLiteral("text x=1 y=17 w=112 h=7 \"收货单位及经手人（签章）：\""));
    QVERIFY(page->scene()->elementAt(copyLine)->isSelected());
    QCOMPARE(page->scene()->selectedElements().size(), 1);
    page->deleteSelection();
    QCOMPARE(d->text(), original);
    QCOMPARE(d->undoStack()->undoText(), QStringLiteral("删除"));
    // Two undos take back the delete and then the paste.
    d->undoStack()->undo();
    QCOMPARE(d->text(), pasted);
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
    // Text on the clipboard that is not a template item pastes nothing.
    QApplication::clipboard()->setText(QStringLiteral("text x=abc"));
    page->paste();
    QApplication::clipboard()->setText(QStringLiteral("你好"));
    page->paste();
    QCOMPARE(d->text(), original);

    // Align and size follow the item picked first.
    const int deposit = lineOf(original, QStringLiteral("已付订金"));
    const int unpaid = lineOf(original, QStringLiteral("未付金额"));
    clickItem(*d, sign);
    page->scene()->elementAt(deposit)->setSelected(true);
    page->scene()->elementAt(unpaid)->setSelected(true);
    // The sign line was picked first, so it is the reference. Aligning left changes only the
    // unpaid line, because the deposit line already has x=0. Same width then sets both to the
    // sign's w=112.
    page->align(DesignPage::Align::Left);
    QCOMPARE(changedLines(original, d->text()),
             QStringList{
                 QStringLiteral("text x=0 y=7 w=68 h=7 frame=all \"未付金额：[Bill.LeftMoney|#,##0.00]\"")});
    page->align(DesignPage::Align::SameWidth);
    QCOMPARE(
        changedLines(original, d->text()),
        (QStringList{
            QStringLiteral("text x=0 y=7 w=112 h=7 frame=all \"已付订金：[Bill.BillMoney2|#,##0.00]\""),
            QStringLiteral("text x=0 y=7 w=112 h=7 frame=all \"未付金额：[Bill.LeftMoney|#,##0.00]\"")}));
    d->undoStack()->undo();
    d->undoStack()->undo();
    QCOMPARE(d->text(), original);
}

void TestDesigner::droppedFieldPrintsInDryRun()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill.frf")));
    DesignPage *page = d->designPage();
    // The field list shows the data field under its display name. Its mime data is what a drag
    // from the list carries.
    QTreeWidgetItem *entry = page->fieldList()->entryOf(QStringLiteral("[Lines.StoreIndex]"));
    QVERIFY(entry);
    QCOMPARE(entry->text(0), QStringLiteral("明细编号"));
    std::unique_ptr<QMimeData> mime(page->fieldList()->mimeData({entry}));
    QVERIFY(mime);
    BandItem *data = nullptr;
    for (BandItem *b : page->scene()->bands())
        if (b->band().kind == report::BandKind::Data)
            data = b;
    QVERIFY(data);
    DesignView *view = page->view();
    const QPointF target = data->pos() + QPointF(150, 1);
    view->ensureVisible(QRectF(target, QSizeF(1, 1)));
    const QPoint p = view->mapFromScene(target);
    // The drop target is (150, 1) inside the data band. The drag-enter must be accepted before the
    // drop.
    QDragEnterEvent enter(p, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(p), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    const QString text = d->text();
    const int line = lineOf(text, QStringLiteral("\"[Lines.StoreIndex]\""));
    // The dropped field becomes the data band's last line, after [StoreRemark], with a default
    // size of w=40 h=5.5.
    QCOMPARE(line, lineOf(text, QStringLiteral("\"[StoreRemark]\"")) + 1);
    QCOMPARE(text.split(QLatin1Char('\n')).at(line - 1),
             QStringLiteral("text x=150 y=1 w=40 h=5.5 \"[Lines.StoreIndex]\""));
    const QString saved = m_frf + QStringLiteral("/Bill.frf");
    QVERIFY(d->saveTo(saved));

    report::Job job;
    // A sample job with 3 rows is built from the saved template. Its StoreIndex values are set to
    // 90017, 90018 and 90019, and the dry run's printed text must contain each of them.
    QVERIFY(report::sampleJob(saved, {}, job, 3).ok);
    for (report::DataSet &ds : job.dataSets)
        if (ds.name == QLatin1String("Lines")) {
            const int c = int(ds.rows.columns.indexOf(QStringLiteral("StoreIndex")));
            QVERIFY(c >= 0);
            for (int r = 0; r < ds.rows.rows.size(); ++r)
                ds.rows.rows.setCell(r, c, 90017 + r);
        }
    QString printed;
    QVERIFY(report::dryRun(job, &printed).ok);
    for (const char *v : {"90017", "90018", "90019"})
        QVERIFY2(printed.contains(QLatin1String(v)), qPrintable(printed));
}

void TestDesigner::sourceEditsShowOnThePage()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Money.frf")));
    const QString original = d->text();
    auto *editor = d->findChild<QPlainTextEdit *>(QStringLiteral("templateEdit"));
    // A line added in the source view reaches the page when the design view is shown again, as one
    // more item. The change is one undo step, and undo restores both the text and the item count.
    d->showSource();
    const int items = int(d->designPage()->scene()->elements().size());
    editor->appendPlainText(QStringLiteral("text x=0 y=55 w=60 h=6 \"开户行：…\""));
    d->showDesign();
    QCOMPARE(d->designPage()->scene()->elements().size(), items + 1);
    QCOMPARE(d->undoStack()->undoText(), QStringLiteral("修改源文件"));
    d->undoStack()->undo();
    QCOMPARE(editor->toPlainText(), original);
    QCOMPARE(d->designPage()->scene()->elements().size(), items);
}

void TestDesigner::faultyTemplateOpensInSource()
{
    const QString path = m_frf + QStringLiteral("/Broken.frf");
    writeFile(path, QStringLiteral("report title=\"坏\"\n\nband title height=10\n# 注释\n"
                                   "text x=0 y=0 w=10 h=5 \"[未闭合\"\n"));
    TFormDesigner d(*m_ctx, m_frf);
    QVERIFY(d.openFile(path));
    // A faulty template opens on the source tab (index 1), with the cursor on the fault line. The
    // design page shows the error message instead of the template.
    QCOMPARE(d.tabs()->currentIndex(), 1);
    QCOMPARE(d.faultLine(), 5);
    QCOMPARE(d.currentLine(), 5);
    QVERIFY(!d.designPage()->showsTemplate());
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("designFault"))->text(),
             QStringLiteral("模板有错误，改正之前这里无法显示。\n请在“源文件”中改正标出的那一行：\n\n"
                            "报表模板“Broken.frf”第 5 行有误：“[”没有对应的“]”"));
    auto *editor = d.findChild<QPlainTextEdit *>(QStringLiteral("templateEdit"));
    QCOMPARE(editor->extraSelections().size(), 1);
    QCOMPARE(editor->extraSelections().first().cursor.blockNumber(), 4);
    // Mended in the text, the page shows it.
    editor->setPlainText(editor->toPlainText().replace(QStringLiteral("[未闭合"), QStringLiteral("已闭合")));
    d.showDesign();
    QVERIFY(d.designPage()->showsTemplate());
    QCOMPARE(d.faultLine(), 0);
    QVERIFY(editor->extraSelections().isEmpty());
    QCOMPARE(d.designPage()->scene()->elements().size(), 1);
}

void TestDesigner::unreadablePictureKeepsItsPath()
{
    const QString path = m_frf + QStringLiteral("/Logo.frf");
    // The picture file does not exist. The template still shows, and moving the image rewrites
    // only x while keeping the file path as written.
    writeFile(path, QStringLiteral(
                        "report\nband title height=20\nimage x=0 y=0 w=30 h=15 file=\"Res/没有这个.png\"\n"));
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Logo.frf")));
    QVERIFY(d->designPage()->showsTemplate());
    clickItem(*d, 3);
    ElementItem *e = d->designPage()->scene()->elementAt(3);
    drag(d->designPage()->view(), at(e, 0.5, 0.5), at(e, 0.5, 0.5) + QPointF(10, 0));
    QVERIFY(d->saveTo(path));
    QCOMPARE(
        readFile(path),
        QStringLiteral("report\nband title height=20\nimage x=10 y=0 w=30 h=15 file=\"Res/没有这个.png\"\n"));
}

void TestDesigner::restoreDefaultAsks()
{
    std::unique_ptr<TFormDesigner> d(open(QStringLiteral("Bill2.frf")));
    const QString shipped = d->text();
    // The changed text is saved over the temporary copy, so restoring cannot come from that file.
    d->setText(shipped + QStringLiteral("# 改过\n"));
    QVERIFY(d->saveTo(m_frf + QStringLiteral("/Bill2.frf")));
    // When the answer to the question is no, the text stays unchanged. When it is yes, the text
    // becomes the shipped form, is marked modified and can be undone back to the saved text.
    m_prompt.answers = {false};
    d->restoreDefault();
    QCOMPARE(m_prompt.shown.last().text,
             QStringLiteral(
                 "要把“Bill2.frf”恢复成软件自带的默认模板吗？\n现在的样式会被替换，保存之前还可以撤销。"));
    QCOMPARE(d->text(), shipped + QStringLiteral("# 改过\n"));
    m_prompt.answers = {true};
    d->restoreDefault();
    QCOMPARE(d->text(), shipped);
    QVERIFY(d->isModified());
    d->undoStack()->undo();
    QCOMPARE(d->text(), shipped + QStringLiteral("# 改过\n"));
    // A template of the shop's own has no shipped form.
    d->newReport();
    m_prompt.clear();
    d->restoreDefault();
    QCOMPARE(m_prompt.messages(),
             QStringList{QStringLiteral("“新报表”不是软件自带的模板，没有默认样式可以恢复。")});
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
