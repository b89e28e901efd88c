/*
 * Turns partner report requests into previewed report jobs. The *Job functions query through the
 * core statement functions and hand the result to the catalogue printers, returning an empty job
 * when the outcome failed. They take an AppContext so they can run on a worker with its own
 * Database. The three period reports go through runPeriodReport, which asks the period, checks it,
 * builds the job through runOnWorker and passes the result to show(). The partner list is built on
 * the calling thread with no period and no progress.
 */
#include "ui/statements/statementactions.h"

#include "report/catalogue/partnerreports.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/tformdatechose.h"

namespace th::statements {

namespace {

// Runs on the report worker: `ctx` carries the worker's own connection; the
// process state is only read.
using PeriodWork = std::function<report::Job(AppContext &ctx, const QDate &start, const QDate &end,
                                             Outcome &outcome, const ProgressFn &progress)>;

// Decides what the user sees: a failed outcome is reported, an empty template path shows nothing,
// and a preview that fails shows its message as an error.
void show(AppContext &ctx, QWidget *parent, const report::Job &job, const Outcome &outcome)
{
    // Checked before the template path, so a failure is reported even though its job is empty.
    if (!outcome) {
        ctx.prompt.failure(outcome);
        return;
    }
    // An empty template path also covers a summary that finds no partner, which ends here without
    // any message.
    if (job.templatePath.isEmpty())
        return;
    const Outcome shown = report::run(job, report::Output::Preview, {}, parent);
    if (!shown)
        ctx.prompt.error(shown.message);
}

// Asks the period, refuses a reversed one, builds the job on the report worker
// under the progress window and shows it.
void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodWork &work)
{
    TFormDateChose dates(parent);
    // Without a remembered period the dialog proposes the month of the session's working date.
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    // A refused period only warns, and no worker starts.
    const Outcome period = checkPeriod(dates.startDate(), dates.endDate());
    if (!period) {
        ctx.prompt.warn(period.message);
        return;
    }
    // Copied into locals that the worker lambda captures by reference.
    const QDate start = dates.startDate();
    const QDate end = dates.endDate();
    Outcome o;
    const std::optional<report::Job> job = runOnWorker(
        ctx.db, parent,
        [&](Database &db, const ProgressFn &p, Outcome &out) {
            // The worker gets its own connection but shares the session and prompt, which it only
            // reads.
            AppContext worker{db, ctx.session, ctx.prompt};
            return work(worker, start, end, out, p);
        },
        o);
    // A cancelled run ends silently; otherwise a missing job becomes an empty Job, so show()
    // reports the outcome or does nothing.
    if (!wasCancelled(o))
        show(ctx, parent, job.value_or(report::Job{}), o);
}

} // namespace

report::Job statementJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                         const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    // The report is built first, and a failed outcome stops before any print job is made.
    PartnerReport r = statement(ctx.db, name, partnerType, start, end, outcome, progress);
    if (!outcome)
        return {};
    return catalogue::statementPrint(ctx.session, std::move(r), partnerType, start, end);
}

report::Job billDetailJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                          const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    // The detail query takes no partner type; only the printer uses it.
    PartnerReport r = billDetail(ctx.db, name, start, end, outcome, progress);
    if (!outcome)
        return {};
    return catalogue::billDetailPrint(ctx.session, std::move(r), partnerType, start, end);
}

report::Job summaryJob(AppContext &ctx, const SummaryRequest &request, Outcome &outcome,
                       const ProgressFn &progress)
{
    // The session's customer filter limits which partners the summary covers.
    RowSet rows = summary(ctx.db, ctx.session.customerFilter, request, outcome, progress);
    if (!outcome)
        return {};
    return catalogue::summaryPrint(ctx.session, request, std::move(rows));
}

report::Job partnerListJob(AppContext &ctx, int partnerType, int sortField, int sortDirection,
                           Outcome &outcome)
{
    RowSet rows =
        partnerList(ctx.db, ctx.session.customerFilter, partnerType, sortField, sortDirection, outcome);
    if (!outcome)
        return {};
    return catalogue::partnerListPrint(ctx.session, partnerType, std::move(rows));
}

void printStatement(AppContext &ctx, QWidget *parent, const QString &name, int partnerType)
{
    // The lambda holds `name` and `partnerType` by reference; runPeriodReport has the job's result
    // before it returns, so both are still alive when it runs.
    runPeriodReport(
        ctx, parent,
        [&](AppContext &worker, const QDate &start, const QDate &end, Outcome &o, const ProgressFn &p) {
            return statementJob(worker, name, partnerType, start, end, o, p);
        });
}

void printBillDetail(AppContext &ctx, QWidget *parent, const QString &name, int partnerType)
{
    runPeriodReport(
        ctx, parent,
        [&](AppContext &worker, const QDate &start, const QDate &end, Outcome &o, const ProgressFn &p) {
            return billDetailJob(worker, name, partnerType, start, end, o, p);
        });
}

void printSummary(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection)
{
    runPeriodReport(
        ctx, parent,
        [&](AppContext &worker, const QDate &start, const QDate &end, Outcome &o, const ProgressFn &p) {
            // The request joins the period chosen in the dialog with the sort order of the partner
            // page.
            SummaryRequest request;
            request.start = start;
            request.end = end;
            request.partnerType = partnerType;
            request.sortField = sortField;
            request.sortDirection = sortDirection;
            return summaryJob(worker, request, o, p);
        });
}

void printPartnerList(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection)
{
    // Built on the calling thread with no progress window and no period to ask.
    Outcome o;
    const report::Job job = partnerListJob(ctx, partnerType, sortField, sortDirection, o);
    show(ctx, parent, job, o);
}

} // namespace th::statements
