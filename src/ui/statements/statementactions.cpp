#include "ui/statements/statementactions.h"

#include "core/common/dates.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/tformdatechose.h"

namespace th::statements {

namespace {

// Runs on the report worker: `ctx` carries the worker's own connection; the
// process state is only read.
using PeriodWork = std::function<report::Job(AppContext &ctx, const QDate &start, const QDate &end,
                                             Outcome &outcome, const ProgressFn &progress)>;

QString templatePath(const AppContext &ctx, const QString &file)
{
    return ctx.session.programFolder + QStringLiteral("Frf/") + file;
}

// ListIndex 1 the period, 2 the title.
RowSet printList(const QString &period, const QString &title = {})
{
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    list.rows = {{1, period}, {2, title}};
    return list;
}

// Statement and detail: the lines, the partner's row and the period with the title.
report::Job partnerJob(const AppContext &ctx, PartnerReport &&r, const QString &dataSet, const QString &file,
                       const QString &title, const QDate &start, const QDate &end, int partnerType)
{
    report::Job job;
    job.templatePath = templatePath(ctx, file);
    job.title = title;
    job.dataSets << report::DataSet{dataSet, std::move(r.rows)}
                 << report::DataSet{QStringLiteral("Customer"), std::move(r.partner)}
                 << report::DataSet{QStringLiteral("PrintList"), printList(shownPeriod(start, end), title)};
    job.variables.insert(QStringLiteral("CustomerListType"), partnerListType(partnerType));
    return job;
}

void show(AppContext &ctx, QWidget *parent, const report::Job &job, const Outcome &outcome)
{
    if (!outcome) {
        ctx.prompt.failure(outcome);
        return;
    }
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
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    const Outcome period = checkPeriod(dates.startDate(), dates.endDate());
    if (!period) {
        ctx.prompt.warn(period.message);
        return;
    }
    const QDate start = dates.startDate();
    const QDate end = dates.endDate();
    Outcome o;
    const std::optional<report::Job> job = runOnWorker(
        ctx.db, parent,
        [&](Database &db, const ProgressFn &p, Outcome &out) {
            AppContext worker{db, ctx.session, ctx.prompt};
            return work(worker, start, end, out, p);
        },
        o);
    if (!wasCancelled(o))
        show(ctx, parent, job.value_or(report::Job{}), o);
}

} // namespace

report::Job statementJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                         const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r = statement(ctx.db, name, partnerType, start, end, outcome, progress);
    if (!outcome)
        return {};
    return partnerJob(ctx, std::move(r), QStringLiteral("PrintReport"), QStringLiteral("CustomerSale.frf"),
                      statementTitle(partnerType), start, end, partnerType);
}

report::Job billDetailJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                          const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r = billDetail(ctx.db, name, start, end, outcome, progress);
    if (!outcome)
        return {};
    return partnerJob(ctx, std::move(r), QStringLiteral("PrintReport2"), QStringLiteral("CustomerSale2.frf"),
                      billDetailTitle(partnerType), start, end, partnerType);
}

report::Job summaryJob(AppContext &ctx, const SummaryRequest &request, Outcome &outcome,
                       const ProgressFn &progress)
{
    RowSet rows = summary(ctx.db, ctx.session.customerFilter, request, outcome, progress);
    if (!outcome || rows.isEmpty())
        return {};
    report::Job job;
    const bool customers = request.partnerType == 1;
    job.templatePath = templatePath(ctx, customers ? QStringLiteral("CustomerMonth.frf")
                                                   : QStringLiteral("SupplierMonth.frf"));
    job.title = QStringLiteral("统计报表");
    job.dataSets << report::DataSet{QStringLiteral("PrintReport"), std::move(rows)}
                 << report::DataSet{QStringLiteral("PrintList"),
                                    printList(shownPeriod(request.start, request.end))};
    job.variables.insert(QStringLiteral("CustomerListType"), partnerListType(request.partnerType));
    return job;
}

report::Job partnerListJob(AppContext &ctx, int partnerType, int sortField, int sortDirection,
                           Outcome &outcome)
{
    RowSet rows =
        partnerList(ctx.db, ctx.session.customerFilter, partnerType, sortField, sortDirection, outcome);
    if (!outcome)
        return {};
    report::Job job;
    job.templatePath = templatePath(ctx, QStringLiteral("CustomerList.frf"));
    job.title = partnerListType(partnerType) + QStringLiteral("列表");
    job.dataSets << report::DataSet{QStringLiteral("Customer"), std::move(rows)};
    job.variables.insert(QStringLiteral("CustomerListType"), partnerListType(partnerType));
    return job;
}

void printStatement(AppContext &ctx, QWidget *parent, const QString &name, int partnerType)
{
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
    Outcome o;
    const report::Job job = partnerListJob(ctx, partnerType, sortField, sortDirection, o);
    show(ctx, parent, job, o);
}

} // namespace th::statements
