#pragma once
// What can be imported, the fields of each kind with the header titles that
// name them, and the mapping of a sheet's columns to fields guessed from its
// header row.
#include "core/dataimport/sheetfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace th::dataimport {

enum class Kind { Products, Customers, Suppliers, Accounts, Prices };

// Command-line names: products, customers, suppliers, accounts, prices.
QString kindName(Kind kind);
std::optional<Kind> kindFromName(const QString &name);
// "货品", "客户", "供应商", "帐户", "客户报价".
QString kindTitle(Kind kind);
QList<Kind> allKinds();

struct FieldDef {
    QString key;          // ProductSerial, CustomerName, ...
    QString title;        // the title written in templates and shown in the mapping
    QStringList synonyms; // header titles that name it, best first (compared normalised)
    bool required = false;
    bool number = false;
};

const QList<FieldDef> &fields(Kind kind);

// Which column (0-based; -1 none) feeds each field, and where the data starts.
struct ColumnMapping {
    int headerIndex = 0; // index into SheetTable::rows of the header row
    QHash<QString, int> columns;

    int column(const QString &key) const { return columns.value(key, -1); }
};

// A header title as compared: no blanks, no "*", no trailing colon, no unit in
// brackets ("进价（元）"), lower case.
QString normalizedTitle(const QString &title);

// The header row is the one among the first rows that names most fields; each
// field takes the column whose title is its best synonym.
ColumnMapping guessMapping(Kind kind, const SheetTable &table);

// Fields a row cannot go without that have no column: "找不到“货品编号”列……".
QString missingColumnsMessage(Kind kind, const ColumnMapping &mapping);

// "货品编号 ← A 编号" lines, for the command line.
QStringList describeMapping(Kind kind, const SheetTable &table, const ColumnMapping &mapping);
// The import template of a kind: the field titles and two example rows
// (numbers as numbers), which import back as they are.
struct TemplateSheet {
    QStringList titles;
    QVector<QVariantList> rows;
};
TemplateSheet templateSheet(Kind kind);

// Spreadsheet column letters: 0 -> "A", 27 -> "AB".
QString columnLetters(int column);

} // namespace th::dataimport
