/*
 * Turns report catalogue columns into grid columns, and runs a report job in preview, sending any
 * failure to the prompt.
 */
#include "ui/shared/catalogueview.h"

namespace th {

QList<GridColumn> gridColumns(const QList<catalogue::ReportColumn> &columns)
{
    QList<GridColumn> out;
    for (const catalogue::ReportColumn &c : columns)
        out << GridColumn{
            c.key, c.title, c.figure(), {}, c.kind == ValueKind::Text ? ValueKind::Unknown : c.kind};
    return out;
}

QList<GridColumn> gridColumns(const QString &report, const catalogue::ReportParams &params)
{
    return gridColumns(catalogue::reportColumns(report, params));
}

void previewJob(AppContext &ctx, QWidget *parent, const report::Job &job)
{
    const Outcome o = report::run(job, report::Output::Preview, {}, parent);
    if (!o)
        ctx.prompt.failure(o);
}

} // namespace th
