#pragma once
// The partner and account reports of the catalogue (card figures, the summary
// "统计报表", one partner's statement) and the printed forms that the partner
// windows share with them.
#include "core/statements/statements.h"
#include "report/catalogue/reportcatalogue.h"

namespace th::catalogue {

// "partners" and "accounts".
QList<ReportEntry> cardReports();
// "summary" and "statement".
QList<ReportEntry> partnerReports();

// The statement ("PrintReport", CustomerSale.frf) or bill detail ("PrintReport2",
// CustomerSale2.frf) of one partner (partner type 1 customer, 0 supplier).
report::Job statementPrint(const Session &session, statements::PartnerReport report, int partnerType,
                           const QDate &start, const QDate &end);
report::Job billDetailPrint(const Session &session, statements::PartnerReport report, int partnerType,
                            const QDate &start, const QDate &end);
// "统计报表" over its rows; no template when there is no row (no partner).
report::Job summaryPrint(const Session &session, const statements::SummaryRequest &request, RowSet rows);
// "客户列表" / "供应商列表" over the Customer rows of one side.
report::Job partnerListPrint(const Session &session, int partnerType, RowSet rows);

} // namespace th::catalogue
