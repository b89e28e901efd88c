#pragma once
// A read-only table model over a row set: chosen columns with their titles,
// cells centred, numbers as amount text. Replacing the rows resets the model once.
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QVector<int> m_source; // row-set column of each shown column
    RowSet m_rows;
};

} // namespace th
