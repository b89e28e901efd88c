#pragma once
// Goods-bill kinds, states and the sign rules that every stock, debt and profit
// figure rests on.
#include <QString>

namespace th::goods {

inline const QString kKindSale = QStringLiteral("销售出货单");       // CH, goods out
inline const QString kKindSaleReturn = QStringLiteral("销售退货单"); // CT, goods in
inline const QString kKindBuy = QStringLiteral("采购进货单");        // JH, goods in
inline const QString kKindBuyReturn = QStringLiteral("采购退货单");  // JT, goods out

inline const QString kStateOpen = QStringLiteral("未结算");
inline const QString kStateSettled = QStringLiteral("已结算");

inline const QString kModeNew = QStringLiteral("新增");
inline const QString kModeEdit = QStringLiteral("修改");

// Only the two stock-out kinds count as such; any other text is a stock-in kind.
inline bool isStockOut(const QString &kind)
{
    return kind == kKindSale || kind == kKindBuyReturn;
}
// Sign of BillSum and BillMoney: +1 for stock-out kinds, -1 otherwise.
inline int kindSign(const QString &kind)
{
    return isStockOut(kind) ? 1 : -1;
}
// Sign of StoreNumber: goods leaving stock are negative.
inline int quantitySign(const QString &kind)
{
    return isStockOut(kind) ? -1 : 1;
}
// Bill number prefix by kind.
inline QString kindPrefix(const QString &kind)
{
    if (kind == kKindSale)
        return QStringLiteral("CH");
    if (kind == kKindSaleReturn)
        return QStringLiteral("CT");
    if (kind == kKindBuy)
        return QStringLiteral("JH");
    if (kind == kKindBuyReturn)
        return QStringLiteral("JT");
    return {};
}
// Money kind of a deposit on a bill of that kind.
inline QString depositMoneyKind(const QString &kind)
{
    return isStockOut(kind) ? QStringLiteral("财务收入单") : QStringLiteral("财务支出单");
}

} // namespace th::goods
