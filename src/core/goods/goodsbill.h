#pragma once
// Goods-bill kinds, states and the sign rules that every stock, debt and profit
// figure rests on. The kinds are data: one table says for each kind its number
// prefix, how its lines move stock, which partner side it belongs to and which
// reports count it, and every report asks the table instead of naming kinds.
#include <QList>
#include <QString>
#include <QStringList>

namespace th::goods {

inline const QString kKindSale = QStringLiteral("销售出货单");       // CH, goods out
inline const QString kKindSaleReturn = QStringLiteral("销售退货单"); // CT, goods in
inline const QString kKindBuy = QStringLiteral("采购进货单");        // JH, goods in
inline const QString kKindBuyReturn = QStringLiteral("采购退货单");  // JT, goods out
// Stock adjustments: no partner, lines signed as counted or found.
inline const QString kKindCount = QStringLiteral("库存盘点单");    // PD, result of a count
inline const QString kKindWriteOff = QStringLiteral("报损报溢单"); // BS, single losses and finds

inline const QString kStateOpen = QStringLiteral("未结算");
inline const QString kStateSettled = QStringLiteral("已结算");

inline const QString kModeNew = QStringLiteral("新增");
inline const QString kModeEdit = QStringLiteral("修改");

// Partner side of a kind: the CustomerType of its partners, or none.
enum class Side { Supplier = 0, Customer = 1, None = -1 };

// How the moving-average cost treats a kind's lines.
enum class CostRule {
    // The line's amount is what the goods cost: goods in move the product's
    // average (a purchase).
    Purchase,
    // The quantity moves at the product's average of the moment, in or out
    // (sales and their returns, purchase returns, stock adjustments).
    AtAverage,
};

struct BillKind {
    QString kind;
    QString prefix;
    // +1 goods in, -1 goods out, 0 the line quantity carries its own sign.
    int stockSign;
    Side side;
    // A sale or sale return: "销售利润" and the bill profit count it.
    bool sale;
    CostRule cost;
};

// Every goods-bill kind, in the order of the reports' kind columns.
const QList<BillKind> &billKinds();
// The row of a kind; nullptr for a text that names none.
const BillKind *findKind(const QString &kind);

// Kinds of one partner side, in table order (the side's partner figures).
QStringList sideKinds(Side side);
// The kinds of the sales-profit report.
QStringList saleKinds();
// Kinds whose lines cost their own amount (purchases).
QStringList purchaseCostKinds();
// Kinds without a partner (stock adjustments).
QStringList adjustmentKinds();
bool isAdjustment(const QString &kind);

// Only the two stock-out kinds count as such; any other text is a stock-in kind.
bool isStockOut(const QString &kind);
// Sign of BillSum and BillMoney: +1 for stock-out kinds, -1 for the others. An
// adjustment's value follows its line's quantity (see lineValueSign).
int kindSign(const QString &kind);
// Sign of StoreNumber for a typed (unsigned) quantity: goods leaving stock are
// negative. An adjustment keeps the quantity's own sign (+1).
int quantitySign(const QString &kind);
// Sign a line's StoreSum takes in BillSum, given its stored StoreNumber: the
// kind's sign, or for an adjustment the sign of the quantity (a gain adds).
int lineValueSign(const QString &kind, double storeNumber);
// Bill number prefix by kind.
QString kindPrefix(const QString &kind);
// Money kind of a deposit on a bill of that kind.
QString depositMoneyKind(const QString &kind);

} // namespace th::goods
