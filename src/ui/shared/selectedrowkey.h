#pragma once
// The key a list grid keeps in its first column (Qt::UserRole) for the selected row.
#include <QtGlobal>

class QTableWidget;

namespace th {

// 0 when no row is selected.
qint64 selectedRowKey(const QTableWidget *grid);

} // namespace th
