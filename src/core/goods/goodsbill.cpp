/*
 * Holds the goods-bill kinds in one table, built on first use, and answers every question about a
 * kind by scanning that table through findKind(). The sign helpers are derived from those answers,
 * so a text that names no kind counts as neither an adjustment nor a stock-out kind.
 */
#include "core/goods/goodsbill.h"

namespace th::goods {

const QList<BillKind> &billKinds()
{
    static const QList<BillKind> all = {
        {kKindBuy, QStringLiteral("JH"), +1, Side::Supplier, false, CostRule::Purchase},
        {kKindBuyReturn, QStringLiteral("JT"), -1, Side::Supplier, false, CostRule::AtAverage},
        {kKindSale, QStringLiteral("CH"), -1, Side::Customer, true, CostRule::AtAverage},
        {kKindSaleReturn, QStringLiteral("CT"), +1, Side::Customer, true, CostRule::AtAverage},
        {kKindCount, QStringLiteral("PD"), 0, Side::None, false, CostRule::AtAverage},
        {kKindWriteOff, QStringLiteral("BS"), 0, Side::None, false, CostRule::AtAverage},
    };
    return all;
}

const BillKind *findKind(const QString &kind)
{
    for (const BillKind &k : billKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

QStringList sideKinds(Side side)
{
    QStringList out;
    for (const BillKind &k : billKinds())
        if (k.side == side)
            out << k.kind;
    return out;
}

QStringList saleKinds()
{
    QStringList out;
    for (const BillKind &k : billKinds())
        if (k.sale)
            out << k.kind;
    return out;
}

QStringList purchaseCostKinds()
{
    QStringList out;
    for (const BillKind &k : billKinds())
        if (k.cost == CostRule::Purchase)
            out << k.kind;
    return out;
}

QStringList adjustmentKinds()
{
    return sideKinds(Side::None);
}

bool isAdjustment(const QString &kind)
{
    const BillKind *k = findKind(kind);
    return k && k->side == Side::None;
}

bool isStockOut(const QString &kind)
{
    const BillKind *k = findKind(kind);
    return k && k->stockSign < 0;
}

int kindSign(const QString &kind)
{
    // E.g. a sale gives +1 and a purchase -1; adjustments and unknown texts also get -1, which
    // lineValueSign() overrides for adjustments.
    return isStockOut(kind) ? 1 : -1;
}

int quantitySign(const QString &kind)
{
    // Checked before the stock-out test, so an adjustment's quantity keeps its own sign.
    if (isAdjustment(kind))
        return 1;
    return isStockOut(kind) ? -1 : 1;
}

int lineValueSign(const QString &kind, double storeNumber)
{
    // E.g. a write-off line with StoreNumber -2 gives -1, so the loss subtracts from the sum; a
    // zero quantity gives +1.
    if (isAdjustment(kind))
        return storeNumber < 0 ? -1 : 1;
    return kindSign(kind);
}

QString kindPrefix(const QString &kind)
{
    const BillKind *k = findKind(kind);
    return k ? k->prefix : QString();
}

QString depositMoneyKind(const QString &kind)
{
    // Sales and purchase returns get the first money kind; every other text, adjustments and
    // unknown ones included, gets the second.
    return isStockOut(kind) ? QStringLiteral("财务收入单") : QStringLiteral("财务支出单");
}

} // namespace th::goods
