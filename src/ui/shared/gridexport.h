#pragma once
// Export of a grid's visible columns and all its rows to a spreadsheet file.
#include "core/common/valuekind.h"
#include "ui/shared/appcontext.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QTableView;

namespace th {

// Asks for the file (proposed name and folder), writes the .xlsx, opens it.
void exportGrid(AppContext &ctx, QTableView *grid, const QString &proposedName = {});

// The visible columns of any grid, in the order shown, with every row of its
// model: what exportGrid writes. Models that fetch lazily are fetched to the end.
// A column's kind is what its model says (kValueKindRole); for models that say
// nothing, right-aligned figures shown as text count as numbers.
struct GridContent {
    QStringList titles;
    QList<ValueKind> kinds;
    QVector<QVariantList> rows;
};
GridContent gridContent(QTableView *grid);

// Writes the grid to `path` with the busy cursor and the frozen columns (the
// view's "frozenColumns" property) set aside meanwhile; no questions asked. The
// sheet is named `sheetName` (the report's name).
Outcome exportGridToFile(QTableView *grid, const QString &path, const QString &sheetName = {});

// Replace the save-file question and the opening of the written file (tests).
// The chooser gets the proposed full path and returns the chosen one, or "" to cancel.
void setGridExportHooks(std::function<QString(const QString &proposedPath)> chooser,
                        std::function<bool(const QString &path)> opener);

} // namespace th
