#pragma once
// The table model of the goods-bill grids: the shared row-set model with
// every text centred, numbers in the amount format, per-column text colours and
// red negative quantities.
#include "ui/shared/rowsetmodel.h"

#include <QColor>
#include <QVector>

class QTableView;

namespace th {

class BillGridModel : public RowSetModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        QColor color = {};            // text colour; default when invalid
        bool redWhenNegative = false; // red when the value rounds to a whole number below 0
    };

    explicit BillGridModel(QObject *parent = nullptr);

    // Replaces columns and rows in one reset; numbers show in the amount format.
    void reset(const QVector<Column> &columns, RowSet rows);
    const QVector<Column> &columns() const { return m_columns; }
    // The text a cell shows.
    QString displayText(int row, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<Column> m_columns;
};

// A click on a column title widens the column to the widest text painted in it
// so far (measured in the grid's font, plus 20 pixels), when it is narrower.
// Nothing is saved by this.
void installTitleAutoWidth(QTableView *view, BillGridModel *model);

} // namespace th
