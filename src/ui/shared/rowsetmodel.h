#pragma once
// A read-only table model over a row set: chosen columns with their titles,
// numbers as amount text, cells centred; a column may be drawn red where its
// value rounds to a negative whole number. Filling is one reset, linear in rows.
#include "core/common/rowset.h"

#include <QAbstractTableModel>

namespace th {

class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        bool number = false;
    };

    RowSetModel(QList<Column> columns, QObject *parent = nullptr);

    void setRows(RowSet rows);
    const RowSet &rows() const { return m_rows; }
    // The column drawn red where its value rounds below zero; -1 for none.
    void setRedWhenNegative(int column) { m_red = column; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The stored value behind a cell (not its text).
    QVariant value(int row, int column) const;

private:
    QList<Column> m_columns;
    QVector<int> m_index; // row set column of each model column
    RowSet m_rows;
    int m_red = -1;
};

} // namespace th
