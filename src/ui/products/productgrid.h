#pragma once
// Hands a row set of the product grids to the report engine's preview.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QHash>
#include <QVariant>

class QWidget;

namespace th::products {

// Prints the template Frf/<templateName> over one data set to the preview; a
// failure is shown through the prompt.
void previewReport(AppContext &ctx, QWidget *parent, const QString &templateName, const QString &title,
                   const QString &dataSetName, const RowSet &rows,
                   const QHash<QString, QVariant> &variables = {},
                   const QList<std::pair<QString, RowSet>> &extraSets = {});

} // namespace th::products
