#pragma once
// A read-only table model over a row set: chosen columns with their titles,
// cells centred, numbers as amount text; a column may be drawn red where its
// value rounds to a negative whole number. Replacing the rows resets the model once.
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
    // The row's value of any column of the row set, shown or not.
    QVariant value(int row, const QString &field) const;
    // The shown column drawn red where its value rounds below zero; -1 for none.
    void setRedWhenNegative(int column) { m_red = column; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QVector<int> m_source; // row-set column of each shown column
    RowSet m_rows;
    int m_red = -1;
};

} // namespace th
