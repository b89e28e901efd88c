#pragma once
// The reports of the stock adjustments in the catalogue: "盘点报告" (each count
// with its totals) and "报损明细" (the write-off lines), and their printed form
// for the stock page, which shows the same rows.
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "counts" and "writeoffs" (--kind narrows the write-offs to one reason).
QList<ReportEntry> adjustmentReports();

// "盘点报告" or "报损明细" of the period over its rows; an end not given prints as open.
report::Job adjustmentListJob(const Session &session, bool writeOffs, const QDate &from, const QDate &to,
                              const RowSet &rows);

} // namespace th::catalogue
