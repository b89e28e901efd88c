#pragma once
// The two period reports of the store page: "进出汇总" (goods in and out per
// product and bill kind) and "销售利润" (sales profit per product). Each gives one
// row per product (in the store page's order, narrowed by the product search)
// and a total row, all values as text in columns ReportGrid1.. ReportGridN.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/products/productsearch.h"

#include <QDate>

namespace th::stockreports {

struct ReportRequest {
    QDate start;
    QDate end;             // both ends included
    int sortField = 0;     // store page order: 0 number, 1 class, 2 name
    int sortDirection = 0; // 0 ascending, 1 descending
    products::ProductSearch search;
    // "销售利润": cost at the reference purchase price or at the moving average.
    costing::CostMethod cost = costing::CostMethod::Reference;
};

// ReportGrid1..15; an empty row set with a successful outcome when no product matches.
// Progress moves 10, 50, 100; a cancel (false from `progress`) gives no rows and
// the outcome kMsgCancelled.
RowSet inOutReport(Database &db, const ReportRequest &request, Outcome &outcome,
                   const ProgressFn &progress = {});
// ReportGrid1..9. At the moving average, ReportGrid4 is the average unit cost of
// the quantity sold (C / Q), or the average at the period's end when none was.
RowSet salesProfitReport(Database &db, const ReportRequest &request, Outcome &outcome,
                         const ProgressFn &progress = {});

// "0.00" form of an average price (0.00 when the quantity is 0).
QString averageText(double amount, double quantity);

} // namespace th::stockreports
