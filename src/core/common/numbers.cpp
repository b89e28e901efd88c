#include "core/common/numbers.h"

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
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Take the decimal reading of the product so that 0.125 * 100 counts as a half.
    const double nearest = std::nearbyint(scaled);
    double r;
    if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
        const double lower = std::floor(scaled);
        r = (std::fmod(lower, 2.0) == 0.0) ? lower : lower + 1.0;
    } else {
        r = nearest;
    }
    return r / scale;
}

QString amountText(double value)
{
    double r = roundHalfEven(value, 4);
    if (r == 0.0)
        r = 0.0; // no "-0"
    QString s = QString::number(r, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        return s;
    return s;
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
