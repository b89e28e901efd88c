/*
 * Builds a report job from a template in the program folder's Frf directory, one main data set and
 * any extra named sets, then sends it to the preview and shows any failure.
 */
#include "ui/products/productgrid.h"

#include "report/reportengine.h"

namespace th::products {

void previewReport(AppContext &ctx, QWidget *parent, const QString &templateName, const QString &title,
                   const QString &dataSetName, const RowSet &rows, const QHash<QString, QVariant> &variables,
                   const QList<std::pair<QString, RowSet>> &extraSets)
{
    report::Job job;
    job.templatePath = ctx.session.programFolder + QStringLiteral("Frf/") + templateName;
    job.title = title;
    // The main set goes first, followed by extraSets in their given order.
    job.dataSets << report::DataSet{dataSetName, rows};
    for (const auto &[name, set] : extraSets)
        job.dataSets << report::DataSet{name, set};
    job.variables = variables;
    const Outcome o = report::run(job, report::Output::Preview, {}, parent);
    if (!o)
        ctx.prompt.failure(o);
}

} // namespace th::products
