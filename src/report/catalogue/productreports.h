#pragma once
// The product lists and the period stock reports of the catalogue, and their
// printed forms for the windows that show the same rows.
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "stock" and "warning".
QList<ReportEntry> productReports();
// "inout" and "profit".
QList<ReportEntry> periodStockReports();

// "商品信息" over the stock list's rows, in the list's order.
// The title names the cost method of the value column.
report::Job stockListJob(const Session &session, const RowSet &rows,
                         costing::CostMethod cost = costing::CostMethod::Reference);
// "库存报警" over the warning list's rows.
report::Job stockWarningJob(const Session &session, const RowSet &rows);
// "进出汇总" (or "销售利润" with `profit`) of the period over its rows.
// "销售利润" names its cost method in the title and the variable "CostMethod".
report::Job stockPeriodJob(const Session &session, const QDate &start, const QDate &end, bool profit,
                           const RowSet &rows, costing::CostMethod cost = costing::CostMethod::Reference);

} // namespace th::catalogue
