#include "ui/statements/statementactions.h"

#include "ui/shared/reportrunner.h"
#include "ui/shared/tformdatechose.h"

namespace th::statements {

namespace {

// The rows of a period report, built on the report worker's own connection.
using PeriodRows = std::function<RowSet(Database &db, const QDate &start, const QDate &end,
                                        const ProgressFn &progress, Outcome &outcome)>;
// The report job over the finished rows.
using PeriodJob = std::function<report::Job(const QDate &start, const QDate &end, RowSet &&rows)>;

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
report::Job partnerJob(const AppContext &ctx, PartnerReport &&r, bool detail, const QDate &start,
                       const QDate &end, int partnerType)
{
    report::Job job;
    job.templatePath =
        templatePath(ctx, detail ? QStringLiteral("CustomerSale2.frf") : QStringLiteral("CustomerSale.frf"));
    job.title = detail ? billDetailTitle(partnerType) : statementTitle(partnerType);
    job.dataSets << report::DataSet{detail ? QStringLiteral("PrintReport2") : QStringLiteral("PrintReport"),
                                    std::move(r.rows)}
                 << report::DataSet{QStringLiteral("Customer"), std::move(r.partner)}
                 << report::DataSet{QStringLiteral("PrintList"),
                                    printList(periodText(start, end), job.title)};
    job.variables.insert(QStringLiteral("CustomerListType"), partnerListType(partnerType));
    return job;
}

report::Job summaryJob(const AppContext &ctx, const SummaryRequest &request, RowSet &&rows)
{
    if (rows.isEmpty())
        return {};
    report::Job job;
    const bool customers = request.partnerType == 1;
    job.templatePath = templatePath(ctx, customers ? QStringLiteral("CustomerMonth.frf")
                                                   : QStringLiteral("SupplierMonth.frf"));
    job.title = QStringLiteral("统计报表");
    job.dataSets << report::DataSet{QStringLiteral("PrintReport"), std::move(rows)}
                 << report::DataSet{QStringLiteral("PrintList"),
                                    printList(periodText(request.start, request.end))};
    job.variables.insert(QStringLiteral("CustomerListType"), partnerListType(request.partnerType));
    return job;
}

void show(AppContext &ctx, QWidget *parent, const report::Job &job)
{
    if (job.templatePath.isEmpty())
        return;
    const Outcome shown = report::run(job, report::Output::Preview, {}, parent);
    if (!shown)
        ctx.prompt.error(shown.message);
}

// Asks the period, refuses a reversed one, builds the rows on the report worker
// (progress with "取消") and previews the job made of them.
void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodRows &rows, const PeriodJob &job)
{
    TFormDateChose dates(parent);
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    const QDate start = dates.startDate();
    const QDate end = dates.endDate();
    const Outcome period = checkPeriod(start, end);
    if (!period) {
        ctx.prompt.warn(period.message);
        return;
    }
    Outcome o;
    std::optional<RowSet> built = runReport(
        ctx.db, parent,
        [&](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return rows(db, start, end, progress, outcome);
        },
        o);
    if (!built) {
        if (!wasCancelled(o))
            ctx.prompt.error(o.message);
        return;
    }
    show(ctx, parent, job(start, end, std::move(*built)));
}

// The statement (detail false) or bill detail of one partner through the worker;
// the partner's row comes back beside the lines.
void runPartnerReport(AppContext &ctx, QWidget *parent, const QString &name, int partnerType, bool detail)
{
    RowSet partner;
    runPeriodReport(
        ctx, parent,
        [&](Database &db, const QDate &start, const QDate &end, const ProgressFn &progress,
            Outcome &outcome) {
            PartnerReport r = detail ? billDetail(db, name, start, end, outcome, progress)
                                     : statement(db, name, partnerType, start, end, outcome, progress);
            partner = std::move(r.partner);
            return std::move(r.rows);
        },
        [&](const QDate &start, const QDate &end, RowSet &&rows) {
            return partnerJob(ctx, PartnerReport{std::move(partner), std::move(rows)}, detail, start, end,
                              partnerType);
        });
}

} // namespace

report::Job statementJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                         const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r = statement(ctx.db, name, partnerType, start, end, outcome, progress);
    return outcome ? partnerJob(ctx, std::move(r), false, start, end, partnerType) : report::Job{};
}

report::Job billDetailJob(AppContext &ctx, const QString &name, int partnerType, const QDate &start,
                          const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r = billDetail(ctx.db, name, start, end, outcome, progress);
    return outcome ? partnerJob(ctx, std::move(r), true, start, end, partnerType) : report::Job{};
}

report::Job summaryJob(AppContext &ctx, const SummaryRequest &request, Outcome &outcome,
                       const ProgressFn &progress)
{
    RowSet rows = summary(ctx.db, ctx.session.customerFilter, request, outcome, progress);
    return outcome ? summaryJob(ctx, request, std::move(rows)) : report::Job{};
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
    runPartnerReport(ctx, parent, name, partnerType, false);
}

void printBillDetail(AppContext &ctx, QWidget *parent, const QString &name, int partnerType)
{
    runPartnerReport(ctx, parent, name, partnerType, true);
}

void printSummary(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection)
{
    SummaryRequest request;
    request.partnerType = partnerType;
    request.sortField = sortField;
    request.sortDirection = sortDirection;
    // The worker reads its own copy of the partner search in force.
    const OwnerFilter filter = ctx.session.customerFilter;
    runPeriodReport(
        ctx, parent,
        [&](Database &db, const QDate &start, const QDate &end, const ProgressFn &progress,
            Outcome &outcome) {
            SummaryRequest r = request;
            r.start = start;
            r.end = end;
            return summary(db, filter, r, outcome, progress);
        },
        [&](const QDate &start, const QDate &end, RowSet &&rows) {
            request.start = start;
            request.end = end;
            return summaryJob(ctx, request, std::move(rows));
        });
}

void printPartnerList(AppContext &ctx, QWidget *parent, int partnerType, int sortField, int sortDirection)
{
    Outcome o;
    const report::Job job = partnerListJob(ctx, partnerType, sortField, sortDirection, o);
    if (!o)
        ctx.prompt.error(o.message);
    else
        show(ctx, parent, job);
}

} // namespace th::statements
