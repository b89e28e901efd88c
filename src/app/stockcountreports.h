#pragma once
// The command line's "counts" ("盘点报告") and "writeoffs" ("报损明细"): the
// same rows, titles and templates as the stock page's report buttons.
#include "app/namedreports.h"

namespace th::headless {

Outcome countsReport(AppContext &ctx, const ReportArgs &args, MadeReport &out);
// --kind narrows to one reason ("破损" ...).
Outcome writeOffsReport(AppContext &ctx, const ReportArgs &args, MadeReport &out);

} // namespace th::headless
