// Values as a template prints them: number and date patterns, amounts in capitals.
#include "core/common/money.h"
#include "core/common/numbers.h"
#include "report/reportlayout.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace th::report {

namespace {

// Takes the first run of # and 0 (with commas, and an optional point and more # or 0) as the
// number's shape. Digits after the point set the most decimals, and the 0s among them set the
// fewest. Text before and after that run is kept around the result. For "¥#,##0.0#" the run is
// "#,##0.0#", so there are at most 2 and at least 1 decimal.
QString formatNumber(double v, const QString &pattern)
{
    static const QRegularExpression core(QStringLiteral("[#0][#0,]*(\\.[#0]+)?"));
    const QRegularExpressionMatch m = core.match(pattern);
    // A pattern with no # or 0 falls back to the plain amount text.
    if (!m.hasMatch())
        return amountText(v);
    const QString body = m.captured(0);
    const int point = int(body.indexOf(QLatin1Char('.')));
    const QString frac = point >= 0 ? body.mid(point + 1) : QString();
    const int maxDec = int(frac.size());
    const int minDec = int(frac.count(QLatin1Char('0')));
    QString text = Money::fromDouble(v).toFixed(maxDec);
    if (maxDec > minDec) {
        // Drops trailing zeros only while more than minDec decimals remain. For example, "1234.50"
        // with minDec 1 becomes "1234.5".
        while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')) &&
               text.size() - text.indexOf(QLatin1Char('.')) - 1 > minDec)
            text.chop(1);
        // With minDec 0 a value like "3.00" ends as "3." here, so the bare point is removed.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Chopping "-0.00" leaves "-0", which prints as plain zero.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (body.contains(QLatin1Char(','))) {
        // The sign is set aside so that "-123" does not become "-,123".
        const bool neg = text.startsWith(QLatin1Char('-'));
        QString digits = neg ? text.mid(1) : text;
        const int dp = int(digits.indexOf(QLatin1Char('.')));
        QString intPart = dp >= 0 ? digits.left(dp) : digits;
        const QString rest = dp >= 0 ? digits.mid(dp) : QString();
        // Inserts a comma every three digits from the right. For "1234567", commas go in at 4 and
        // then 1, giving "1,234,567".
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
        text = (neg ? QStringLiteral("-") : QString()) + intPart + rest;
    }
    return pattern.left(m.capturedStart()) + text + pattern.mid(m.capturedEnd());
}

// A pattern holding y or d is taken as a date pattern even when it also has # or 0.
bool isNumberPattern(const QString &f)
{
    static const QRegularExpression re(QStringLiteral("[#0][#0,]*(\\.[#0]+)?"));
    return re.match(f).hasMatch() && !f.contains(QLatin1Char('y')) && !f.contains(QLatin1Char('d'));
}

} // namespace

// Checks in order: empty for invalid or null, then "capitals" for any type, then bool, dates,
// numeric types, text that parses as a number, and finally text that reads as an ISO date or
// date-time.
QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QString f = format.trimmed();
    const int type = value.typeId();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                         type == QMetaType::LongLong || type == QMetaType::UInt ||
                         type == QMetaType::ULongLong;
    if (f.compare(QLatin1String("capitals"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        // The sign is dropped before writing capitals. Text that is not a number prints unchanged.
        return ok ? amountInCapitals(std::fabs(d)) : value.toString();
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (type == QMetaType::QDate)
        return value.toDate().toString(f.isEmpty() ? QStringLiteral("yyyy-MM-dd") : f);
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(f.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : f);
    if (numeric) {
        if (!f.isEmpty() && isNumberPattern(f))
            return formatNumber(value.toDouble(), f);
        // Floating values with no number pattern go through amountText, while integer types print
        // plain.
        if (type == QMetaType::Double || type == QMetaType::Float)
            return amountText(value.toDouble());
        return value.toString();
    }
    const QString text = value.toString();
    if (f.isEmpty())
        return text;
    if (isNumberPattern(f)) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? formatNumber(d, f) : text;
    }
    // Dates are stored as ISO text.
    const QString t = text.trimmed();
    if (t.size() >= 10) {
        // Compares the first 19 characters with a 'T' read as a space, so both ISO forms parse.
        const QDateTime dt = QDateTime::fromString(t.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt.toString(f);
        // Falls back to the first ten characters as a date alone.
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d.toString(f);
    }
    return text;
}

} // namespace th::report
