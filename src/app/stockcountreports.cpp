/*
 * Builds the rows, columns and print job of the command line's stock-count and write-off reports.
 * Both public functions call one helper that differs only by the writeOffs flag. The helper fills
 * `out` and returns the Outcome that the report query left behind.
 */
#include "app/stockcountreports.h"

#include "core/common/dates.h"
#include "core/stockcount/adjustmentreports.h"
#include "ui/stockcount/stockactions.h"

namespace th::headless {

namespace {

Outcome make(bool writeOffs, AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    const stockcount::Period period{a.from, a.to};
    Outcome o;
    // Only the write-off report takes a.kind; the count report ignores it.
    out.rows = writeOffs ? stockcount::writeOffReport(ctx.db, period, a.kind, o)
                         : stockcount::countReport(ctx.db, period, o);
    for (const stockcount::ReportColumn &c :
         writeOffs ? stockcount::writeOffReportColumns() : stockcount::countReportColumns())
        out.columns << Column{c.field, c.title, c.number};
    out.job = stockcount::adjustmentReportJob(ctx, writeOffs, a.from, a.to, out.rows);
    // When either end of the period is invalid, the job's Period variable is set, replacing any
    // value already there. The open end shows a fixed word instead of a date, so the printed
    // heading never has a blank side.
    if (!a.from.isValid() || !a.to.isValid())
        out.job.variables.insert(QStringLiteral("Period"),
                                 (a.from.isValid() ? shownDate(a.from) : QStringLiteral("最早")) +
                                     QStringLiteral(" 至 ") +
                                     (a.to.isValid() ? shownDate(a.to) : QStringLiteral("最近")));
    return o;
}

} // namespace

Outcome countsReport(AppContext &ctx, const ReportArgs &args, MadeReport &out)
{
    return make(false, ctx, args, out);
}

Outcome writeOffsReport(AppContext &ctx, const ReportArgs &args, MadeReport &out)
{
    return make(true, ctx, args, out);
}

} // namespace th::headless
