/*
 * Holds one template text that the design page and the plain-text editor both show, and routes
 * every change to it through the undo stack as a TextCommand whose callback is applyText. Typing
 * in the editor becomes a step only when takeEditorText runs: on leaving for the design tab, after
 * the typing timer, before undo, saving, restoring or the full preview. applyText writes the text
 * to both views and marks the line the parser faults on. refreshPreview lays the current text out
 * on sample data, using company values from the database when it has them, and m_savedText against
 * text() decides the modified state.
 */
#include "ui/designer/tformdesigner.h"

#include "core/reports/billprintdata.h"
#include "report/reporttemplate.h"
#include "report/samplejob.h"
#include "report/tformpreview.h"
#include "ui/designer/designcommands.h"
#include "ui/designer/designpage.h"
#include "ui/designer/designscene.h"
#include "ui/shared/screenfit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace th::designer {

namespace {

// Buttons are not auto-default, so pressing Enter in an editor of the dialog does not click
// whichever button last had focus.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Help text shown by showHelp, which converts it from UTF-8.
const char *kHelp =
    "模板由一行一行的说明组成，“#”开头的行是注释。尺寸都以毫米计。\n\n"
    "report title=\"标题\" paper=A4 orientation=portrait margins=左,上,右,下 fontsize=10\n"
    "    纸张可写 A4、A5、B5、Letter 或 宽x高（如 241x140）；orientation=landscape 为横向。\n\n"
    "band 区名 height=高度\n"
    "    区名：title（报表标题，只在第一页）、pageheader（页眉）、columnheader（列标题，每页）、\n"
    "    groupheader by=列（分组头）、data dataset=数据名（每行数据一次，minrows=补足的空行数）、\n"
    "    groupfooter by=列（分组尾）、summary（合计）、pagefooter（页脚）。\n"
    "    everypage=yes 让报表标题或分组头每页都打印，列标题写 everypage=no 只打印一次；\n"
    "    keeptogether=yes 让长高了的区放不下时整区移到下一页，不在页尾断开。\n\n"
    "text x= y= w= h= align=left|center|right size=字号 bold frame=all wrap autoheight \"内容\"\n"
    "    wrap 自动换行；autoheight 内容多时向下长高，所在的区和同一行的格子随之加高。\n"
    "    内容中方括号里的是取值：[CompanyName] 变量，[Lines.StoreName] 数据列，\n"
    "    [Sum(Lines.StoreSum)] 合计，[Count()] 行数，[Line] 序号，[Page] 页码，[TotalPages] 总页数，[Date] "
    "今天。\n"
    "    "
    "格式写在竖线后：[StoreSum|0.00]、[BillCreateTime|yyyy年MM月dd日]、[BillSum2|capitals]（大写金额）。\n\n"
    "line x1= y1= x2= y2= width=线宽      rect x= y= w= h= fill=#eeeeee\n"
    "image x= y= w= h= file=\"图片文件\"     barcode x= y= w= h= \"[Bill.BillSerial]\"\n\n"
    "改标题或公司信息：找到相应 text 行，改引号里的文字即可；右边的预览会跟着变。\n\n"
    "在“设计”页上：从左边把字段拖到区里；用工具栏放文字、线条、矩形、图片和条码；拖动移动，拖小方块改大小，"
    "方向键每次移一格；右边改属性。两页显示的是同一份模板。";

// Line number named by a template fault ("…第 12 行有误…"), 0 when none is named.
int faultLineOf(const QString &message)
{
    // Static, so it is compiled once; a message without this phrase gives no match and so 0, which
    // means no line is marked.
    static const QRegularExpression re(QStringLiteral("第 (\\d+) 行"));
    const QRegularExpressionMatch m = re.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

TFormDesigner::TFormDesigner(AppContext &ctx, const QString &folder, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_folder(folder)
{
    setObjectName(QStringLiteral("TFormDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Asks for 1280×820 but stays within the screen.
    resizeWithinScreen(this, QSize(1280, 820));
    m_undo = new QUndoStack(this);

    auto *bar = new QHBoxLayout;
    auto *newButton = button(QStringLiteral("新建"), QStringLiteral("newButton"), this);
    auto *openButton = button(QStringLiteral("打开..."), QStringLiteral("openButton"), this);
    auto *saveButton = button(QStringLiteral("保存"), QStringLiteral("saveButton"), this);
    auto *saveAsButton = button(QStringLiteral("另存为..."), QStringLiteral("saveAsButton"), this);
    auto *undoButton = button(QStringLiteral("撤销"), QStringLiteral("undoButton"), this);
    auto *redoButton = button(QStringLiteral("重做"), QStringLiteral("redoButton"), this);
    auto *previewButton = button(QStringLiteral("打印预览"), QStringLiteral("previewButton"), this);
    auto *restoreButton = button(QStringLiteral("恢复默认模板"), QStringLiteral("restoreButton"), this);
    auto *helpButton = button(QStringLiteral("格式说明"), QStringLiteral("helpButton"), this);
    auto *closeButton = button(QStringLiteral("关闭"), QStringLiteral("closeButton"), this);
    for (QPushButton *b : {newButton, openButton, saveButton, saveAsButton, undoButton, redoButton,
                           previewButton, restoreButton, helpButton})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(closeButton);
    // Both start disabled because the stack only emits canUndoChanged/canRedoChanged on a change,
    // and it starts empty.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redoButton, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::undoTextChanged, undoButton,
            [undoButton](const QString &t) { undoButton->setToolTip(t); });
    // Typing not yet on the stack is pushed first, so undo takes back that typing rather than the
    // step before it.
    connect(undoButton, &QPushButton::clicked, this, [this] {
        takeEditorText();
        m_undo->undo();
    });
    connect(redoButton, &QPushButton::clicked, m_undo, &QUndoStack::redo);

    m_design = new DesignPage(this);
    m_design->setPictureFolder(QDir(QFileInfo(folder).absolutePath()).filePath(QStringLiteral("Res")));
    // Ctrl+Z / Ctrl+Y on the page; the text editor keeps its own while typing.
    auto *undoKey = new QAction(m_design);
    undoKey->setShortcut(QKeySequence::Undo);
    // The shortcuts fire only while focus is inside the design page, so they never collide with
    // the editor's own keys.
    undoKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undoKey, &QAction::triggered, m_undo, &QUndoStack::undo);
    auto *redoKey = new QAction(m_design);
    // Redo answers both the platform's redo key and Ctrl+Y.
    redoKey->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redoKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(redoKey, &QAction::triggered, m_undo, &QUndoStack::redo);
    m_design->addActions({undoKey, redoKey});
    // The design page sends a whole new text plus the lines to select, a caption and a merge id;
    // each arrives as one undo step.
    connect(m_design, &DesignPage::changeRequested, this,
            [this](const QString &text, const QList<int> &selection, const QString &caption, int merge) {
                pushText(text, selection, caption, merge);
            });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("designerTabs"));
    m_tabs->addTab(m_design, QStringLiteral("设计"));
    m_tabs->addTab(buildSourceTab(), QStringLiteral("源文件"));
    // Index 0 is the design tab, so typed text is committed before the page shows it; index 1 is
    // the source tab, whose preview is laid out again on entry.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0)
            takeEditorText();
        else
            refreshPreview();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_tabs, 1);

    connect(newButton, &QPushButton::clicked, this, [this] {
        if (confirmDiscard())
            newReport();
    });
    connect(openButton, &QPushButton::clicked, this, &TFormDesigner::askOpen);
    connect(saveButton, &QPushButton::clicked, this, &TFormDesigner::save);
    connect(saveAsButton, &QPushButton::clicked, this, &TFormDesigner::askSaveAs);
    connect(previewButton, &QPushButton::clicked, this, &TFormDesigner::showFullPreview);
    connect(restoreButton, &QPushButton::clicked, this, &TFormDesigner::restoreDefault);
    connect(helpButton, &QPushButton::clicked, this, &TFormDesigner::showHelp);
    connect(closeButton, &QPushButton::clicked, this, &TFormDesigner::reject);
    // Loads the empty report last, once every widget exists, so m_text, the undo stack, the
    // caption and the preview start filled.
    newReport();
}

QWidget *TFormDesigner::buildSourceTab()
{
    auto *tab = new QWidget(this);
    m_insert = new QComboBox(tab);
    m_insert->setObjectName(QStringLiteral("insertBox"));
    m_insert->addItem(QStringLiteral("插入常用内容..."));
    // Index 0 of the box is the prompt entry and carries no data; each snippet is stored as item
    // data after it.
    const QList<std::pair<QString, QString>> inserts = {
        {QStringLiteral("公司名称"), QStringLiteral("[CompanyName]")},
        {QStringLiteral("公司电话"), QStringLiteral("[CompanyPhone]")},
        {QStringLiteral("联系人"), QStringLiteral("[CompanyContact]")},
        {QStringLiteral("公司地址"), QStringLiteral("[CompanyAddress]")},
        {QStringLiteral("页码"), QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页")},
        {QStringLiteral("今天日期"), QStringLiteral("[Date|yyyy年MM月dd日]")},
        {QStringLiteral("一行文字"), QStringLiteral("text x=0 y=0 w=60 h=6 \"文字\"\n")},
        {QStringLiteral("一条横线"), QStringLiteral("line x1=0 y1=0 x2=180 y2=0 width=0.3\n")}};
    for (const auto &[caption, snippet] : inserts)
        m_insert->addItem(caption, snippet);

    m_editor = new QPlainTextEdit(tab);
    m_editor->setObjectName(QStringLiteral("templateEdit"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Fallback families give the monospace font glyphs for the Chinese text templates contain.
    mono.setFamilies(
        {mono.family(), QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    m_editor->setFont(mono);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_status = new QLabel(tab);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *left = new QWidget(tab);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(m_insert);
    lv->addWidget(m_editor, 1);
    lv->addWidget(m_status);

    m_view = new report::PageView;
    m_scroll = new QScrollArea(tab);
    m_scroll->setObjectName(QStringLiteral("previewScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Resize events of the viewport reach eventFilter, which refits the page.
    m_scroll->viewport()->installEventFilter(this);

    auto *split = new QSplitter(tab);
    split->addWidget(left);
    split->addWidget(m_scroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);

    // Debounce: each keystroke restarts the single-shot timer, so typing becomes an undo step and
    // a preview 400 ms after it stops.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, [this] {
        takeEditorText();
        refreshPreview();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // applyText sets m_applying while it calls setPlainText, which also emits textChanged;
        // without the guard loading or undoing would look like typing and restart the timer.
        if (!m_applying) {
            m_timer->start();
            updateCaption();
        }
    });
    // A click on something in the preview shows the line that places it.
    connect(m_view, &report::PageView::itemClicked, this,
            [this](int page, int item) { goToLine(m_view->document().pages[page].items[item].sourceLine); });
    // Choosing index 0 inserts nothing; the box is reset to 0 afterwards so the same snippet can
    // be picked again.
    connect(m_insert, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i > 0)
            m_editor->insertPlainText(m_insert->itemData(i).toString());
        m_insert->setCurrentIndex(0);
        m_editor->setFocus();
    });
    return tab;
}

QString TFormDesigner::emptyReportText()
{
    return QStringLiteral("# 新报表：改好后点“保存”存入 Frf 文件夹\n"
                          "report title=\"新报表\" paper=A4 margins=15,15,15,15 fontsize=10\n\n"
                          "band title height=16\n"
                          "text x=0 y=0 w=180 h=12 align=center size=16 bold \"[CompanyName]\"\n\n"
                          "band pagefooter height=8\n"
                          "text x=0 y=0 w=180 h=8 align=center \"第 [Page] 页 / 共 [TotalPages] 页\"\n");
}

void TFormDesigner::showSource()
{
    m_tabs->setCurrentIndex(1);
}

void TFormDesigner::showDesign()
{
    m_tabs->setCurrentIndex(0);
}

void TFormDesigner::goToLine(int line)
{
    const QTextBlock block = m_editor->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextCursor c(block);
    // Anchored at the block start, the cursor is extended to the block end, so the whole line is
    // selected.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
    m_editor->centerCursor();
    m_editor->setFocus();
}

int TFormDesigner::currentLine() const
{
    return m_editor->textCursor().blockNumber() + 1;
}

QString TFormDesigner::text() const
{
    // Either branch yields what the editor shows, including typing not yet pushed to the undo
    // stack.
    return m_editor->toPlainText() != m_text ? m_editor->toPlainText() : m_text;
}

void TFormDesigner::setText(const QString &text)
{
    // Committing pending typing first keeps it as its own step, so the replacement is a separate
    // single step to undo.
    takeEditorText();
    pushText(text, {}, QStringLiteral("替换全文"));
    refreshPreview();
}

bool TFormDesigner::isModified() const
{
    // Because text() includes uncommitted typing, an edit counts as a change before the timer
    // fires.
    return text() != m_savedText;
}

QString TFormDesigner::shippedText(const QString &fileName)
{
    // Only the file-name part is used, so a full path and a bare name look up the same resource.
    QFile f(QStringLiteral(":/shipped/Frf/") + QFileInfo(fileName).fileName());
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void TFormDesigner::applyText(const QString &text, const QList<int> &selection)
{
    m_applying = true;
    m_text = text;
    // setPlainText is skipped when the editor already matches, which keeps its cursor; when it
    // runs, the old scroll position is put back.
    if (m_editor->toPlainText() != text) {
        const int scroll = m_editor->verticalScrollBar()->value();
        m_editor->setPlainText(text);
        m_editor->verticalScrollBar()->setValue(scroll);
    }
    // A report never saved is named 新报表.frf inside the templates folder for the design page and
    // the parser.
    const QString name = m_path.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("新报表.frf")) : m_path;
    m_design->showText(text, name, selection);
    report::Template t;
    // Parsing here serves only to find a fault; a failed Outcome converts to false and carries the
    // message.
    const Outcome o = report::parseTemplate(text, QFileInfo(name).fileName(), t);
    markFault(o ? QString() : o.message);
    m_applying = false;
    // The preview follows 400 ms later instead of laying out on every step.
    m_timer->start();
    updateCaption();
}

void TFormDesigner::markFault(const QString &message)
{
    // An empty message clears the mark and leaves the status text as it was; a message naming no
    // line sets the status but marks nothing.
    m_faultLine = message.isEmpty() ? 0 : faultLineOf(message);
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = m_editor->document()->findBlockByNumber(m_faultLine - 1);
    if (m_faultLine > 0 && block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 200, 200));
        // FullWidthSelection paints the whole width of the line, not just its characters.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks << mark;
    }
    // Set even when empty, so the previous fault's mark disappears once the text parses.
    m_editor->setExtraSelections(marks);
    if (!message.isEmpty()) {
        m_status->setText(message);
        m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
    }
}

void TFormDesigner::takeEditorText()
{
    const QString typed = m_editor->toPlainText();
    // Pushes only on a difference, so calling it repeatedly adds no empty steps.
    if (typed != m_text)
        pushText(typed, {}, QStringLiteral("修改源文件"));
}

void TFormDesigner::pushText(const QString &text, const QList<int> &selection, const QString &caption,
                             int merge)
{
    // The selection before the change is recorded so undo can restore it; with no scene it is
    // empty.
    const QList<int> before = m_design->scene() ? m_design->scene()->selectedLines() : QList<int>{};
    // The command holds the current m_text as the old text and the new text; pushing runs its
    // redo, which calls applyText with the new text.
    m_undo->push(new TextCommand([this](const QString &t, const QList<int> &sel) { applyText(t, sel); },
                                 m_text, text, before, selection, caption, merge));
}

void TFormDesigner::loadText(const QString &text, const QString &path)
{
    m_path = path;
    m_savedText = text;
    // The load bypasses the stack by calling applyText directly, so the loaded text is not a step;
    // the stack is then marked clean.
    m_undo->clear();
    m_text.clear();
    applyText(text, {});
    m_undo->setClean();
    // When the design page reports it does not show the template, the source tab opens on the
    // faulty line instead.
    if (!m_design->showsTemplate()) {
        showSource();
        if (m_faultLine > 0)
            goToLine(m_faultLine);
    }
    updateCaption();
    refreshPreview();
}

void TFormDesigner::newReport()
{
    loadText(emptyReportText(), QString());
}

bool TFormDesigner::openFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ctx.prompt.error(QStringLiteral("报表模板“%1”无法打开：%2").arg(path, f.errorString()));
        return false;
    }
    loadText(QString::fromUtf8(f.readAll()), QFileInfo(path).absoluteFilePath());
    return true;
}

bool TFormDesigner::saveTo(const QString &path)
{
    takeEditorText();
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_text.toUtf8()) < 0 || !f.commit()) {
        m_ctx.prompt.error(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
        return false;
    }
    // After takeEditorText m_text holds everything typed, so storing it as saved text makes
    // isModified false.
    m_path = QFileInfo(path).absoluteFilePath();
    m_savedText = m_text;
    m_undo->setClean();
    updateCaption();
    return true;
}

void TFormDesigner::restoreDefault()
{
    // Lookup goes by file name only; a report with no path has no name, finds no shipped text and
    // gets the warning.
    const QString name = m_path.isEmpty() ? QString() : QFileInfo(m_path).fileName();
    const QString shipped = shippedText(name);
    if (shipped.isEmpty()) {
        m_ctx.prompt.warn(QStringLiteral("“%1”不是软件自带的模板，没有默认样式可以恢复。")
                              .arg(name.isEmpty() ? QStringLiteral("新报表") : name),
                          QStringLiteral("恢复默认模板"));
        return;
    }
    if (!m_ctx.prompt.question(
            QStringLiteral("要把“%1”恢复成软件自带的默认模板吗？\n现在的样式会被替换，保存之前还可以撤销。")
                .arg(name),
            QStringLiteral("恢复默认模板")))
        return;
    // The shipped text is pushed as one step, so restoring can be undone.
    takeEditorText();
    pushText(shipped, {}, QStringLiteral("恢复默认模板"));
    refreshPreview();
}

void TFormDesigner::fitPreview()
{
    // With no pages there is nothing to measure the zoom from.
    if (m_view->document().pages.isEmpty())
        return;
    // The scroll bar's width is kept aside so the page still fits when a vertical bar appears.
    m_view->setZoom(m_view->zoomForWidth(m_scroll->viewport()->width() -
                                         m_scroll->verticalScrollBar()->sizeHint().width()));
}

bool TFormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // The pane changes width with the window and the splitter: the page follows.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitPreview();
    return QDialog::eventFilter(watched, event);
}

QString TFormDesigner::refreshPreview()
{
    // Laying out now makes a pending timeout redundant.
    m_timer->stop();
    const QString name = m_path.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("新报表.frf")) : m_path;
    report::Variables company;
    billprint::Company c;
    // Company values are supplied only when the database is open, the load succeeds and the name
    // is not empty; otherwise the map passed on is empty.
    if (m_ctx.db.isOpen() && billprint::loadCompany(m_ctx.db, c) && !c.name.isEmpty()) {
        company.insert(QStringLiteral("CompanyName"), c.name);
        company.insert(QStringLiteral("CompanyPhone"), c.phone);
        company.insert(QStringLiteral("CompanyContact"), c.contact);
        company.insert(QStringLiteral("CompanyAddress"), c.address);
    }
    report::Job job;
    report::Document doc;
    const QString shown = text();
    // The sample job is built first and the layout runs only if that succeeded; the first
    // failure's message is shown and returned, and the view keeps its last good document.
    Outcome o = report::sampleJobForText(shown, name, company, job);
    if (o)
        o = report::prepareText(shown, name, job, doc);
    if (!o) {
        m_status->setText(o.message);
        m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
        return o.message;
    }
    m_view->setDocument(doc);
    fitPreview();
    // Reports how many pages the sample layout produced.
    m_status->setText(
        QStringLiteral("预览（示例数据）：共 %1 页。点一下预览中的文字，左边就会选中写它的那一行。")
            .arg(doc.pages.size()));
    m_status->setStyleSheet(QString());
    return {};
}

void TFormDesigner::askOpen()
{
    if (!confirmDiscard())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开报表模板"), m_folder,
                                                      QStringLiteral("报表模板 (*.frf)"));
    if (!path.isEmpty())
        openFile(path);
}

void TFormDesigner::save()
{
    if (m_path.isEmpty()) {
        askSaveAs();
        return;
    }
    saveTo(m_path);
}

void TFormDesigner::askSaveAs()
{
    // Laying out first gives the current fault, and the user may still choose to save a faulty
    // template.
    const QString fault = refreshPreview();
    if (!fault.isEmpty() &&
        !m_ctx.prompt.question(QStringLiteral("模板还有错误：\n%1\n仍要保存吗？").arg(fault),
                               QStringLiteral("保存模板")))
        return;
    const QString start = m_path.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("新报表.frf")) : m_path;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表模板"), start,
                                                QStringLiteral("报表模板 (*.frf)"));
    if (path.isEmpty())
        return;
    // Case-insensitive: "bill.FRF" is kept as it is, while "bill" becomes "bill.frf".
    if (!path.endsWith(QStringLiteral(".frf"), Qt::CaseInsensitive))
        path += QStringLiteral(".frf");
    saveTo(path);
}

void TFormDesigner::showFullPreview()
{
    takeEditorText();
    // The full preview opens on the document just laid out, and only when laying out succeeded.
    if (const QString fault = refreshPreview(); !fault.isEmpty()) {
        m_ctx.prompt.warn(fault);
        return;
    }
    report::TFormPreview preview(m_view->document(), this);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void TFormDesigner::showHelp()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("模板格式说明"), QString::fromUtf8(kHelp),
                    QMessageBox::Ok, this);
    box.exec();
}

// Returns true to proceed: when unmodified, when the user declines saving, or when saving leaves
// nothing modified; a cancelled or failed save returns false.
bool TFormDesigner::confirmDiscard()
{
    if (!isModified())
        return true;
    if (m_ctx.prompt.question(QStringLiteral("模板已修改，要先保存吗？"), QStringLiteral("软件单据设计"))) {
        // With no path, save goes through askSaveAs, whose dialog can be cancelled.
        save();
        return !isModified();
    }
    return true;
}

// Escape and the close button both arrive here, so unsaved changes are offered for saving before
// the dialog closes.
void TFormDesigner::reject()
{
    if (confirmDiscard())
        QDialog::reject();
}

void TFormDesigner::updateCaption()
{
    const QString name = m_path.isEmpty() ? QStringLiteral("新报表") : QFileInfo(m_path).fileName();
    // A trailing " *" marks a text that differs from the one last read or written.
    setWindowTitle(
        QStringLiteral("软件单据设计 - %1%2").arg(name, isModified() ? QStringLiteral(" *") : QString()));
}

} // namespace th::designer
