/*
 * Shows a RowSet through GridColumns: mapColumns resolves each field to a row-set column index
 * after every change, so data() reads cells by index. DisplayRole formats number columns as amount
 * text, while EditRole gives the stored value.
 */
#include "ui/shared/rowsetmodel.h"

#include "core/common/numbers.h"

#include <QBrush>
#include <cmath>

namespace th {

RowSetModel::RowSetModel(QObject *parent) : QAbstractTableModel(parent) {}

RowSetModel::RowSetModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    mapColumns();
}

void RowSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapColumns();
    endResetModel();
}

void RowSetModel::setRows(RowSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Rows are remapped too, since a new row set may order or name its columns differently.
    mapColumns();
    endResetModel();
}

void RowSetModel::setRows(RowSet rows, const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_rows = std::move(rows);
    mapColumns();
    endResetModel();
}

void RowSetModel::mapColumns()
{
    m_fieldIndex.clear();
    for (const GridColumn &c : m_columns)
        m_fieldIndex << m_rows.columnIndex(c.field);
}

QVariant RowSetModel::value(int row, const QString &field) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.value(row, field) : QVariant();
}

ValueKind RowSetModel::kind(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return ValueKind::Unknown;
    const GridColumn &c = m_columns[column];
    // An explicit kind wins; then the kind by field name; then Amount for number columns; else
    // Unknown.
    if (c.kind != ValueKind::Unknown)
        return c.kind;
    const ValueKind byName = fieldKind(c.field);
    if (byName != ValueKind::Unknown)
        return byName;
    return c.number ? ValueKind::Amount : ValueKind::Unknown;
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
    const GridColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const int f = m_fieldIndex[index.column()];
        if (f < 0)
            return {};
        const QVariant v = m_rows.cell(index.row(), f);
        return c.number ? QVariant(amountText(v.toDouble())) : v;
    }
    case Qt::EditRole: { // the stored value, for exports
        const int f = m_fieldIndex[index.column()];
        return f < 0 ? QVariant() : m_rows.cell(index.row(), f);
    }
    case Qt::TextAlignmentRole:
        // An explicit alignment wins; otherwise numbers go right and vertically centred, and other
        // columns take the view's default.
        if (c.alignment)
            return int(c.alignment);
        return c.number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole: {
        const int f = m_fieldIndex[index.column()];
        // Only the column set by setRedWhenNegative gets a colour; others return nothing, keeping
        // the view's default.
        if (index.column() != m_red || f < 0)
            return {};
        // Rounding comes before the sign test: -0.4 rounds to zero and stays black, while -0.6
        // rounds to -1 and turns red.
        return QBrush(std::round(m_rows.cell(index.row(), f).toDouble()) < 0 ? Qt::red : Qt::black);
    }
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].title;
    if (orientation == Qt::Horizontal && role == kValueKindRole && section >= 0 && section < m_columns.size())
        return int(kind(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace th
