#pragma once
// The one form in which the program shows dates, whatever the system locale:
// 2026-12-03 (dates are also stored in this form, so what the user reads, types
// and finds in the file is the same text).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace th {

// Display format for QDateEdit::setDisplayFormat and QDate::toString.
QString shownDateFormat();
// "2026-12-03"; empty for an invalid date.
QString shownDate(const QDate &date);
// "2026-03-01 至 2026-03-31", the period line of every period report.
QString shownPeriod(const QDate &start, const QDate &end);
// "2026-12-03 14:05"; empty for an invalid moment.
QString shownDateTime(const QDateTime &moment);

} // namespace th
