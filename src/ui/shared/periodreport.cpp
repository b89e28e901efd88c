/*
 * Asks for a date range, builds the rows on a worker through runReport, then previews the job made
 * from them, showing failures through the prompt.
 */
#include "ui/shared/periodreport.h"

#include "ui/shared/reportrunner.h"
#include "ui/shared/tformdatechose.h"

namespace th {

void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodRowsFn &rowsFn, const PeriodJobFn &jobFn)
{
    TFormDateChose dates(parent);
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    const QDate start = dates.startDate();
    const QDate end = dates.endDate();
    Outcome o;
    const std::optional<RowSet> rows = runReport(
        ctx.db, parent,
        [rowsFn, start, end](Database &db, const ProgressFn &progress, Outcome &outcome) {
            // The dates and the rows function are captured by value, so the worker holds no
            // reference to this window's objects.
            return rowsFn(db, start, end, progress, outcome);
        },
        o);
    if (!rows) {
        // A cancel leaves kMsgCancelled in o; it is not a failure to show.
        if (!wasCancelled(o))
            ctx.prompt.failure(o);
        return;
    }
    const report::Job job = jobFn(start, end, *rows);
    if (job.templatePath.isEmpty())
        return;
    const Outcome shown = report::run(job, report::Output::Preview, {}, parent);
    if (!shown)
        ctx.prompt.failure(shown);
}

} // namespace th
