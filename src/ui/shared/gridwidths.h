#pragma once
// Column widths of a report grid kept in a section of the settings file (the
// section is named after the report): applied, saved on request, reset.
#include "ui/shared/appcontext.h"

#include <QList>

class QHeaderView;

namespace th {

struct ColumnWidth {
    QString key; // the column's field name
    int width;   // the default
};

// Stored widths, the default where none (or no number) is stored.
void applyStoredWidths(const Settings &settings, const QString &section, QHeaderView *header,
                       const QList<ColumnWidth> &columns);
// "报表格式保存": asks, then stores the current widths and says so. True when stored.
bool saveGridWidths(AppContext &ctx, const QString &section, QHeaderView *header,
                    const QList<ColumnWidth> &columns);
// "报表格式恢复": stores the defaults; the caller re-runs its grid, then shows
// restoredWidthsMessage(section).
void storeDefaultWidths(const Settings &settings, const QString &section, const QList<ColumnWidth> &columns);
QString restoredWidthsMessage(const QString &section);

} // namespace th
