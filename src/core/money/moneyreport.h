#pragma once
// The money reports: the money-bill list of the "财务单据报表" page (criteria,
// module nature, owner filter, sort), the search dialog's typed inputs turned
// into criteria, the month report "财务月结" and every account's balance.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/money/moneycriteria.h"
#include "core/session/session.h"

#include <QDate>
#include <QStringList>

namespace th::money {

inline const QString kMsgNothingToExport = QStringLiteral("没有可以导出的记录");
inline const QString kMsgSelectRecord = QStringLiteral("请先选中需要查看的记录");
inline const QString kTotalLine = QStringLiteral("总合计");

// The 13 grid columns: field (also the settings key), title, default width.
struct ReportColumn {
    QString field;
    QString title;
    int width;
};
const QList<ReportColumn> &moneyReportColumns();

// Sort choices of "排序方式", in their order.
QStringList moneySortItems();

struct MoneyReportRequest {
    MoneyCriteria criteria;
    int sort = 0;        // item of moneySortItems()
    QString module;      // the finance module sees every nature
    int partnerType = 0; // the nature listed in the other modules
    OwnerFilter moneyFilter;
};

// Columns: MoneyIndex, MoneyCreateTime, MoneySerial, MoneyKind, AccountName, MoneyUser,
// MoneyIn, MoneyOut, MoneySum, MoneyReason, MoneyType, MoneyToken, MoneyRemark, MoneyPower.
// Every matching row, in the chosen order. A cancelled run fails with kMsgCancelled.
RowSet moneyReport(Database &db, const MoneyReportRequest &request, Outcome &outcome,
                   const ProgressFn &progress = {});

// The search dialog's inputs as typed and chosen.
struct MoneySearchInput {
    int kind = 0; // 0 "所有", 1 "财务收入单", 2 "财务支出单"
    bool useDates = false;
    QDate from;
    QDate to;
    bool useAmounts = false;
    QString amountFrom;
    QString amountTo;
    QString serial;
    QString partner;
    QStringList accounts; // chosen names; empty or holding "所有" means every account
    QString reason;       // "所有" or empty: any
    QString type;
    QString token;
    QString clerk;
    QString remark;
};
inline const QString kAll = QStringLiteral("所有");
inline const QString kFocusAmountFrom = QStringLiteral("EditAmountFrom");
inline const QString kFocusAmountTo = QStringLiteral("EditAmountTo");

// Checks the amount boxes (checked or not) and builds the criteria; a badly
// formed amount fails with "金额格式有误，请重新输入" and the box to focus.
Outcome buildCriteria(const MoneySearchInput &in, MoneyCriteria &criteria);

// "财务月结": one line per account the user may see (ReportGrid1 name, 2 opening,
// 3 money in, 4 money out, 5 net, 6 closing; 7-9 empty) and the "总合计" line.
// Progress 25, 50, 100. No account: no rows (not even the total).
RowSet monthReport(Database &db, const QDate &start, const QDate &end, const OwnerFilter &accountFilter,
                   const OwnerFilter &moneyFilter, Outcome &outcome, const ProgressFn &progress = {});
} // namespace th::money
