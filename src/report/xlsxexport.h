#pragma once
// Writes a grid's titles and rows into an .xlsx file in the layout users know:
// row 1 "日期:" with today's date, row 2 empty, row 3 the column titles, data
// from row 4 (texts as text, dates as yyyy.mm.dd [hh.nn.ss], numbers as numbers).
#include "core/common/outcome.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace th::report {

struct XlsxCell {
    enum Type { Empty, Text, Number, Boolean };
    Type type = Empty;
    QString text;
    double number = 0;
};

// How one grid value lands in the sheet.
XlsxCell xlsxCellFor(const QVariant &value);

// The whole file; an existing file is replaced only when the new one is complete.
Outcome writeGridXlsx(const QString &path, const QStringList &titles, const QVector<QVariantList> &rows,
                      const QDate &today = QDate::currentDate());

} // namespace th::report
