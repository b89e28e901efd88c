#pragma once
// Entry points of the goods-bill and money-bill windows for other windows.
// Each returns true when data changed, so the caller refreshes its pages.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::goods {

// "新增货品单据": kind chooser, then the bill editor on a new bill.
bool newGoodsBill(AppContext &ctx, QWidget *parent);
// The bill editor on a stored goods bill.
bool openGoodsBill(AppContext &ctx, qint64 billIndex, QWidget *parent);
// "新增财务单据": money chooser, then the money bill editor.
bool newMoneyBill(AppContext &ctx, QWidget *parent);
// The money bill editor on a stored money bill.
bool openMoneyBill(AppContext &ctx, qint64 moneyIndex, QWidget *parent);

} // namespace th::goods
