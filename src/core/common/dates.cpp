/*
 * Turns dates and moments into the one yyyy-MM-dd text, with HH:mm added for moments; an invalid
 * value gives empty text, and a period joins two such dates.
 */
#include "core/common/dates.h"

namespace th {

QString shownDateFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}

QString shownDate(const QDate &date)
{
    return date.isValid() ? date.toString(shownDateFormat()) : QString();
}

QString shownPeriod(const QDate &start, const QDate &end)
{
    return shownDate(start) + QStringLiteral(" 至 ") + shownDate(end);
}

QString shownDateTime(const QDateTime &moment)
{
    return moment.isValid() ? moment.toString(shownDateFormat() + QStringLiteral(" HH:mm")) : QString();
}

} // namespace th
