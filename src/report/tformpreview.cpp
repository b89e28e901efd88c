/*
 * A preview dialog that shows a laid-out Document in a PageView inside a scroll area, with a zoom
 * box, print and PDF buttons, a find box and a status line. Zoom choices go through applyZoom, and
 * the two fitting choices are applied again whenever the viewport is resized. Search runs in
 * slices driven by a zero-interval single-shot timer: startFind resets the state, and searchSome
 * scans pages from m_findPage for up to 40 ms, adds matches to m_matches and re-arms the timer
 * until every page is done. After each change the matches and current index go to the view through
 * setMarks, and updateStatus reports the visible page and the search state.
 */
#include "report/tformpreview.h"

#include "report/reportrender.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace th::report {

namespace {
const QString kFitWidth = QStringLiteral("适合宽度");
// Pages narrower than this open at 150% instead of fitting the width.
constexpr double kNarrowPage = 100; // mm
const QString kFitPage = QStringLiteral("整页");

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without auto-default, Enter pressed in the find box reaches returnPressed and findNext
    // instead of clicking a toolbar button.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFormPreview::TFormPreview(Document doc, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormPreview"));
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("打印预览")
                                       : QStringLiteral("打印预览 - %1").arg(doc.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(980, 760);

    auto *bar = new QHBoxLayout;
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoomBox"));
    m_zoom->addItems({kFitWidth, kFitPage, QStringLiteral("50%"), QStringLiteral("75%"),
                      QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // A till roll or a single label fitted to the window's width would show a
    // few lines at a time; it opens at one and a half times its size.
    m_zoom->setCurrentText(doc.page.width < kNarrowPage ? QStringLiteral("150%") : kFitWidth);
    auto *printButton = button(QStringLiteral("打印"), QStringLiteral("printButton"), this);
    auto *pdfButton = button(QStringLiteral("保存PDF"), QStringLiteral("pdfButton"), this);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("查找内容"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(200);
    auto *prevButton = button(QStringLiteral("上一个"), QStringLiteral("findPrevButton"), this);
    auto *nextButton = button(QStringLiteral("下一个"), QStringLiteral("findNextButton"), this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    auto *closeButton = button(QStringLiteral("关闭"), QStringLiteral("closeButton"), this);
    bar->addWidget(new QLabel(QStringLiteral("缩放："), this));
    bar->addWidget(m_zoom);
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("查找："), this));
    bar->addWidget(m_findEdit);
    bar->addWidget(prevButton);
    bar->addWidget(nextButton);
    bar->addWidget(m_status, 1);
    bar->addWidget(closeButton);

    m_view = new PageView;
    // The view holds the document; document(), printing, saving and every search read it from
    // there.
    m_view->setDocument(doc);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Barcodes that print nothing, and why: before the user prints a sheet of them.
    if (!doc.notes.isEmpty()) {
        auto *notes = new QLabel(
            QStringLiteral("以下条码无法打印，位置留空：\n") + doc.notes.join(QLatin1Char('\n')), this);
        notes->setObjectName(QStringLiteral("noteLabel"));
        notes->setStyleSheet(QStringLiteral("color: #b00000;"));
        notes->setWordWrap(true);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(notes);
    }
    layout->addWidget(m_scroll, 1);

    // Connected after the initial choice was set, so that choice is applied by the explicit
    // applyZoom call at the end of the constructor.
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this] { applyZoom(); });
    connect(printButton, &QPushButton::clicked, this, &TFormPreview::print);
    connect(pdfButton, &QPushButton::clicked, this, &TFormPreview::askSavePdf);
    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    // Single-shot with no delay: each slice queues the next one only while pages remain.
    m_findTimer->setInterval(0);
    connect(m_findTimer, &QTimer::timeout, this, &TFormPreview::searchSome);
    connect(m_findEdit, &QLineEdit::textChanged, this, &TFormPreview::startFind);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TFormPreview::findNext);
    connect(nextButton, &QPushButton::clicked, this, &TFormPreview::findNext);
    connect(prevButton, &QPushButton::clicked, this, &TFormPreview::findPrevious);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Scrolling changes which page the status line names.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateStatus(); });
    // Watching the viewport's resizes keeps the fitting zooms matched to the visible area.
    m_scroll->viewport()->installEventFilter(this);
    applyZoom();
    updateStatus();
}

void TFormPreview::setZoomChoice(const QString &choice)
{
    // Custom choices such as "120%" are added to the box first, so setCurrentText can select them.
    if (m_zoom->findText(choice) < 0)
        m_zoom->addItem(choice);
    m_zoom->setCurrentText(choice);
    // Called directly because setCurrentText emits no change when the choice is already current.
    applyZoom();
}

void TFormPreview::applyZoom()
{
    const QString choice = m_zoom->currentText();
    const QSize viewport = m_scroll->viewport()->size();
    if (choice == kFitWidth) {
        // The vertical scroll bar's width is held back, so a fitted page does not need a
        // horizontal scroll bar once the vertical one appears.
        m_view->setZoom(
            m_view->zoomForWidth(viewport.width() - m_scroll->verticalScrollBar()->sizeHint().width()));
    } else if (choice == kFitPage) {
        m_view->setZoom(m_view->zoomForPage(viewport));
    } else {
        QString t = choice;
        t.remove(QLatin1Char('%'));
        bool ok = false;
        // "150%" parses to 150 and zooms to 1.5. Text that does not parse, or a value of zero or
        // less, keeps the present zoom.
        const double pct = t.trimmed().toDouble(&ok);
        if (ok && pct > 0)
            m_view->setZoom(pct / 100.0);
    }
    // Keeps the current match in view at the new scale.
    showCurrent();
}

bool TFormPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The fitting zooms follow the size of the page area.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        const QString choice = m_zoom->currentText();
        if (choice == kFitWidth || choice == kFitPage)
            applyZoom();
    }
    return QDialog::eventFilter(watched, event);
}

int TFormPreview::find(const QString &text)
{
    startFind(text);
    // Runs the remaining slices here, back to back, so the returned count covers every page.
    // Stopping the timer first keeps it from firing a duplicate slice later.
    while (m_findTimer->isActive()) {
        m_findTimer->stop();
        searchSome();
    }
    return int(m_matches.size());
}

void TFormPreview::startFind(const QString &text)
{
    // Stops a search in progress before its state is replaced.
    m_findTimer->stop();
    m_matches.clear();
    m_current = -1;
    m_findText = text;
    m_findPage = 0;
    // Empty text clears the marks and leaves no search running.
    if (text.isEmpty()) {
        m_view->setMarks(m_matches, m_current);
        updateStatus();
        return;
    }
    // The first slice runs at once; the timer takes the rest.
    searchSome();
}

bool TFormPreview::searching() const
{
    // True while there is text and pages remain unscanned; the status line uses it to show
    // progress.
    return !m_findText.isEmpty() && m_findPage < m_view->document().pages.size();
}

void TFormPreview::searchSome()
{
    // Placing a page costs a fraction of a millisecond; a slice stops after
    // 40 ms so typing and scrolling go on between slices.
    QElapsedTimer slice;
    slice.start();
    const Document &doc = m_view->document();
    // Records whether a match was current before this slice, so the view jumps only when the first
    // match appears and later slices do not pull it back.
    const bool hadCurrent = m_current >= 0;
    while (m_findPage < doc.pages.size() && slice.elapsed() < 40) {
        // Pages are scanned in order and items in page order, so m_matches stays sorted by
        // position in the document.
        const int p = m_findPage++;
        const Page page = doc.pages[p];
        for (int i = 0; i < page.items.size(); ++i) {
            const PlacedItem &it = page.items[i];
            // Only text items are searched, and case is ignored.
            if (it.kind == Item::Text && it.text.contains(m_findText, Qt::CaseInsensitive))
                m_matches << PageView::Mark{p, i};
        }
    }
    if (m_current < 0 && !m_matches.isEmpty())
        m_current = 0;
    m_view->setMarks(m_matches, m_current);
    if (!hadCurrent && m_current >= 0)
        showCurrent();
    // Re-armed only while pages remain, so the last slice leaves the timer stopped, which is the
    // state find() waits for.
    if (searching())
        m_findTimer->start();
    updateStatus();
}

void TFormPreview::findNext()
{
    if (m_matches.isEmpty())
        return;
    // Wraps around: with three matches, next from the third goes back to the first.
    m_current = (m_current + 1) % int(m_matches.size());
    m_view->setMarks(m_matches, m_current);
    showCurrent();
    updateStatus();
}

void TFormPreview::findPrevious()
{
    if (m_matches.isEmpty())
        return;
    // Adding the count before the modulo keeps the index positive: from the first of three
    // matches, previous gives index 2.
    m_current = (m_current - 1 + int(m_matches.size())) % int(m_matches.size());
    m_view->setMarks(m_matches, m_current);
    showCurrent();
    updateStatus();
}

int TFormPreview::currentMatchPage() const
{
    // -1 when no match is current, as after an empty or fruitless search.
    return m_current >= 0 ? m_matches[m_current].page : -1;
}

void TFormPreview::showCurrent()
{
    // Does nothing without a current match or with an index past the list.
    if (m_current < 0 || m_current >= m_matches.size())
        return;
    const QRect r = m_view->itemRect(m_matches[m_current]);
    if (!r.isNull())
        m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 40, r.height() / 2 + 80);
}

void TFormPreview::updateStatus()
{
    const int pages = int(m_view->document().pages.size());
    // The current page is the one under a point a third of the way down the viewport, so a page
    // counts as current once it reaches the upper third.
    const int page =
        m_view->pageAt(m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3);
    // An empty document shows page 0 of 0.
    QString text = QStringLiteral("第 %1 页 / 共 %2 页").arg(pages ? page + 1 : 0).arg(pages);
    // While searching, the line shows the count so far and the pages scanned. Afterwards it shows
    // either a not-found message or the current match's 1-based position.
    if (searching())
        text +=
            QStringLiteral("　正在查找…已找到 %1 处（查到第 %2 页）").arg(m_matches.size()).arg(m_findPage);
    else if (!m_findEdit->text().isEmpty())
        text += m_matches.isEmpty()
                    ? QStringLiteral("　找不到“%1”").arg(m_findEdit->text())
                    : QStringLiteral("　第 %1 处 / 共 %2 处").arg(m_current + 1).arg(m_matches.size());
    m_status->setText(text);
}

void TFormPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer gets the layout that pageLayoutOf derives from the document.
    printer.setPageLayout(pageLayoutOf(m_view->document()));
    printer.setDocName(m_view->document().title);
    QPrintDialog dialog(&printer, this);
    // The dialog's page range runs from 1 to the document's page count.
    dialog.setMinMax(1, int(m_view->document().pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The wait cursor covers the blocking print and is restored whatever the outcome.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome o = printDocument(m_view->document(), printer);
    QApplication::restoreOverrideCursor();
    if (!o)
        QMessageBox::warning(this, windowTitle(), o.message);
}

Outcome TFormPreview::savePdf(const QString &path)
{
    // The wait cursor covers the blocking write, and the outcome goes back to the caller without a
    // message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome o = writePdf(m_view->document(), path);
    QApplication::restoreOverrideCursor();
    return o;
}

void TFormPreview::askSavePdf()
{
    QString name = m_view->document().title;
    // Each of these characters in the title becomes an underscore, so a title such as A/B proposes
    // A_B.pdf.
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (bad.contains(c))
            c = QLatin1Char('_');
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The dialog starts in the user's Documents folder, with a default name when the title is
    // empty.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存为PDF"),
        QDir(folder).filePath((name.isEmpty() ? QStringLiteral("报表") : name) + ".pdf"),
        QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    const Outcome o = savePdf(path);
    if (o)
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("已保存到“%1”").arg(QDir::toNativeSeparators(path)));
    else
        QMessageBox::warning(this, windowTitle(), o.message);
}

} // namespace th::report
