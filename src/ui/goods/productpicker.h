#pragma once
// The filtered product list shared by the product chooser and batch entry:
// four filter boxes, a search button, the order box and the product grid with stock.
#include "ui/shared/appcontext.h"

#include <QWidget>

class QComboBox;
class QTableView;

namespace th {
class RowSetModel;
}

namespace th::goods {

class ProductPicker : public QWidget {
    Q_OBJECT
public:
    // `order` keeps the order box's choice between openings of the owning window.
    ProductPicker(AppContext &ctx, int *order, QWidget *parent = nullptr);

    // Opening: fills the filter boxes with their distinct values, empties them, searches.
    void refill();
    void search();

    QComboBox *serialBox() const { return m_boxes[0]; }
    QTableView *view() const { return m_view; }
    int rowCount() const;
    // The current row's product number and key; empty / 0 without a current row.
    QString currentSerial() const;
    qint64 currentProductIndex() const;
    // Cell text of a row by column name, for tests and callers.
    QString cell(int row, const QString &column) const;

signals:
    // Double click on a row.
    void activated(int row);

private:
    // Reads the products (and with `lists` the boxes' lists, the boxes then
    // emptied) off the interface thread and shows them.
    void load(bool lists);
    void showProducts(const RowSet &rows, int side);

    AppContext &m_ctx;
    int *m_order;
    QComboBox *m_boxes[4];
    QComboBox *m_orderBox;
    QTableView *m_view;
    RowSetModel *m_model;
    QStringList m_columns;
};

} // namespace th::goods
