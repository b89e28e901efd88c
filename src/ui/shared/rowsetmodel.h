#pragma once
// A read-only table model over a row set, for grids that can hold thousands of
// rows: the view reads the cells it paints, and a new row set replaces the old
// one in a single reset (linear in the rows, whether or not a view is attached).
// A column may be drawn red where its value is negative.
#include "core/common/rowset.h"
#include "core/common/valuekind.h"

#include <QAbstractTableModel>

namespace th {

struct GridColumn {
    QString field;
    QString title;
    bool number = false;          // shown as amount text, right-aligned unless `alignment` says otherwise
    Qt::Alignment alignment = {}; // empty: the view's default (numbers right)
    ValueKind kind = ValueKind::Unknown; // unknown: by the field's name, else amounts for `number`
};

// Asked of a column title (horizontal header): the ValueKind, as int, of the
// column's values. Exports go by it; models that do not answer are guessed at.
inline constexpr int kValueKindRole = Qt::UserRole + 0x701;

class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = GridColumn;

    explicit RowSetModel(QObject *parent = nullptr);
    explicit RowSetModel(QList<GridColumn> columns, QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    // Takes the rows (moved in when the caller no longer needs them).
    void setRows(RowSet rows);
    void setRows(RowSet rows, const QList<GridColumn> &columns);
    const RowSet &rows() const { return m_rows; }
    // The raw value of a field (shown or not) of a row.
    QVariant value(int row, const QString &field) const;
    // The column drawn red where its value rounds to a negative whole number; -1 for none.
    void setRedWhenNegative(int column) { m_red = column; }

    // The kind of a column's values (see GridColumn::kind).
    ValueKind kind(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void mapColumns();

    QList<GridColumn> m_columns;
    QVector<int> m_fieldIndex; // per column, the row set's column (or -1)
    RowSet m_rows;
    int m_red = -1;
};

} // namespace th
