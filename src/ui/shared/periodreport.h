#pragma once
// The run of a period report: the date-range window (its cancel ends the run),
// the rows built on a worker with the progress window and "取消", then the
// report's job to the preview. Failures are shown through the prompt; a cancel
// or a job without template shows nothing.
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

#include <QDate>
#include <functional>

class QWidget;

namespace th {

// Runs on the worker with its own connection: capture values, not windows.
using PeriodRowsFn = std::function<RowSet(Database &db, const QDate &start, const QDate &end,
                                          const ProgressFn &progress, Outcome &outcome)>;
// Runs on the interface thread with the finished rows.
using PeriodJobFn = std::function<report::Job(const QDate &start, const QDate &end, const RowSet &rows)>;

void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodRowsFn &rows, const PeriodJobFn &job);

} // namespace th
