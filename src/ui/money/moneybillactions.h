#pragma once
// Entry points of the money-bill windows for other windows. Each returns true
// when data changed, so the caller refreshes its pages.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::money {

// "新增财务单据": money chooser, then the money bill editor.
bool newMoneyBill(AppContext &ctx, QWidget *parent);
// The money bill editor on a stored money bill.
bool openMoneyBill(AppContext &ctx, qint64 moneyIndex, QWidget *parent);

// A new receipt ("财务收入单") or payment ("财务支出单") from a partner's window
// (partnerIndex and partnerName, partner locked) or from an account window
// (accountName, account locked); zero / empty for none. True when it was saved.
bool newMoneyBillFor(AppContext &ctx, const QString &kind, qint64 partnerIndex, const QString &partnerName,
                     const QString &accountName, QWidget *parent);

} // namespace th::money
