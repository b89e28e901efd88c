#pragma once
// Sample data for any template: data sets and variables made up from the names
// the template uses, so a template can be previewed without a database.
#include "report/reportengine.h"

namespace th::report {

// A job for `templatePath` filled with sample rows; `variables` override the
// made-up values (e.g. the real company name). Fails when the template cannot be read.
Outcome sampleJob(const QString &templatePath, const Variables &variables, Job &out, int rows = 5);
// The same for template text not yet saved; `fileName` names it in messages.
Outcome sampleJobForText(const QString &text, const QString &fileName, const Variables &variables, Job &out,
                         int rows = 5);

} // namespace th::report
