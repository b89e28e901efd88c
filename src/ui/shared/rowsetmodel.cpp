#include "ui/shared/rowsetmodel.h"

#include "core/common/numbers.h"

#include <QBrush>
#include <cmath>

namespace th {

RowSetModel::RowSetModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    m_index.fill(-1, m_columns.size());
}

void RowSetModel::setRows(RowSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    for (int c = 0; c < m_columns.size(); ++c)
        m_index[c] = m_rows.columnIndex(m_columns[c].field);
    endResetModel();
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowSetModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size() || m_index[column] < 0)
        return {};
    return m_rows.rows[row].value(m_index[column]);
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = value(index.row(), c);
        if (m_columns[c].number)
            return v.isNull() ? QString() : amountText(v.toDouble());
        return v.toString();
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        if (c == m_red)
            return QBrush(std::round(value(index.row(), c).toDouble()) < 0 ? Qt::red : Qt::black);
        return {};
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace th
