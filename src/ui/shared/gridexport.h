#pragma once
// Export of a grid's visible columns and all its rows to a spreadsheet file.
#include "ui/shared/appcontext.h"

class QTableView;

namespace th {

// Asks for the file (proposed name and folder), writes the .xlsx, opens it.
void exportGrid(AppContext &ctx, QTableView *grid, const QString &proposedName = {});

} // namespace th
