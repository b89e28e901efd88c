#pragma once
// A read-only table model over a report's row set for the goods-bill grids:
// chosen columns with their titles, texts centred, numbers in the amount
// format, per-column text colours and red negative quantities.
#include "core/common/rowset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

class QTableView;

namespace th {

class BillGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        QColor color = {};            // text colour; default when invalid
        bool redWhenNegative = false; // red when the value rounds to a whole number below 0
    };

    explicit BillGridModel(QObject *parent = nullptr);

    // Replaces columns and rows in one reset.
    void reset(const QVector<Column> &columns, RowSet rows);
    const RowSet &rows() const { return m_rows; }
    const QVector<Column> &columns() const { return m_columns; }
    // The row set's value under a field for a grid row.
    QVariant value(int row, const QString &field) const;
    // The text a cell shows.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Column> m_columns;
    QVector<int> m_source; // row-set column of each grid column
    RowSet m_rows;
};

// A click on a column title widens the column to the widest text painted in it
// so far (measured in the grid's font, plus 20 pixels), when it is narrower.
// Nothing is saved by this.
void installTitleAutoWidth(QTableView *view, BillGridModel *model);

} // namespace th
