#pragma once
// Entry points of the account windows and the month report for the account
// card page.
#include "core/common/rowset.h"
#include "core/money/moneycriteria.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

#include <optional>

class QWidget;

namespace th::money {

// "新增帐户": true when an account was added.
bool newAccount(AppContext &ctx, QWidget *parent);

// An account card click: the account window. `changed` tells whether data was
// written; the result holds the criteria when the user asked for its money bills.
std::optional<MoneyCriteria> openAccount(AppContext &ctx, qint64 accountIndex, QWidget *parent,
                                         bool &changed);

// "帐户搜索": true on OK (the account filter changed).
bool searchAccounts(AppContext &ctx, QWidget *parent);

// "财务月结": period, progress with "取消", the report to the preview.
void runMonthReport(AppContext &ctx, QWidget *parent);
// The month report's job over its rows (core monthReport); no template when
// there is no row (no account).
report::Job monthReportJob(const AppContext &ctx, const QDate &start, const QDate &end, const RowSet &rows);

} // namespace th::money
