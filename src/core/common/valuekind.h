#pragma once
// What a column holds, so that every output (grid, spreadsheet, CSV) treats its
// values alike: amounts and quantities as numbers, dates as dates, the rest as
// text (bill and product numbers keep their leading zeros).
#include <QString>

namespace th {

enum class ValueKind {
    Unknown,  // not said: outputs look at each value
    Text,     // always text, even when it is made of digits
    Integer,  // record numbers and counts
    Amount,   // money: at least two decimals
    Quantity, // goods counts: the decimals they have
    Date,     // an ISO date, or a date with a time of day
};

// The kind of a stored or computed field of the account set by its name (the
// names the tables and report queries use); Unknown for fields not listed.
ValueKind fieldKind(const QString &field);

// The kind a report column's title says: "日期"/"时间" dates, "数量" quantities.
// Used for the numbered columns of period reports, whose fields carry no meaning.
ValueKind titleKind(const QString &title, bool figure);

} // namespace th
