#pragma once
// A sale to 客户甲 by 张伟 on 2025-03-07 and its lines, as the bill window hands
// them to the goods-bill service.
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"

namespace th::testing {

inline goods::LineInput lineOf(const QString &serial, const QString &qty, const QString &price)
{
    goods::LineInput l;
    l.serial = serial;
    l.name = QStringLiteral("货品") + serial;
    l.quantity = qty;
    l.price = price;
    l.amount = goods::GoodsBillService::lineAmount(qty, price);
    return l;
}

inline goods::BillHeader saleHeader(const QString &serial = QStringLiteral("CH25030701"))
{
    goods::BillHeader h;
    h.kind = goods::kKindSale;
    h.date = QDate(2025, 3, 7);
    h.partner = QStringLiteral("客户甲");
    h.serial = serial;
    h.salesman = QStringLiteral("张伟");
    return h;
}

} // namespace th::testing
