#pragma once
// A plain one-sheet .xlsx: the titles on the first row, the rows under them.
// What an import reads back as it is: import templates and the refused rows of
// an import, to correct and import again.
#include "core/common/outcome.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace th::report {

// Numbers (double, int) land as numbers, everything else as text, so numbers
// kept as text (product numbers with leading zeros) stay as they were.
Outcome writeSheetXlsx(const QString &path, const QString &sheetName, const QStringList &titles,
                       const QVector<QVariantList> &rows);

} // namespace th::report
