/*
 * Presents a report template's text as an editable page and turns every gesture into a whole new
 * template text. showText parses the text and either loads the scene with its bands and items or
 * shows the parse error in their place, then restores the selection. After that, scene signals,
 * property panel edits, tool bar actions and the clipboard each build a rewritten text through
 * TemplateSource or the edits helpers and pass it to request. request emits it with the lines to
 * select afterwards, so the page waits to be shown the accepted text again. m_order keeps the
 * selected item lines in picking order, and its first entry is the reference for the panel and for
 * alignment.
 */
#include "ui/designer/designpage.h"

#include "report/templatesource.h"
#include "ui/designer/designcommands.h"
#include "ui/designer/designitems.h"
#include "ui/designer/designscene.h"
#include "ui/designer/designview.h"
#include "ui/designer/fieldlist.h"
#include "ui/designer/propertypanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace th::designer {

using report::Item;
using report::TemplateSource;

namespace {

// Clipboard format that carries the copied item lines as UTF-8, one statement per line; paste
// prefers it over plain text.
const QString kItemsMime = QStringLiteral("application/x-tallyhouse-items");

// True for the five keywords that begin an item line; paste keeps only lines whose first word is
// one of these.
bool isItemKeyword(const QString &k)
{
    return k == QLatin1String("text") || k == QLatin1String("line") || k == QLatin1String("rect") ||
           k == QLatin1String("image") || k == QLatin1String("barcode");
}

// Whether an item line of keyword `k` takes the setting `key`.
bool takes(const QString &k, const QString &key)
{
    // Box and font settings are shared by several keywords, so they are listed once and built on
    // the first call.
    static const QStringList box = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"),
                                    QStringLiteral("h")};
    static const QStringList font = {QStringLiteral("size"),      QStringLiteral("font"),
                                     QStringLiteral("bold"),      QStringLiteral("italic"),
                                     QStringLiteral("underline"), QStringLiteral("color")};
    // For example, takes("text", "bold") is true through the font list, while takes("line", "x")
    // is false because lines use x1 to y2 rather than a box; any keyword not listed here, such as
    // a band's, yields false, so writeValue skips that line.
    if (k == QLatin1String("text"))
        return box.contains(key) || font.contains(key) ||
               QStringList{QStringLiteral("align"), QStringLiteral("valign"),    QStringLiteral("fill"),
                           QStringLiteral("frame"), QStringLiteral("width"),     QStringLiteral("format"),
                           QStringLiteral("wrap"),  QStringLiteral("autoheight")}
                   .contains(key);
    if (k == QLatin1String("line"))
        return QStringList{QStringLiteral("x1"), QStringLiteral("y1"),    QStringLiteral("x2"),
                           QStringLiteral("y2"), QStringLiteral("width"), QStringLiteral("color")}
            .contains(key);
    if (k == QLatin1String("rect"))
        return box.contains(key) || QStringList{QStringLiteral("frame"), QStringLiteral("fill"),
                                                QStringLiteral("width"), QStringLiteral("color")}
                                        .contains(key);
    if (k == QLatin1String("image"))
        return box.contains(key) || key == QLatin1String("file");
    if (k == QLatin1String("barcode"))
        return box.contains(key) || font.contains(key) || key == QLatin1String("symbology");
    return false;
}

} // namespace

// The widgets are built before buildToolBar runs because it wires the zoom, grid and snap controls
// to m_scene and m_view.
DesignPage::DesignPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("designPage"));
    m_scene = new DesignScene(this);
    m_view = new DesignView(m_scene, this);
    m_fields = new FieldList(this);
    m_panel = new PropertyPanel(this);
    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("designTools"));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolBar();

    m_fault = new QLabel(this);
    m_fault->setObjectName(QStringLiteral("designFault"));
    m_fault->setWordWrap(true);
    m_fault->setAlignment(Qt::AlignCenter);
    m_fault->setStyleSheet(QStringLiteral("color: #b00000; font-size: 14px; padding: 30px;"));
    // The stack swaps between the page view and the fault label; showsTemplate tests which of the
    // two is current.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_fault);

    auto *fieldBox = new QWidget(this);
    auto *fl = new QVBoxLayout(fieldBox);
    fl->setContentsMargins(0, 0, 0, 0);
    auto *fieldHint = new QLabel(QStringLiteral("字段（拖到页面上）"), fieldBox);
    fl->addWidget(fieldHint);
    fl->addWidget(m_fields, 1);

    auto *split = new QSplitter(this);
    split->addWidget(fieldBox);
    split->addWidget(m_stack);
    split->addWidget(m_panel);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    // Sets starting widths for the field list, the page and the panel; only the page stretches
    // when the splitter grows.
    split->setSizes({200, 700, 260});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tools);
    layout->addWidget(split, 1);

    connect(m_scene, &DesignScene::itemsMoved, this, &DesignPage::onItemsMoved);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DesignPage::onSelectionChanged);
    // A band dragged to a new height becomes a rewrite of that band's line, and that line stays
    // selected.
    connect(m_scene, &DesignScene::bandResized, this, [this](int line, double h) {
        request(edits::setBandHeight(m_text, line, h), {line}, QStringLiteral("改变区高"));
    });
    // The scene has already disarmed itself before emitting; the content that armTool stored in
    // the scene's dynamic property goes with the new item, and armTool's cross cursor is removed.
    connect(m_scene, &DesignScene::placeClicked, this, [this](int kind, const QPointF &at) {
        placeItem(Item::Kind(kind), at, m_scene->property("placeContent").toString());
        m_view->viewport()->unsetCursor();
    });
    connect(m_scene, &DesignScene::deletePressed, this, &DesignPage::deleteSelection);
    connect(m_view, &DesignView::fieldDropped, this, &DesignPage::dropField);
    connect(m_panel, &PropertyPanel::valueEdited, this, &DesignPage::writeValue);
    connect(m_panel, &PropertyPanel::flagEdited, this, &DesignPage::writeFlag);
    connect(m_panel, &PropertyPanel::contentEdited, this, &DesignPage::writeContent);
    connect(m_panel, &PropertyPanel::geometryEdited, this, &DesignPage::writeGeometry);
    connect(m_panel, &PropertyPanel::bandValueEdited, this, &DesignPage::writeBandValue);
    connect(m_panel, &PropertyPanel::chooseImage, this, &DesignPage::chooseImage);
}

DesignPage::~DesignPage()
{
    // The scene goes after this page's members; its last selection changes must not reach them.
    m_scene->disconnect(this);
}

void DesignPage::buildToolBar()
{
    // Kinds 100 and 101 are not item kinds: armTool turns them into a text item once a field or
    // variable is picked. Each action's object name carries its kind, for example tool100.
    const QList<std::pair<QString, int>> tools = {
        {QStringLiteral("文字"), Item::Text},   {QStringLiteral("字段"), 100},
        {QStringLiteral("变量"), 101},          {QStringLiteral("线条"), Item::Line},
        {QStringLiteral("矩形"), Item::Rect},   {QStringLiteral("图片"), Item::Image},
        {QStringLiteral("条码"), Item::Barcode}};
    for (const auto &[caption, kind] : tools) {
        QAction *a = m_tools->addAction(caption);
        a->setObjectName(QStringLiteral("tool%1").arg(kind));
        a->setToolTip(QStringLiteral("在页面上点一下，放一个%1").arg(caption));
        connect(a, &QAction::triggered, this, [this, kind = kind] { armTool(kind); });
    }
    m_tools->addSeparator();
    // Each alignment uses the first picked item in m_order as its reference; see align.
    const QList<std::pair<QString, Align>> aligns = {
        {QStringLiteral("左对齐"), Align::Left},      {QStringLiteral("右对齐"), Align::Right},
        {QStringLiteral("顶对齐"), Align::Top},       {QStringLiteral("底对齐"), Align::Bottom},
        {QStringLiteral("水平居中"), Align::HCenter}, {QStringLiteral("同宽"), Align::SameWidth},
        {QStringLiteral("同高"), Align::SameHeight},  {QStringLiteral("同大小"), Align::SameSize}};
    for (const auto &[caption, how] : aligns) {
        QAction *a = m_tools->addAction(caption);
        a->setToolTip(QStringLiteral("以最先选中的项目为准"));
        connect(a, &QAction::triggered, this, [this, how = how] { align(how); });
    }
    m_tools->addSeparator();
    // Copy and paste shortcuts fire only while focus is inside this page; they are also added to
    // the page itself so they work when the tool bar does not have focus.
    QAction *copy = m_tools->addAction(QStringLiteral("复制"), this, &DesignPage::copySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction *pasteAction = m_tools->addAction(QStringLiteral("粘贴"), this, &DesignPage::paste);
    pasteAction->setShortcut(QKeySequence::Paste);
    pasteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_tools->addAction(QStringLiteral("删除"), this, &DesignPage::deleteSelection);
    addAction(copy);
    addAction(pasteAction);
    m_tools->addSeparator();

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("designZoom"));
    // Each zoom entry stores its factor as item data, for example the 150% entry holds 1.5; index
    // 2 is 100%.
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoom->setCurrentIndex(2);
    m_tools->addWidget(new QLabel(QStringLiteral(" 缩放 "), this));
    m_tools->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::activated, this,
            [this](int i) { m_view->setZoom(m_zoom->itemData(i).toDouble()); });
    // Keeps the combo in step with zoom changes made in the view itself; a factor found among the
    // entries selects that entry.
    connect(m_view, &DesignView::zoomChanged, this, [this](double z) {
        const int i = m_zoom->findData(z);
        if (i >= 0)
            m_zoom->setCurrentIndex(i);
        else
            m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(z * 100)));
    });
    m_grid = new QComboBox(this);
    m_grid->setObjectName(QStringLiteral("gridStep"));
    // Grid entries are in millimetres and store the step as data; index 1 starts at 1 mm. The
    // scene clamps any step to between 0.1 and 20.
    for (double g : {0.5, 1.0, 2.0, 5.0})
        m_grid->addItem(QStringLiteral("%1 毫米").arg(g), g);
    m_grid->setCurrentIndex(1);
    m_tools->addWidget(new QLabel(QStringLiteral(" 网格 "), this));
    m_tools->addWidget(m_grid);
    connect(m_grid, &QComboBox::activated, this,
            [this](int i) { m_scene->setGridStep(m_grid->itemData(i).toDouble()); });
    auto *snap = new QCheckBox(QStringLiteral("对齐网格"), this);
    snap->setObjectName(QStringLiteral("snapCheck"));
    snap->setChecked(true);
    m_tools->addWidget(snap);
    connect(snap, &QCheckBox::toggled, m_scene, &DesignScene::setSnapping);
}

// Prepares the scene to place one item on the next left click. It works out the content the item
// will carry, stores it on the scene and arms the scene with the item's kind; an early return
// leaves nothing armed.
void DesignPage::armTool(int kind)
{
    QString content;
    if (kind == 100 || kind == 101) {
        // Field or variable: chosen from the field list's entries.
        QMenu menu(this);
        // Top-level entries of the field list are groups. The group with the variables title is
        // offered for 101 as a flat menu, and every other group is offered for 100 as its own
        // submenu; each action carries the leaf's expression stored under Qt::UserRole + 1.
        for (int i = 0; i < m_fields->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = m_fields->topLevelItem(i);
            const bool isVariables = top->text(0) == QLatin1String("变量");
            if ((kind == 101) != isVariables)
                continue;
            QMenu *sub = kind == 101 ? &menu : menu.addMenu(top->text(0));
            for (int c = 0; c < top->childCount(); ++c) {
                QTreeWidgetItem *leaf = top->child(c);
                sub->addAction(QStringLiteral("%1  %2").arg(leaf->text(0), leaf->text(1)))
                    ->setData(leaf->data(0, Qt::UserRole + 1));
            }
        }
        QAction *chosen = menu.exec(QCursor::pos());
        if (!chosen)
            return;
        content = chosen->data().toString();
        // A picked field or variable becomes a plain text item whose content is the chosen
        // expression.
        kind = Item::Text;
    } else if (kind == Item::Text) {
        content = QStringLiteral("文字");
    } else if (kind == Item::Image) {
        content = askPicture();
        if (content.isEmpty())
            return;
    } else if (kind == Item::Barcode) {
        // A barcode defaults to the bill serial expression when the template already refers to
        // Bill fields, and to a fixed sample number otherwise.
        content = m_text.contains(QLatin1String("[Bill.")) ? QStringLiteral("[Bill.BillSerial]")
                                                           : QStringLiteral("12345678");
    }
    // placeContent is read back by the placeClicked handler connected in the constructor.
    m_scene->setProperty("placeContent", content);
    m_scene->armPlacing(kind);
    m_view->viewport()->setCursor(Qt::CrossCursor);
}

QString DesignPage::askPicture()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), m_pictureFolder,
                                     QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty())
        return {};
    // Pictures beside the program are named relative to it, so the templates move with it.
    const QDir tplDir = QFileInfo(m_path).absoluteDir();
    // Tries the template's folder, then its parent; the first folder that holds the file without
    // climbing up gives the relative name. With the template in /p/Tpl and the picture
    // /p/Res/a.png, the first try yields ../Res/a.png and is refused, and the second yields
    // Res/a.png. A file under neither keeps its absolute path, and an empty result means the
    // dialog was cancelled.
    for (const QDir &base : {tplDir, QDir(QFileInfo(tplDir.absolutePath()).absolutePath())}) {
        const QString rel = base.relativeFilePath(file);
        if (!rel.startsWith(QLatin1String("..")) && !QFileInfo(rel).isAbsolute())
            return rel;
    }
    return file;
}

void DesignPage::showText(const QString &text, const QString &path, const QList<int> &selection)
{
    // m_showing blocks onSelectionChanged while the scene is rebuilt and reselected, so the panel
    // is filled once at the end from the restored order.
    m_showing = true;
    m_text = text;
    m_path = path;
    report::Template t;
    const Outcome o = report::parseTemplate(text, QFileInfo(path).fileName(), t);
    // On a parse failure, the old scene stays loaded but hidden behind the fault label and the
    // tool bar is disabled. m_text still holds the broken text, so the next request compares
    // against it.
    if (!o) {
        m_fault->setText(
            QStringLiteral("模板有错误，改正之前这里无法显示。\n请在“源文件”中改正标出的那一行：\n\n%1")
                .arg(o.message));
        m_stack->setCurrentWidget(m_fault);
        m_tools->setEnabled(false);
        m_panel->showNothing();
        m_showing = false;
        return;
    }
    // The full path, not just the file name, is kept so the scene can resolve image files relative
    // to the template.
    t.fileName = path;
    m_scene->load(t);
    // m_order is rebuilt from the requested selection in its given order, dropping band lines and
    // duplicates; for example, {12, 4, 12} with both items present gives {12, 4}.
    m_order.clear();
    m_scene->selectLines(selection);
    for (int l : selection)
        if (m_scene->elementAt(l) && !m_order.contains(l))
            m_order << l;
    m_fields->showFor(text, path);
    m_stack->setCurrentWidget(m_view);
    m_tools->setEnabled(true);
    m_showing = false;
    onSelectionChanged();
}

bool DesignPage::showsTemplate() const
{
    return m_stack->currentWidget() == m_view;
}

// A rewrite that leaves the text unchanged is not emitted; the page reloads the same text instead,
// so items dragged in the scene return to the places the text gives them. merge is only passed on,
// and onItemsMoved sets it to 1 for key nudges.
void DesignPage::request(const QString &text, const QList<int> &selection, const QString &caption, int merge)
{
    if (text == m_text) {
        showText(m_text, m_path, selection); // nothing changed: put the items back
        return;
    }
    emit changeRequested(text, selection, caption, merge);
}

// Keeps lines that are still selected in their old picking order and appends newly selected ones
// after them, so the first picked item stays first. For example, order {5, 9} with a new selection
// {9, 5, 14} gives {5, 9, 14}, and then deselecting 5 gives {9, 14}.
void DesignPage::onSelectionChanged()
{
    if (m_showing)
        return;
    QList<int> now;
    for (ElementItem *e : m_scene->selectedElements())
        now << e->line();
    QList<int> order;
    for (int l : m_order)
        if (now.contains(l))
            order << l;
    for (int l : now)
        if (!order.contains(l))
            order << l;
    m_order = order;
    // The panel shows the first picked item along with the count selected; a band is shown only
    // when no item is selected.
    if (!m_order.isEmpty()) {
        const ElementItem *e = m_scene->elementAt(m_order.first());
        m_panel->showItem(e->item(), int(m_order.size()));
    } else if (BandItem *b = m_scene->selectedBand()) {
        m_panel->showBand(b->band());
    } else {
        m_panel->showNothing();
    }
}

// Each moved item goes to the band under its box centre, except after key moves, where it stays in
// its own band. Its box and line ends are shifted from the old band's coordinates into the new
// band's: if the old band starts at y 40 and the new one at y 70, the shift is (0, -30), so a box
// at local y 35 lands at local y 5.
void DesignPage::onItemsMoved(const QList<ElementItem *> &items, bool byKeys)
{
    QList<Placement> places;
    bool resized = false;
    for (ElementItem *e : items) {
        Placement p;
        p.line = e->line();
        p.isLine = e->item().kind == Item::Line;
        BandItem *from = e->band();
        const QPointF scenePoint = from->pos() + e->box().center();
        BandItem *to = byKeys ? from : m_scene->bandAt(scenePoint);
        const QPointF shift = from->pos() - to->pos();
        p.bandLine = to->line();
        p.box = e->box().translated(shift);
        p.from = e->from() + shift;
        p.to = e->to() + shift;
        // A non-line item counts as resized when its box size differs from the parsed item's; this
        // only chooses the caption.
        resized = resized || (!p.isLine && e->box().size() != e->item().box.size());
        places << p;
    }
    QList<int> lines;
    const QString text = edits::place(m_text, places, &lines);
    request(text, lines, resized ? QStringLiteral("改变大小") : QStringLiteral("移动"), byKeys ? 1 : 0);
}

// Applies the setting to each selected line whose keyword takes it, so in a mixed selection only
// the items that have that setting change; an empty value removes the setting.
void DesignPage::writeValue(const QString &key, const QString &value)
{
    TemplateSource src(m_text);
    for (int l : m_order)
        if (takes(src.keyword(l), key)) {
            if (value.isEmpty())
                src.removeValue(l, key);
            else
                src.setValue(l, key, value);
        }
    request(src.text(), m_order, QStringLiteral("修改属性"));
}

// Sets or clears the flag on each selected line whose keyword takes it; other lines are left as
// they are.
void DesignPage::writeFlag(const QString &word, bool on)
{
    TemplateSource src(m_text);
    for (int l : m_order)
        if (takes(src.keyword(l), word))
            src.setFlag(l, word, on);
    request(src.text(), m_order, QStringLiteral("修改属性"));
}

// Only text and barcode lines receive the content; other selected lines stay unchanged but remain
// selected.
void DesignPage::writeContent(const QString &content)
{
    TemplateSource src(m_text);
    for (int l : m_order) {
        const QString k = src.keyword(l);
        if (k == QLatin1String("text") || k == QLatin1String("barcode"))
            src.setContent(l, content);
    }
    request(src.text(), m_order, QStringLiteral("修改内容"));
}

void DesignPage::writeGeometry(const QString &key, double mm)
{
    // Geometry fields edit a single item; with none or several selected, the edit is dropped. The
    // number is written in TemplateSource's number format.
    if (m_order.size() != 1)
        return;
    TemplateSource src(m_text);
    src.setValue(m_order.first(), key, TemplateSource::number(mm));
    request(src.text(), m_order, QStringLiteral("修改位置"));
}

void DesignPage::writeBandValue(const QString &key, const QString &value)
{
    BandItem *b = m_scene->selectedBand();
    // Band settings need a selected band. A height is reformatted as a number, so text that does
    // not parse is written as 0, while other values are written as typed.
    if (!b)
        return;
    TemplateSource src(m_text);
    if (value.isEmpty())
        src.removeValue(b->line(), key);
    else
        src.setValue(b->line(), key,
                     key == QLatin1String("height") ? TemplateSource::number(value.toDouble()) : value);
    request(src.text(), {b->line()}, QStringLiteral("修改区属性"));
}

void DesignPage::chooseImage()
{
    // A cancelled dialog changes nothing; otherwise the file goes through writeValue, so only
    // image lines take it.
    const QString file = askPicture();
    if (!file.isEmpty())
        writeValue(QStringLiteral("file"), file);
}

void DesignPage::placeItem(Item::Kind kind, const QPointF &scenePos, const QString &content)
{
    BandItem *band = m_scene->bandAt(scenePos);
    if (!band)
        return;
    // The click is turned into band-local coordinates and snapped. x is kept at 0 or more, and y
    // stays between 0 and one unit above the band's bottom: in a band 20 high with a 1 mm grid, a
    // click at local y 25.3 gives 19.
    const QPointF local = scenePos - band->pos();
    const QPointF at(std::max(0.0, m_scene->snap(local.x())),
                     std::clamp(m_scene->snap(local.y()), 0.0, std::max(0.0, band->height() - 1)));
    QList<int> lines;
    // The new statement goes under the band's line, and the lines it produces become the selection
    // after the change.
    const QString text = edits::addStatements(
        m_text, band->line(), {edits::newStatement(kind, at, content, band->height())}, &lines);
    request(text, lines, QStringLiteral("添加项目"));
}

void DesignPage::dropField(const QString &expression, const QPointF &scenePos)
{
    placeItem(Item::Text, scenePos, expression);
}

// Copies the selected lines' text in picking order, both in the private format and as plain text;
// nothing reaches the clipboard when no item is selected. The clipboard takes ownership of the
// QMimeData.
void DesignPage::copySelection()
{
    TemplateSource src(m_text);
    QStringList statements;
    for (int l : m_order)
        statements << src.line(l).trimmed();
    if (statements.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(kItemsMime, statements.join(QLatin1Char('\n')).toUtf8());
    mime->setText(statements.join(QLatin1Char('\n')));
    QApplication::clipboard()->setMimeData(mime);
}

void DesignPage::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Pasting is ignored while the fault label is showing, since there is no page to paste into.
    if (!mime || !showsTemplate())
        return;
    const QString text =
        mime->hasFormat(kItemsMime) ? QString::fromUtf8(mime->data(kItemsMime)) : mime->text();
    QStringList statements;
    // Each line is read as a one-line source; lines whose first word is an item keyword are moved
    // one grid step right and down, so a paste does not cover the original, and all other lines
    // are dropped.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (isItemKeyword(TemplateSource(line).keyword(1)))
            statements << edits::shifted(line.trimmed(), m_scene->gridStep(), m_scene->gridStep());
    }
    if (statements.isEmpty())
        return;
    // The target band is the band of the first picked item, else the selected band, else the last
    // data band, else the first band.
    BandItem *band = m_scene->selectedBand();
    if (!m_order.isEmpty())
        band = m_scene->elementAt(m_order.first())->band();
    if (!band)
        for (BandItem *b : m_scene->bands())
            if (!band || b->band().kind == report::BandKind::Data)
                band = b;
    if (!band)
        return;
    QList<int> lines;
    const QString after = edits::addStatements(m_text, band->line(), statements, &lines);
    // Pasted lines must read; a clipboard of other text adds nothing.
    report::Template check;
    if (!report::parseTemplate(after, QString(), check))
        return;
    request(after, lines, QStringLiteral("粘贴"));
}

void DesignPage::deleteSelection()
{
    // m_order holds only item lines, so a band selected on its own is never deleted; nothing is
    // selected afterwards.
    if (m_order.isEmpty())
        return;
    request(edits::removeLines(m_text, m_order), {}, QStringLiteral("删除"));
}

void DesignPage::align(Align how)
{
    // Needs at least two picked items; the first picked is the reference and does not move.
    if (m_order.size() < 2)
        return;
    const ElementItem *ref = m_scene->elementAt(m_order.first());
    const QRectF r = ref->box();
    QList<Placement> places;
    for (int i = 1; i < m_order.size(); ++i) {
        const ElementItem *e = m_scene->elementAt(m_order[i]);
        Placement p;
        p.line = e->line();
        p.bandLine = e->band()->line();
        p.isLine = e->item().kind == Item::Line;
        QRectF b = e->box();
        switch (how) {
        case Align::Left:
            b.moveLeft(r.left());
            break;
        case Align::Right:
            b.moveRight(r.right());
            break;
        case Align::Top:
            b.moveTop(r.top());
            break;
        case Align::Bottom:
            b.moveBottom(r.bottom());
            break;
        case Align::HCenter:
            b.moveCenter(QPointF(r.center().x(), b.center().y()));
            break;
        case Align::VCenter:
            b.moveCenter(QPointF(b.center().x(), r.center().y()));
            break;
        case Align::SameWidth:
            b.setWidth(r.width());
            break;
        case Align::SameHeight:
            b.setHeight(r.height());
            break;
        case Align::SameSize:
            b.setSize(r.size());
            break;
        }
        p.box = b;
        // Line ends move by however far the box's top-left corner moved, so the sizing cases,
        // which keep that corner, leave line ends in place. For example, for Right with the
        // reference's right edge at 80, a box at x 10 and 20 wide moves to x 60, a shift of 50.
        const QPointF shift = b.topLeft() - e->box().topLeft();
        p.from = e->from() + shift;
        p.to = e->to() + shift;
        places << p;
    }
    const bool sizing = how == Align::SameWidth || how == Align::SameHeight || how == Align::SameSize;
    request(edits::place(m_text, places), m_order,
            sizing ? QStringLiteral("同样大小") : QStringLiteral("对齐"));
}

} // namespace th::designer
