#include "ui/goodsreports/billgridmodel.h"

#include "core/common/numbers.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <memory>

namespace th {

BillGridModel::BillGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void BillGridModel::reset(const QVector<Column> &columns, RowSet rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = std::move(rows);
    m_source.clear();
    for (const Column &c : m_columns)
        m_source << m_rows.columnIndex(c.field);
    endResetModel();
}

QVariant BillGridModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.value(row, field);
}

QString BillGridModel::displayText(int row, int column) const
{
    const int src = m_source.value(column, -1);
    if (src < 0 || row < 0 || row >= m_rows.size())
        return {};
    const QVariant v = m_rows.rows[row].value(src);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return m_columns[column].field == QLatin1String("BillIndex") ? v.toString()
                                                                     : amountText(v.toDouble());
    default:
        return v.toString();
    }
}

int BillGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int BillGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BillGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Column &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        if (c.redWhenNegative) {
            const double v = m_rows.rows[index.row()].value(m_source[index.column()]).toDouble();
            return QColor(std::round(v) < 0 ? Qt::red : Qt::black);
        }
        return c.color.isValid() ? QVariant(c.color) : QVariant();
    default:
        return {};
    }
}

QVariant BillGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void installTitleAutoWidth(QTableView *view, BillGridModel *model)
{
    auto widest = std::make_shared<QVector<int>>();
    // The rows on screen now: what the grid has painted.
    auto measure = [view, model, widest] {
        const int n = model->columnCount();
        if (widest->size() != n)
            widest->fill(0, n);
        if (model->rowCount() == 0)
            return;
        const QFontMetrics fm(view->font());
        const int first = qMax(0, view->rowAt(0));
        int last = view->rowAt(view->viewport()->height() - 1);
        if (last < 0) // not laid out yet, or fewer rows than the screen holds
            last = qMin(model->rowCount() - 1, first + 60);
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < n; ++c)
                (*widest)[c] = qMax((*widest)[c], fm.horizontalAdvance(model->displayText(r, c)) + 20);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [widest, measure] {
        widest->clear();
        measure();
    });
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, measure);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view,
                     [view, widest, measure](int column) {
                         measure();
                         if (column < widest->size() && view->columnWidth(column) < widest->at(column))
                             view->setColumnWidth(column, widest->at(column));
                     });
}

} // namespace th
