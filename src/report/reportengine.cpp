#include "report/reportengine.h"

namespace th::report {

Outcome run(const Job &job, Output, const QString &, QWidget *)
{
    return Outcome::fail(QStringLiteral("报表模板“%1”无法打开").arg(job.templatePath));
}

} // namespace th::report
