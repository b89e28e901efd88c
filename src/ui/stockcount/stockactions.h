#pragma once
// Entry points of the stock adjustments for the stock page: the count window,
// a new write-off bill and the two adjustment reports.
#include "core/stockcount/adjustmentreports.h"
#include "core/stockcount/stockcount.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::stockcount {

// "库存盘点": the count window; true when stock changed (a count was posted).
bool runStockCount(AppContext &ctx, QWidget *parent);
// "报损报溢": the bill editor on a new "报损报溢单"; true when data changed.
bool newWriteOff(AppContext &ctx, QWidget *parent);
// "盘点报告" (writeOffs false) or "报损明细" over a chosen period, on the report
// worker, to the preview.
void runAdjustmentReport(AppContext &ctx, QWidget *parent, bool writeOffs);

// Report jobs, without windows: the count sheet (the book quantity left out for
// a blind count), the report of one finished count, and the period reports.
report::Job countSheetJob(AppContext &ctx, const CountInfo &count, const RowSet &lines, bool blind);
report::Job countResultJob(AppContext &ctx, const CountInfo &count, const RowSet &lines,
                           const QString &billSerial);
report::Job adjustmentReportJob(AppContext &ctx, bool writeOffs, const QDate &start, const QDate &end,
                                const RowSet &rows);

} // namespace th::stockcount
