#include "ui/shared/footergrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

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
    m_footer->setFixedHeight(24);
    m_footer->setStyleSheet(QStringLiteral("QTableWidget { background: #f3f0e0; font-weight: bold; }"));

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_view, 1);
    l->addWidget(m_footer);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncColumns(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { syncColumns(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
}

void FooterGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    syncColumns();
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
    m_footer->horizontalScrollBar()->setRange(m_view->horizontalScrollBar()->minimum(),
                                              m_view->horizontalScrollBar()->maximum());
    m_footer->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}

void FooterGrid::setFooter(int column, const QString &text)
{
    syncColumns();
    if (column < 0)
        return;
    if (column >= m_footer->columnCount())
        m_footer->setColumnCount(column + 1);
    auto *item = m_footer->item(0, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_footer->setItem(0, column, item);
    }
    item->setText(text);
    bool numeric = false;
    text.toDouble(&numeric);
    item->setTextAlignment(int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
}

void FooterGrid::setFooter(int column, const QString &text, const QColor &color, Qt::Alignment alignment)
{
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

void FooterGrid::clearFooter()
{
    m_footer->clearContents();
}

void FooterGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

} // namespace th
