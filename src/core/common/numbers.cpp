/*
 * Turns typed text into numbers and numbers into text. Input is mapped from full-width forms,
 * checked for digits and one point, and read into a double. Money does the exact rounding, digit
 * counting and text behind amountText, lineProduct and fitsAmount. readTypedNumber chains
 * normalizedNumberText, parseAmount and a digit count on the typed text. The rest counts running
 * numbers up, checks bill numbers and account-set names, and writes amounts in Chinese capitals.
 */
#include "core/common/numbers.h"

#include "core/common/money.h"

#include <QLocale>
#include <cmath>

namespace th {

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
            return false;
    return true;
}

std::optional<double> parseAmount(const QString &text)
{
    // Empty text and text with any other character, a minus sign included, read as 0 rather than
    // failing.
    if (!isDecimal(text))
        return 0.0;
    if (text.count(QLatin1Char('.')) > 1 || text == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    QString t = text;
    // A bare trailing or leading point is accepted: "12." reads as 12, and ".5" reads as 0.5 once
    // a 0 is put in front.
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    const double v = t.toDouble(&ok);
    // A digit string too long for a double is refused by one of these two checks.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString notANumberMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的数字，请重新输入").arg(text);
}

double roundHalfEven(double value, int decimals)
{
    // Infinite values, NaN and negative place counts pass through unchanged. Adding 0.0 turns a
    // -0.0 result into 0.0.
    if (!std::isfinite(value) || decimals < 0)
        return value;
    return Money::fromDouble(value).rounded(decimals).toDouble() + 0.0;
}

QString amountText(double value)
{
    return amountText(Money::fromDouble(value));
}

QString amountText(const Money &value)
{
    return value.rounded(4).toText();
}

bool fitsAmount(const Money &value)
{
    return value.isValid() && value.rounded(4).significantDigits() <= kMaxDigits;
}

bool fitsAmountText(double value)
{
    return fitsAmount(Money::fromDouble(value));
}

std::optional<double> lineProduct(double quantity, double price)
{
    // The product is taken on Money values and rounded to 4 decimals before the digit check, so
    // the double returned is that rounded amount.
    const Money amount = (Money::fromDouble(quantity) * Money::fromDouble(price)).rounded(4);
    if (!fitsAmount(amount))
        return std::nullopt;
    return amount.toDouble();
}

QString normalizedNumberText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Each digit maps by its offset from U+FF10, so U+FF15 becomes '5'.
        if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
            out += QChar(char16_t(u'0' + (u - 0xFF10)));
        else if (u == 0xFF0E || u == 0x3002) // full-width point, ideographic full stop
            out += QLatin1Char('.');
        else if (u == 0xFF0D || u == 0x2212) // full-width minus, minus sign
            out += QLatin1Char('-');
        else if (u == 0x3000)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    // Trimming comes after the mapping, so an ideographic space at either end is dropped as well.
    return out.trimmed();
}

std::optional<double> readTypedNumber(const QString &text, NumberFault *fault, bool allowNegative)
{
    auto refuse = [fault](NumberFault why) -> std::optional<double> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    if (fault)
        *fault = NumberFault::None;
    QString t = normalizedNumberText(text);
    if (t.isEmpty())
        return 0.0;
    // A lone "-" is not taken as a sign: it stays in the text and fails isDecimal as not a number.
    const bool negative = t.startsWith(QLatin1Char('-')) && t.size() > 1;
    if (negative && !allowNegative)
        return refuse(NumberFault::Negative);
    if (negative)
        t.remove(0, 1);
    // Several points, or a lone point, pass isDecimal, so parseAmount is what refuses them here.
    const std::optional<double> v = isDecimal(t) ? parseAmount(t) : std::nullopt;
    if (!v)
        return refuse(NumberFault::NotANumber);
    // Judged on the digits typed: 15 of them read back from the stored double
    // unchanged, a 16th may not.
    const std::optional<Money> typed = Money::fromText(t.endsWith(QLatin1Char('.')) ? t.chopped(1) : t);
    if (!typed || typed->significantDigits() > kMaxDigits)
        return refuse(NumberFault::TooLarge);
    // Adding 0.0 makes "-0" read as 0.0 rather than -0.0.
    return (negative ? -*v : *v) + 0.0;
}

std::optional<double> readTypedNumber(const QString &text, QString *message)
{
    NumberFault fault = NumberFault::None;
    const std::optional<double> v = readTypedNumber(text, &fault, false);
    // Only this form refuses negatives. The message quotes the text as typed, trimmed but not
    // normalised.
    if (message && fault == NumberFault::Negative)
        *message = kMsgNegative;
    else if (message && fault == NumberFault::NotANumber)
        *message = notANumberMessage(text.trimmed());
    else if (message && fault == NumberFault::TooLarge)
        *message = kMsgTooLarge;
    return v;
}

QString nextSerial(const QString &text)
{
    QString s = text;
    // Walks from the last character and carries left while a character wraps or is passed over.
    // "CH-9" turns its '9' into '0', passes the '-', then bumps 'H' and stops, giving "CI-0". "Z9"
    // wraps fully to "A0".
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        const QChar old = s[i];
        QChar now = old;
        const char16_t c = old.unicode();
        if (c >= u'A' && c <= u'Z')
            now = (c == u'Z') ? QChar(u'A') : QChar(char16_t(c + 1));
        else if (c >= u'a' && c <= u'z')
            now = (c == u'z') ? QChar(u'a') : QChar(char16_t(c + 1));
        else if (c >= u'0' && c <= u'9')
            now = (c == u'9') ? QChar(u'0') : QChar(char16_t(c + 1));
        s[i] = now;
        if (now > old)
            break;
    }
    return s;
}

QString zeroPadded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

bool isValidAccountSetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|.");
    for (QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

bool isValidBillNumber(const QString &text)
{
    // Any non-digit may only come before the first digit. Text without digits passes.
    int first = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            first = i;
            break;
        }
    if (first < 0)
        return true;
    for (int i = first; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

QString amountInCapitals(double amount)
{
    // The rounded amount's shortest text is padded to exactly two decimals and the point dropped,
    // which gives the amount in fen. "3" becomes "300", "12.5" becomes "1250", and "12.34" becomes
    // "1234".
    QString s = amountText(roundHalfEven(amount, 2));
    for (int pass = 0; pass < 2; ++pass)
        if (s.size() < 3 || s.at(s.size() - 3) != QLatin1Char('.'))
            s += QLatin1Char('0');
    s.remove(QLatin1Char('.'));
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰");
    QString out;
    int pos = 0;
    // Digits are written from the right, fen first, so units[pos] fits each digit's place.
    // 1234567.89 fills all nine places.
    for (int i = int(s.size()) - 1; i >= 0 && pos < 9; --i, ++pos) {
        const QChar c = s[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        out.prepend(QString(digits[c.unicode() - u'0']) + units[pos] + QChar(0x3000));
    }
    return out;
}

} // namespace th
