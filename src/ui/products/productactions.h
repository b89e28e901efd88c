#pragma once
// Entry points of the product windows for other windows to call.
#include "core/stockreports/stockreports.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::products {

// Opens the product editor for a new product; true when one was saved.
bool newProduct(AppContext &ctx, QWidget *parent);
// Opens the product editor on a stored product; true when it changed.
bool editProduct(AppContext &ctx, qint64 productIndex, QWidget *parent);

// "货品搜索": the search window; true on OK (the remembered texts changed).
bool searchProducts(AppContext &ctx, QWidget *parent);
// "进出汇总" (profit false) or "销售利润" (profit true) over a chosen period, in the
// store page's order, to the report preview.
void runStockReport(AppContext &ctx, QWidget *parent, bool profit, int sortField, int sortDirection);
// The report job of "进出汇总" or "销售利润" for a period, without windows. An empty
// data set (no product matches) leaves the job's template path empty.
report::Job stockReportJob(AppContext &ctx, const stockreports::ReportRequest &request, bool profit,
                           Outcome &outcome);
// The same job over rows the report has already gathered.
report::Job stockReportJob(AppContext &ctx, const stockreports::ReportRequest &request, bool profit,
                           const RowSet &rows);

} // namespace th::products
