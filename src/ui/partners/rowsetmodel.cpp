/*
 * Presents a RowSet as a flat read-only table. setRows maps each configured column to its row-set
 * column once, and data reads cells through that map. Cells are centred, and number columns are
 * formatted as amount text. value reads any field by name, shown or not.
 */
#include "ui/partners/rowsetmodel.h"

#include "core/common/numbers.h"

namespace th {

RowSetModel::RowSetModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowSetModel::setRows(RowSet rows)
{
    // One reset covers both the new rows and the rebuilt index map, so views never see new rows
    // with an old map.
    beginResetModel();
    m_rows = std::move(rows);
    m_source.clear();
    for (const Column &c : m_columns)
        m_source << m_rows.columnIndex(c.field);
    endResetModel();
}

QVariant RowSetModel::value(int row, const QString &field) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.value(row, field) : QVariant();
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A negative index, or a column past the end of the map, gives an empty cell.
    const int source = m_source.value(index.column(), -1);
    if (source < 0)
        return {};
    const QVariant v = m_rows.rows.at(index.row()).value(source);
    return m_columns[index.column()].number ? QVariant(amountText(v.toDouble())) : v;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace th
