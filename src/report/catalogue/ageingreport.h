#pragma once
// "帐龄分析" in the catalogue, and its printed form for the window that shows
// the same rows.
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "ageing".
QList<ReportEntry> ageingReports();

// The columns of the ageing list of one side (1 customers, 0 suppliers).
QList<ReportColumn> ageingColumns(int partnerType);
// "客户帐龄分析" / "供应商帐龄分析" on `day` over its rows (Frf/Ageing.frf).
report::Job ageingPrint(const Session &session, int partnerType, const QDate &day, const RowSet &rows);

} // namespace th::catalogue
