#pragma once
// The report catalogue as the windows show it: its columns as grid columns and
// its printed forms in the preview.
#include "report/catalogue/reportcatalogue.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/rowsetmodel.h"

class QWidget;

namespace th {

// Figures right-aligned as amount text; a text column leaves its kind to the
// model, which knows the stored fields (so an export still looks at the values
// of free texts).
QList<GridColumn> gridColumns(const QList<catalogue::ReportColumn> &columns);
QList<GridColumn> gridColumns(const QString &report, const catalogue::ReportParams &params = {});

// The job in the preview; a failure is shown through the prompt.
void previewJob(AppContext &ctx, QWidget *parent, const report::Job &job);

} // namespace th
