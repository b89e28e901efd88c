/*
 * Reads Qt::UserRole of the current row's first item; 0 without a current row, item or selected
 * row.
 */
#include "ui/shared/selectedrowkey.h"

#include <QItemSelectionModel>
#include <QTableWidget>

namespace th {

qint64 selectedRowKey(const QTableWidget *grid)
{
    const int r = grid->currentRow();
    if (r < 0 || !grid->item(r, 0) || grid->selectionModel()->selectedRows().isEmpty())
        return 0;
    return grid->item(r, 0)->data(Qt::UserRole).toLongLong();
}

} // namespace th
