#include "core/common/numbers.h"

#include <QLocale>
#include <QRegularExpression>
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
    if (!isDecimal(text))
        return 0.0;
    if (text.count(QLatin1Char('.')) > 1 || text == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    QString t = text;
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    const double v = t.toDouble(&ok);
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
    if (!std::isfinite(value) || decimals < 0)
        return value;
    // The shortest decimal text of the double is what the user sees and typed.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.size() - point - 1 <= decimals)
        return value;
    QString kept = text.left(point) + text.mid(point + 1, decimals);
    const QChar first = text.at(point + 1 + decimals);
    const QString rest = text.mid(point + 2 + decimals);
    bool up = first > QLatin1Char('5');
    if (first == QLatin1Char('5')) {
        const bool above = rest.contains(QRegularExpression(QStringLiteral("[1-9]")));
        const bool odd = (kept.at(kept.size() - 1).unicode() - u'0') % 2 == 1;
        up = above || odd;
    }
    if (up) {
        qsizetype i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
                continue;
            }
            kept[i] = QChar(char16_t(kept[i].unicode() + 1));
            break;
        }
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    if (decimals > 0)
        kept.insert(kept.size() - decimals, QLatin1Char('.'));
    const double r = kept.toDouble();
    return value < 0 ? -r : r;
}

QString amountText(double value)
{
    double r = roundHalfEven(value, 4);
    if (r == 0.0)
        r = 0.0; // no "-0"
    return QString::number(r, 'g', 15);
}

bool fitsAmountText(double value)
{
    return std::isfinite(value) && std::fabs(roundHalfEven(value, 4)) < kMaxAmount;
}

QString normalizedNumberText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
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
    return out.trimmed();
}

std::optional<double> readTypedNumber(const QString &text, QString *message)
{
    const QString t = normalizedNumberText(text);
    if (t.isEmpty())
        return 0.0;
    if (t.startsWith(QLatin1Char('-')) && t.size() > 1) {
        if (message)
            *message = kMsgNegative;
        return std::nullopt;
    }
    std::optional<double> v = isDecimal(t) ? parseAmount(t) : std::nullopt;
    if (!v) {
        if (message)
            *message = notANumberMessage(text.trimmed());
        return std::nullopt;
    }
    if (!fitsAmountText(*v)) {
        if (message)
            *message = kMsgTooLarge;
        return std::nullopt;
    }
    return v;
}

QString nextSerial(const QString &text)
{
    QString s = text;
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
    QString s = amountText(roundHalfEven(amount, 2));
    for (int pass = 0; pass < 2; ++pass)
        if (s.size() < 3 || s.at(s.size() - 3) != QLatin1Char('.'))
            s += QLatin1Char('0');
    s.remove(QLatin1Char('.'));
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰");
    QString out;
    int pos = 0;
    for (int i = int(s.size()) - 1; i >= 0 && pos < 9; --i, ++pos) {
        const QChar c = s[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        out.prepend(QString(digits[c.unicode() - u'0']) + units[pos] + QChar(0x3000));
    }
    return out;
}

} // namespace th
