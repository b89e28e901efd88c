#pragma once
// The printed reports about partners: the period statement and the bill detail
// of one customer or supplier, the summary "统计报表" over all partners of one
// side, and the partner list. Every figure reads as a positive amount owed to
// the business (customers) or by it (suppliers). Rows are plain texts in
// columns ReportGrid1.. ReportGridN, handed straight to the report templates.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>

namespace th::statements {

// Refusal of a period whose end lies before its start.
inline const QString kMsgPeriodReversed = QStringLiteral("结束日期不能早于开始日期，请重新选择日期范围");
// The partner of a statement no longer exists.
inline const QString kMsgPartnerGone = QStringLiteral("该客户记录已被删除");
// The partner list could not be read.
inline const QString kMsgListFailed = QStringLiteral("生成客户/供应商列表出错");

// Success, or kMsgPeriodReversed when `end` is before `start` (both days are included).
Outcome checkPeriod(const QDate &start, const QDate &end);
// The answer to the templates' variable "CustomerListType": "客户" (1) or "供应商" (0).
QString partnerListType(int partnerType);
// "销售概况统计" / "采购概况统计".
QString statementTitle(int partnerType);
// "销售单据明细" / "采购单据明细".
QString billDetailTitle(int partnerType);

// A statement or bill detail of one partner.
struct PartnerReport {
    RowSet partner; // the partner's Customer row (every column)
    RowSet rows;    // ReportGrid1..9 (statement) or ReportGrid1..12 (bill detail)
};

// The Customer row (every column) of the partner named `name`; kMsgPartnerGone
// when there is none.
RowSet partnerRecord(Database &db, const QString &name, Outcome &outcome);

// The period statement of the partner named `name` (1 customer, 0 supplier):
// goods delivered, goods returned, net goods, money, the debt of the period,
// before it and after it.
PartnerReport statement(Database &db, const QString &name, int partnerType, const QDate &start,
                        const QDate &end, Outcome &outcome, const ProgressFn &progress = {});
// Every line of every goods bill of the partner in the period, by kind then
// date, each bill closed by a subtotal row; bills without lines give no rows.
PartnerReport billDetail(Database &db, const QString &name, const QDate &start, const QDate &end,
                         Outcome &outcome, const ProgressFn &progress = {});

struct SummaryRequest {
    QDate start;
    QDate end;             // both days included
    int partnerType = 1;   // 1 customers, 0 suppliers
    int sortField = 0;     // partner page order: 0 record, 1 name, 2 region
    int sortDirection = 0; // 0 ascending, 1 descending
};

// "统计报表": one row per partner of the side that `filter` lets through, in the
// partner page's order: name, S, R, M, N = S − R − M, P, P + N (ReportGrid1..9,
// 8 and 9 blank), then the "总合计" row. No partner: an empty set, success.
RowSet summary(Database &db, const OwnerFilter &filter, const SummaryRequest &request, Outcome &outcome,
               const ProgressFn &progress = {});

// "客户列表" / "供应商列表": the Customer rows of the side that `filter` lets
// through, in the partner page's order.
RowSet partnerList(Database &db, const OwnerFilter &filter, int partnerType, int sortField, int sortDirection,
                   Outcome &outcome);

} // namespace th::statements
