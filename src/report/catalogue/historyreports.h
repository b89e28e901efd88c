#pragma once
// The change journal ("操作日志") in the catalogue, and its printed form for
// the window that shows the same rows.
#include "core/history/historyquery.h"
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "history".
QList<ReportEntry> historyReports();

// The columns of the journal list, for the window's grid and the command line.
QList<ReportColumn> historyColumns();

// "操作日志" over the journal list's rows.
report::Job historyJob(const Session &session, const QDate &from, const QDate &to, const RowSet &rows);

} // namespace th::catalogue
