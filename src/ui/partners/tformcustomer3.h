#pragma once
// TFormCustomer3: "<partner> -- 产品报价单制作" — one partner's special prices:
// add, change, delete, clear, refresh, export and print.
#include "core/partners/partnerservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <functional>
#include <optional>

class QTableView;

namespace th {

class ProductFilterBoxes;
class RowSetModel;

class TFormCustomer3 : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer3(AppContext &ctx, QWidget *parent = nullptr);

    qint64 priceCustomerIndex = 0;

    // Reads the partner, fills and empties the filter boxes, lists the prices.
    // False when the partner cannot be read or is gone (the window stays empty).
    bool prepare();
    // Reruns the list with the filter texts as they are now.
    void refresh();
    void addPrice();
    void changePrice();
    void deletePrice();
    void clearPrices();
    void exportList();
    void print();

    QTableView *grid() const { return m_grid; }
    ProductFilterBoxes *filters() const { return m_filters; }
    RowSetModel *model() const { return m_model; }

    // The product chooser that "添加报价" shows; tests replace it. It returns
    // false on cancel, else the product and price.
    std::function<bool(qint64 &product, double &price)> chooseProduct;

private:
    bool defaultChooser(qint64 &product, double &price);

    AppContext &m_ctx;
    std::optional<partners::Partner> m_partner;
    ProductFilterBoxes *m_filters;
    RowSetModel *m_model;
    QTableView *m_grid;
};

} // namespace th
