#pragma once
// The partner reports for other windows to call: the statement and bill detail
// of one partner (partner window, "数据统计"), the summary "统计报表" and the
// partner lists (customer and supplier card pages).
#include "core/statements/statements.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::statements {

// "销售概况统计" / "采购概况统计": asks the period, then previews the statement of
// the partner named `name` (partner type 1 customer, 0 supplier).
void printStatement(AppContext &ctx, QWidget *parent, const QString &name, int partnerType);
// "货品销售明细" / "货品采购明细": asks the period, then previews the bill detail.
void printBillDetail(AppContext &ctx, QWidget *parent, const QString &name, int partnerType);
// "统计报表" over the partners of one side (1 customers, 0 suppliers) that the
// partner search lets through, in the partner page's order.
void printSummary(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection);
// "客户列表" / "供应商列表" of one side, in the partner page's order.
void printPartnerList(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection);

// The report jobs behind them, without windows. On a failed outcome, or when
// the summary finds no partner, the job's template path is empty.
report::Job statementJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                         const QDate &end, Outcome &outcome, const ProgressFn &progress = {});
report::Job billDetailJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                          const QDate &end, Outcome &outcome, const ProgressFn &progress = {});
report::Job summaryJob(AppContext &ctx, const SummaryRequest &request, Outcome &outcome,
                       const ProgressFn &progress = {});
report::Job partnerListJob(AppContext &ctx, int partnerType, int sortField, int sortDirection,
                           Outcome &outcome);

} // namespace th::statements
