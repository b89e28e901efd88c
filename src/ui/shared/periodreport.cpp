#include "ui/shared/periodreport.h"

#include "ui/shared/tformdatechose.h"
#include "ui/shared/tformprogress.h"

namespace th {

void runPeriodReport(AppContext &ctx, QWidget *parent, const PeriodJobBuilder &build)
{
    TFormDateChose dates(parent);
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    TFormProgress progress(parent);
    progress.start();
    progress.setPosition(25);
    Outcome o;
    const report::Job job =
        build(dates.startDate(), dates.endDate(), o, [&progress](int p) { progress.setPosition(p); });
    progress.finish();
    if (!o) {
        ctx.prompt.error(o.message);
        return;
    }
    if (job.templatePath.isEmpty())
        return;
    const Outcome shown = report::run(job, report::Output::Preview, {}, parent);
    if (!shown)
        ctx.prompt.error(shown.message);
}

} // namespace th
