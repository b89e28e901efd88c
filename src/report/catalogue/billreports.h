#pragma once
// The bill lists and the month report of the catalogue ("货品单据报表",
// "财务单据报表", "财务月结") and their printed forms, which the report pages
// print through as well.
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "bills", "money" and "month".
QList<ReportEntry> billReports();

// "货品单据报表" over the listed bills; the cost and profit columns when the
// rows have them. Portrait or landscape as the settings say.
// The title names the cost method when the cost columns are there.
report::Job billListPrint(const Session &session, bool withProfit, const RowSet &rows,
                          costing::CostMethod cost = costing::CostMethod::Reference);
// "财务单据报表" over the listed money bills.
report::Job moneyListPrint(const Session &session, const RowSet &rows);
// "财务月结" over its rows (core monthReport); no template when there is no row
// (no account).
report::Job monthPrint(const Session &session, const QDate &start, const QDate &end, const RowSet &rows);

} // namespace th::catalogue
