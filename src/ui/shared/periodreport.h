#pragma once
// The run of a period report: the date-range window (its cancel ends the run),
// the progress window while the report's job is built, then the preview. Any
// failure is shown through the prompt; a job without template shows nothing.
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

#include <QDate>
#include <functional>

class QWidget;

namespace th {

using PeriodJobBuilder = std::function<report::Job(const QDate &start, const QDate &end, Outcome &outcome,
                                                   const std::function<void(int)> &progress)>;

void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodJobBuilder &build);

} // namespace th
