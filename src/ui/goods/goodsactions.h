#pragma once
// Entry points of the goods-bill windows for other windows.
// Each returns true when data changed, so the caller refreshes its pages.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::goods {

// "新增货品单据": kind chooser, then the bill editor on a new bill.
bool newGoodsBill(AppContext &ctx, QWidget *parent);
// The bill editor on a stored goods bill.
bool openGoodsBill(AppContext &ctx, qint64 billIndex, QWidget *parent);

// For a partner's own window: the bill editor on a new bill of `kind` for that
// partner, partner box locked. `saved` (when given) tells whether the bill was
// saved, after which the partner window closes. Returns true when data changed.
bool newGoodsBillForPartner(AppContext &ctx, const QString &kind, qint64 partnerIndex, QWidget *parent,
                            bool *saved = nullptr);

} // namespace th::goods
