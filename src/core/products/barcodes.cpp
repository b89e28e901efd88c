/*
 * Checks and completes retail barcode numbers, decides how a product code prints, and hands out
 * the next in-store number. allDigits guards every other function, so empty or non-digit text
 * never reaches the arithmetic. checkProductCode asks symbologyOf for the kind and passes retail
 * numbers on to completeRetail. completeRetail and nextInStore both rely on checkDigit.
 */
#include "core/products/barcodes.h"

namespace th::barcodes {

namespace {

// Empty text counts as not digits, so checkDigit("") is -1 and symbologyOf("") is "code128".
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

int checkDigit(const QString &digits)
{
    if (!allDigits(digits))
        return -1;
    // From the right: weights 3, 1, 3, 1, ...
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // i counts from the rightmost digit, so the rightmost digit always gets weight 3 whatever
        // the length. For "12345" the sum is 5·3 + 4 + 3·3 + 2 + 1·3 = 33.
        const int d = digits.at(digits.size() - 1 - i).unicode() - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    // The outer % 10 turns a full 10 into 0: 33 gives (10 - 3) % 10 = 7, and 40 gives 0.
    return (10 - sum % 10) % 10;
}

Outcome completeRetail(const QString &value, int length, const QString &kind, QString *full)
{
    if (!allDigits(value))
        return Outcome::fail(QStringLiteral("%1 条码“%2”只能由数字组成").arg(kind, value));
    // A number one digit short gets its digit appended: "200000000000" for EAN-13 becomes
    // "2000000000008".
    if (value.size() == length - 1) {
        if (full)
            *full = value + QString::number(checkDigit(value));
        return Outcome::success();
    }
    if (value.size() != length)
        return Outcome::fail(QStringLiteral("%1 条码“%2”应为 %3 位数字（不含校验位时 %4 位）")
                                 .arg(kind, value)
                                 .arg(length)
                                 .arg(length - 1));
    const int expected = checkDigit(value.left(length - 1));
    if (value.at(length - 1).unicode() - '0' != expected)
        return Outcome::fail(
            QStringLiteral("%1 条码“%2”的校验位有误，应为 %3").arg(kind, value).arg(expected));
    if (full)
        *full = value;
    return Outcome::success();
}

Outcome checkProductCode(const QString &code)
{
    if (code.isEmpty())
        return Outcome::success();
    const QString kind = symbologyOf(code);
    if (kind == QLatin1String("ean13"))
        return completeRetail(code, 13, QStringLiteral("EAN-13"));
    if (kind == QLatin1String("ean8"))
        return completeRetail(code, 8, QStringLiteral("EAN-8"));
    if (kind == QLatin1String("upca"))
        return completeRetail(code, 12, QStringLiteral("UPC-A"));
    // Digit strings of any other length, such as 10 digits, also end up here and pass as Code 128.
    if (code.size() > 40)
        return Outcome::fail(QStringLiteral("条码“%1”太长，最多 40 个字符").arg(code));
    for (const QChar c : code)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return Outcome::fail(
                QStringLiteral("条码“%1”只能由字母、数字和符号组成，不能有空格或汉字").arg(code));
    return Outcome::success();
}

QString symbologyOf(const QString &code)
{
    if (allDigits(code)) {
        switch (code.size()) {
        case 13:
            return QStringLiteral("ean13");
        case 8:
            return QStringLiteral("ean8");
        case 12:
            return QStringLiteral("upca");
        default:
            break;
        }
    }
    return QStringLiteral("code128");
}

QString nextInStore(const QString &highest)
{
    // Twelve digits before the check digit; 200000000000 is the first in-store number.
    qlonglong base = 200000000000LL;
    // Any highest that is not 13 digits starting with 2 restarts the range at its first number.
    if (highest.size() == 13 && allDigits(highest) && highest.at(0) == QLatin1Char('2'))
        base = highest.left(12).toLongLong() + 1;
    // After 2999999999999 the base would step past the 2 prefix, so the range counts as used up.
    if (base > 299999999999LL)
        return {};
    const QString digits = QString::number(base);
    return digits + QString::number(checkDigit(digits));
}

} // namespace th::barcodes
