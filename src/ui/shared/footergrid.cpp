/*
 * Stacks a read-only, single-row-selection table view over a one-row, headerless, unfocusable
 * table widget that holds totals. syncColumns copies the view's column count, widths, hidden flags
 * and scroll range onto the footer. It runs on header resizes, column-count changes, setModel and
 * setFooter, while the view's scroll bar drives the footer's directly. widenToContent measures
 * titles and the first rows on each new model and each reset. setFooter also widens a column so
 * its figure fits.
 */
#include "ui/shared/footergrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace th {

namespace {
// Room for a cell's frame and margins around its text.
constexpr int kCellPadding = 14;
// Only this many rows are measured when widening, so large models stay quick; a longer text
// further down may still be cut.
constexpr int kMeasuredRows = 200;
} // namespace

FooterGrid::FooterGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->horizontalHeader()->setHighlightSections(false);

    // One row and no columns; syncColumns supplies the columns.
    m_footer = new QTableWidget(1, 0, this);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->verticalHeader()->setDefaultSectionSize(22);
    // Fixed at 24 pixels to hold its single 22-pixel row.
    m_footer->setFixedHeight(24);
    m_footer->setStyleSheet(QStringLiteral("QTableWidget { background: #f3f0e0; font-weight: bold; }"));

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_view, 1);
    l->addWidget(m_footer);

    // Any width change or new column in the view is copied at once, so footer cells stay under
    // their columns.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncColumns(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { syncColumns(); });
    // The footer's scroll bar is hidden but still scrolls its contents; following the view's value
    // keeps both aligned.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
}

void FooterGrid::setModel(QAbstractItemModel *model)
{
    // Drops this object's connections to the old model, including the reset link made below.
    if (QAbstractItemModel *old = m_view->model())
        disconnect(old, nullptr, this, nullptr);
    m_view->setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &FooterGrid::widenToContent);
    // Widened now for a model that is already filled, and again on each reset through the
    // connection above.
    widenToContent();
    syncColumns();
}

void FooterGrid::widenToContent()
{
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    const QFontMetrics fm(m_view->font());
    QFont titleFont = m_view->horizontalHeader()->font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // For example, a 5000-row model is measured over its first 200 rows only.
    const int rows = std::min(model->rowCount(), kMeasuredRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        // Titles are measured in bold and cells in the view's font; the widest text plus padding
        // is the minimum width.
        int widest = title.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, fm.horizontalAdvance(model->index(r, c).data().toString()));
        // Widths only grow: a column made wider by the user or by stored widths stays as it is.
        if (m_view->columnWidth(c) < widest + kCellPadding)
            m_view->setColumnWidth(c, widest + kCellPadding);
    }
}

void FooterGrid::syncColumns()
{
    const QHeaderView *h = m_view->horizontalHeader();
    const int n = h->count();
    if (m_footer->columnCount() != n)
        m_footer->setColumnCount(n);
    for (int i = 0; i < n; ++i) {
        m_footer->setColumnWidth(i, h->sectionSize(i));
        m_footer->setColumnHidden(i, h->isSectionHidden(i));
    }
    // The range is copied before the value so setValue is not clamped to an old range.
    m_footer->horizontalScrollBar()->setRange(m_view->horizontalScrollBar()->minimum(),
                                              m_view->horizontalScrollBar()->maximum());
    m_footer->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}

void FooterGrid::setFooter(int column, const QString &text)
{
    // Synced first so the footer has the view's columns before a cell is written.
    syncColumns();
    if (column < 0)
        return;
    // A column past the view's count is still accepted; the footer grows to hold it, but no width
    // is copied for it.
    if (column >= m_footer->columnCount())
        m_footer->setColumnCount(column + 1);
    auto *item = m_footer->item(0, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_footer->setItem(0, column, item);
    }
    item->setText(text);
    // A footer figure is never cut: its column grows to show it.
    QFont bold = m_footer->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(text) + kCellPadding;
    // Only columns the view has are widened; the resize fires sectionResized, which copies the new
    // width to the footer.
    if (column < m_view->horizontalHeader()->count() && m_view->columnWidth(column) < needed)
        m_view->setColumnWidth(column, needed);
    bool numeric = false;
    // For example, "1234.50" and "-3" parse and go right, while "1,234.50" does not parse and goes
    // left.
    text.toDouble(&numeric);
    item->setTextAlignment(int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
}

void FooterGrid::setFooter(int column, const QString &text, const QColor &color, Qt::Alignment alignment)
{
    // The alignment set by the plain overload is replaced here.
    setFooter(column, text);
    if (auto *item = m_footer->item(0, column)) {
        item->setForeground(color);
        item->setTextAlignment(int(alignment | Qt::AlignVCenter));
    }
}

QColor FooterGrid::footerColor(int column) const
{
    const auto *item = m_footer->item(0, column);
    return item ? item->foreground().color() : QColor();
}

QString FooterGrid::footer(int column) const
{
    const auto *item = m_footer->item(0, column);
    return item ? item->text() : QString();
}

// Removes the texts but keeps the column count and widths.
void FooterGrid::clearFooter()
{
    m_footer->clearContents();
}

void FooterGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

} // namespace th
