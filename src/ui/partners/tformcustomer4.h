#pragma once
// TFormCustomer4: "货品报价管理" — picks a product and asks its special price.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QTableView;

namespace th {

class ProductFilterBoxes;
class RowSetModel;

class TFormCustomer4 : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer4(AppContext &ctx, QWidget *parent = nullptr);

    int partnerType = 1; // whose list price: 1 selling (customer), 0 buying (supplier)
    // Outputs after OK.
    qint64 chosenProductIndex = 0;
    double chosenPrice = 0;

    // Fills the filter boxes and lists the products with the side's list price.
    void prepare();
    // Reruns the list with the filter texts.
    void refresh();
    // "添加": asks the price of the chosen product; closes with OK on a good one.
    void add();

    QTableView *grid() const { return m_grid; }
    ProductFilterBoxes *filters() const { return m_filters; }

private:
    AppContext &m_ctx;
    ProductFilterBoxes *m_filters;
    RowSetModel *m_model;
    QTableView *m_grid;
};

} // namespace th
