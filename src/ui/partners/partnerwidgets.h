#pragma once
// Pieces shared by the partner windows: the partner picture and the four
// product filter boxes of the price windows.
#include "core/products/productsearch.h"
#include "ui/shared/appcontext.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

class QComboBox;
class QTableView;

namespace th {

class RowSetModel;

// "Res/Customer48.ico" for a customer (type 1), "Res/Supplier48.ico" for a supplier.
QPixmap partnerPicture(const AppContext &ctx, int partnerType);

// "编号：", "类别：", "名称：", "规格：" as editable boxes of the values in use.
class ProductFilterBoxes : public QWidget {
    Q_OBJECT
public:
    explicit ProductFilterBoxes(QWidget *parent = nullptr);
    // Fills the lists from the products and empties the texts.
    void reload(AppContext &ctx);
    products::ProductSearch search() const;
    QComboBox *box(int i) const { return m_boxes[i]; }

private:
    QComboBox *m_boxes[4];
};

// The read-only one-row-selection grid of the price windows over its model.
QTableView *makePriceGrid(QWidget *parent, RowSetModel *model, const QString &name);
// The six price columns; the last is the list price (ProductPrice) or the special price (PriceValue).
RowSetModel *makePriceModel(QObject *parent, bool listPrice);
// Asks "请输入货品的价格" under `caption` until a price is typed or the question is
// cancelled (nullopt); a refused text is said ("金额格式有误") and offered again.
std::optional<double> askPrice(AppContext &ctx, const QString &caption);
// The selected row, or -1.
int currentRow(const QTableView *grid);

} // namespace th
