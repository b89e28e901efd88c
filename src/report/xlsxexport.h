#pragma once
// Writes a grid's titles and rows into an .xlsx file in the layout users know:
// row 1 "日期:" with today's date, row 2 empty, row 3 the column titles, data
// from row 4. The sheet carries the report's name; the title row is bold, stays
// in view while scrolling and has a filter; columns are as wide as their texts.
// Amounts are numbers shown with thousands separators and at least two decimals,
// quantities numbers with the decimals they have, dates real dates shown
// yyyy.mm.dd [hh.mm.ss], everything else text.
#include "core/common/outcome.h"
#include "core/common/valuekind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace th::report {

struct XlsxColumn {
    QString title;
    ValueKind kind = ValueKind::Unknown;
};

struct XlsxCell {
    enum Type { Empty, Text, Number, Boolean, Date };
    Type type = Empty;
    QString text;
    double number = 0;
    QDateTime when;        // Date cells
    bool withTime = false; // Date cells with a time of day other than midnight
};

// How one value of a column of the given kind lands in the sheet. A column of
// unknown kind goes by the value: numbers as numbers, ISO dates as dates.
XlsxCell xlsxCellFor(const QVariant &value, ValueKind kind = ValueKind::Unknown);

// The number format of a column whose figures use at most `decimals` places
// (capped at four): amounts "#,##0.00" or more places, quantities "#,##0",
// "#,##0.0" and so on, record numbers "0".
QString xlsxNumberFormat(ValueKind kind, int decimals);

// A sheet name the spreadsheet programs accept: without []:*?/\, at most 31
// characters, "Sheet1" when nothing is left.
QString xlsxSheetName(const QString &name);

// The whole file; an existing file is replaced only when the new one is complete.
Outcome writeGridXlsx(const QString &path, const QString &sheetName, const QList<XlsxColumn> &columns,
                      const QVector<QVariantList> &rows, const QDate &today = QDate::currentDate());

} // namespace th::report
