#pragma once
// What the windows, cards and prints call the partner of a side: the supplier
// on the purchase side, the customer everywhere else.
#include "core/goods/goodsbill.h"

#include <QString>

namespace th {

// "供应商" for partner type 0 (suppliers), else "客户".
inline QString partnerWord(int partnerType)
{
    return partnerType == int(goods::Side::Supplier) ? QStringLiteral("供应商") : QStringLiteral("客户");
}

// The partner word of a goods-bill kind: "供应商" for the purchase kinds.
inline QString partnerWordOfKind(const QString &kind)
{
    const goods::BillKind *k = goods::findKind(kind);
    return partnerWord(k ? int(k->side) : int(goods::Side::Customer));
}

} // namespace th
