#pragma once
// A partner's special prices: one per product, the agreed selling price of a
// customer or buying price of a supplier, which the bill line editor proposes.
#include "core/common/numbers.h"
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/products/productsearch.h"

#include <QList>
#include <optional>

namespace th::partners {

inline const QString kMsgPriceBad = QStringLiteral("金额格式有误");
inline const QString kMsgChooseProduct = QStringLiteral("请先选中需要增加报价的记录");
inline const QString kMsgAskDeletePrice = QStringLiteral("确实要删除该记录吗？");
inline const QString kMsgAskClearPrices = QStringLiteral("您确实要清空当前所有的报价记录吗？");
inline const QString kTitleClear = QStringLiteral("清空警告");
inline const QString kMsgNothingToExport = QStringLiteral("没有可以导出的记录");

// A typed price: digits with at most one point (full-width ones too). Empty
// text, a minus sign, letters or "1.2.3" give nullopt ("金额格式有误"); more
// than 15 digits give nullopt with `fault` NumberFault::TooLarge ("数值太大…").
std::optional<double> parsePrice(const QString &text, NumberFault *fault = nullptr);

// The partner's prices narrowed by the four product texts, by product: PriceIndex,
// ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, ProductUnit, PriceValue.
RowSet priceList(Database &db, qint64 partnerIndex, const products::ProductSearch &filter, Outcome &outcome);
// The products to choose from with their list price as ProductPrice: the selling
// price for a customer (partnerType 1), the buying price for a supplier (0).
RowSet priceChoices(Database &db, int partnerType, const products::ProductSearch &filter, Outcome &outcome);

// Sets the partner's price of a product: changes the row it has (dropping any
// second row of the same pair), else adds one.
Outcome setPrice(Database &db, qint64 partnerIndex, qint64 productIndex, double value);
// Changes one price row; a row that is gone changes nothing.
Outcome changePrice(Database &db, qint64 priceIndex, double value);
Outcome removePrice(Database &db, qint64 priceIndex);
// Deletes the given price rows (the lines listed) in one transaction.
Outcome clearPrices(Database &db, const QList<qint64> &priceIndexes);

} // namespace th::partners
