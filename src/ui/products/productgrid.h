#pragma once
// Fills a read-only item model from a row set for the product grids, and hands
// a row set to the report engine's preview.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QStandardItemModel>

namespace th::products {

struct GridColumn {
    QString field;
    QString title;
    bool number = false;
};

// One model row per row of `rows`, the given columns in order; numbers as amount text.
void fillModel(QStandardItemModel &model, const RowSet &rows, const QList<GridColumn> &columns);

// Prints the template Frf/<templateName> over one data set to the preview; a
// failure is shown through the prompt.
void previewReport(AppContext &ctx, QWidget *parent, const QString &templateName, const QString &title,
                   const QString &dataSetName, const RowSet &rows,
                   const QHash<QString, QVariant> &variables = {},
                   const QList<std::pair<QString, RowSet>> &extraSets = {});

} // namespace th::products
