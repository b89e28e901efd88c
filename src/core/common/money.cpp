/*
 * Implements Money as a 128-bit coefficient over a power of ten. make() keeps one normal form: no
 * trailing zeros, at most kMaxDecimals decimals, never negative decimals. Parsing, sums, products
 * and rounding all build their results through make(), which is why operator== can compare the
 * fields directly. Rounding uses roundUnits(), halves to even, with 64-bit division whenever both
 * the value and the divisor fit. Overflow gives an invalid Money, and arithmetic on an invalid
 * value stays invalid.
 */
#include "core/common/money.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace th {

namespace {

using Int = __int128;

constexpr int kMaxDigits = 38; // 10^38 < 2^127

constexpr std::array<Int, kMaxDigits + 1> makePowers()
{
    std::array<Int, kMaxDigits + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxDigits; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
// Powers 10^0 to 10^38, the largest power a signed 128-bit value holds.
constexpr auto kPow10 = makePowers();

// 10^0 .. 10^22, every one exact as a double.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether `units` fits 64 bits, where the arithmetic below takes the far cheaper
// machine division instead of the 128-bit one (most amounts do).
bool fits64(Int units)
{
    return units >= std::numeric_limits<qint64>::min() && units <= std::numeric_limits<qint64>::max();
}

constexpr int kMaxDigits64 = 18; // 10^18 < 2^63

// `units` at `from` decimals rounded to `to` (< from) decimals, halves to even.
template <typename T> T roundUnitsAs(T units, T div)
{
    // The remainder of truncating division has the sign of units, and twice its magnitude decides.
    // Example with div 10: 25 gives q 2 and twice 10, a tie with an even q, so 2; 35 gives 4; -35
    // gives -4.
    T q = units / div;
    const T r = units % div; // sign of units
    const T twice = (r < 0 ? -r : r) * 2;
    if (twice > div || (twice == div && (q % 2 != 0)))
        q += units < 0 ? -1 : 1;
    return q;
}

Int roundUnits(Int units, int from, int to)
{
    const int drop = from - to;
    // Past 38 digits the divisor's half exceeds any 128-bit value, so everything rounds to 0.
    if (drop > kMaxDigits)
        return 0;
    if (drop <= kMaxDigits64 && fits64(units)) {
        // |r| * 2 < 2 * 10^18 < 2^63: no overflow.
        return roundUnitsAs<qint64>(qint64(units), qint64(kPow10[drop]));
    }
    return roundUnitsAs<Int>(units, kPow10[drop]);
}

int digitCount(Int units)
{
    if (units < 0)
        units = -units;
    int n = 0;
    // Counts digits with 128-bit division while the value is above 64 bits, then finishes with
    // 64-bit division.
    while (units > std::numeric_limits<qint64>::max()) {
        units /= 10;
        ++n;
    }
    for (auto u = qint64(units); u != 0; u /= 10)
        ++n;
    return n;
}

} // namespace

Money Money::invalid()
{
    Money m;
    m.m_valid = false;
    return m;
}

Money Money::make(Int units, int decimals)
{
    // Extra decimals are rounded away first, then trailing zeros are stripped: (150, 2), which is
    // 1.50, becomes (15, 1).
    if (decimals > kMaxDecimals) {
        units = roundUnits(units, decimals, kMaxDecimals);
        decimals = kMaxDecimals;
    }
    if (fits64(units)) {
        auto u = qint64(units);
        while (decimals > 0 && u % 10 == 0) {
            u /= 10;
            --decimals;
        }
        units = u;
    } else {
        while (decimals > 0 && units % 10 == 0) {
            units /= 10;
            --decimals;
        }
    }
    // Negative decimals come from large doubles: 1e25 arrives as (1, -25) and becomes (10^25, 0).
    // A result that overflows 128 bits is invalid.
    if (decimals < 0) {
        if (-decimals > kMaxDigits || __builtin_mul_overflow(units, kPow10[-decimals], &units))
            return invalid();
        decimals = 0;
    }
    Money m;
    m.m_units = units;
    m.m_decimals = decimals;
    return m;
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return invalid();
    if (value == 0)
        return {};
    // A whole number below 2^53 has no shorter text than its own digits.
    if (std::abs(value) < 9007199254740992.0 && value == std::trunc(value))
        return make(Int(qint64(value)), 0);
    // Shortest round-trip digits in scientific form: "-d.ddde-XX".
    char buf[64];
    // The digits before 'e' form the coefficient and the exponent moves the point: 1.25e-3 gives
    // units 125, 3 digits and exponent -3, so decimals 3 - 1 + 3 = 5, that is 0.00125.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char *p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    Int units = 0;
    int digits = 0;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        units = units * 10 + (*p - '0');
        ++digits;
    }
    int exponent = 0;
    if (p < res.ptr && *p == 'e')
        std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exponent);
    // Refusing exponents from kMaxDigits - digits upward keeps the coefficient scaled by make()
    // within 38 digits.
    if (exponent >= kMaxDigits - digits)
        return invalid();
    return make(negative ? -units : units, digits - 1 - exponent);
}

Money Money::fromScaled(qint64 units, int decimals)
{
    return make(Int(units), decimals);
}

std::optional<Money> Money::fromText(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    if (negative)
        ++i;
    Int units = 0;
    int digits = 0;    // significant digits taken into units
    int decimals = -1; // -1 before the point
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        anyDigit = true;
        if (decimals >= 0)
            ++decimals;
        // Leading zeros leave units at 0 and count no digit, but after the point they still raise
        // decimals: "0.05" gives units 5 and decimals 2.
        if (units == 0 && c == QLatin1Char('0'))
            continue; // leading zero
        if (++digits > kMaxDigits)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
    }
    if (!anyDigit)
        return std::nullopt;
    // Trailing zeros of the decimals are dropped by make(); refuse only what it would round.
    Int tail = units;
    int exact = std::max(decimals, 0);
    // Example: a 31st decimal of 0 is dropped and the text is accepted; any other digit in that
    // place is refused.
    while (exact > kMaxDecimals && tail % 10 == 0) {
        tail /= 10;
        --exact;
    }
    if (exact > kMaxDecimals)
        return std::nullopt;
    return make(negative ? -units : units, std::max(decimals, 0));
}

int Money::significantDigits() const
{
    return m_valid ? digitCount(m_units) : 0;
}

Money Money::operator-() const
{
    if (!m_valid)
        return *this;
    Money m = *this;
    m.m_units = -m_units;
    return m;
}

Money Money::operator+(const Money &other) const
{
    if (!m_valid || !other.m_valid)
        return invalid();
    Int a = m_units, b = other.m_units;
    int da = m_decimals, db = other.m_decimals;
    // Bring both to the finer scale; when that cannot be held, round the finer
    // one a decimal at a time (only far below any shown decimal).
    for (;;) {
        // Example: 1.5 + 0.25 scales (15, 1) and (25, 2) to 2 decimals, then 150 + 25 = 175, which
        // is 1.75. At target 0 nothing is left to round, so an overflow there is invalid.
        const int target = std::max(da, db);
        Int sa, sb;
        if (!__builtin_mul_overflow(a, kPow10[target - da], &sa) &&
            !__builtin_mul_overflow(b, kPow10[target - db], &sb)) {
            Int sum;
            if (__builtin_add_overflow(sa, sb, &sum))
                return invalid();
            return make(sum, target);
        }
        if (target == 0)
            return invalid();
        if (da == target)
            a = roundUnits(a, da, da - 1), --da;
        if (db == target)
            b = roundUnits(b, db, db - 1), --db;
    }
}

Money Money::operator*(const Money &other) const
{
    if (!m_valid || !other.m_valid)
        return invalid();
    Int a = m_units, b = other.m_units;
    int da = m_decimals, db = other.m_decimals;
    for (;;) {
        // On overflow, the factor with more decimals loses one, rounded half to even, and the
        // product is tried again. Example: 1.5 x 0.25 is 15 x 25 = 375 at 3 decimals, 0.375.
        Int product;
        if (!__builtin_mul_overflow(a, b, &product))
            return make(product, da + db);
        if (da == 0 && db == 0)
            return invalid();
        if (da >= db)
            a = roundUnits(a, da, da - 1), --da;
        else
            b = roundUnits(b, db, db - 1), --db;
    }
}

bool Money::operator==(const Money &other) const
{
    // Two invalid values are equal; an invalid value never equals a valid one.
    if (!m_valid || !other.m_valid)
        return m_valid == other.m_valid;
    return m_units == other.m_units && m_decimals == other.m_decimals;
}

Money Money::rounded(int decimals) const
{
    // A negative `decimals` rounds to whole units. Example: 2.345 with 2 divides 2345 by 10, and
    // the tie goes to even 234, which is 2.34.
    if (!m_valid || m_decimals <= decimals)
        return *this;
    return make(roundUnits(m_units, m_decimals, std::max(decimals, 0)), std::max(decimals, 0));
}

QString Money::toText() const
{
    if (!m_valid)
        return {};
    if (m_units == 0)
        return QStringLiteral("0");
    Int u = m_units < 0 ? -m_units : m_units;
    // Digits are written backwards from the buffer's end. The point goes in once m_decimals digits
    // are written, and the loop runs on until a digit stands before the point, so (5, 2) gives
    // "0.05".
    char buf[kMaxDigits + 4];
    char *end = buf + sizeof buf;
    char *p = end;
    int written = 0;
    const auto digit = [&](int d) {
        if (written == m_decimals && m_decimals > 0)
            *--p = '.';
        *--p = char('0' + d);
        ++written;
    };
    while (u > std::numeric_limits<qint64>::max()) {
        digit(int(u % 10));
        u /= 10;
    }
    for (auto v = qint64(u); v != 0 || written <= m_decimals; v /= 10)
        digit(int(v % 10));
    if (m_units < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString Money::toFixed(int decimals) const
{
    QString text = rounded(decimals).toText();
    if (text.isEmpty() || decimals <= 0)
        return text;
    qsizetype point = text.indexOf(QLatin1Char('.'));
    // Whole results get a point, then zeros pad to exactly `decimals`: 3 with 2 gives "3.00".
    if (point < 0) {
        point = text.size();
        text += QLatin1Char('.');
    }
    text += QString(decimals - (text.size() - point - 1), QLatin1Char('0'));
    return text;
}

double Money::toDouble() const
{
    if (!m_valid)
        return std::nan("");
    // Both operands exact as doubles: the one division rounds correctly, to the
    // same double as reading the decimal text.
    constexpr Int kExact = Int(1) << 53;
    // Beyond 2^53 or past 22 decimals an operand would not be exact, so the decimal text is parsed
    // instead, and from_chars also rounds to the nearest double.
    if (m_units <= kExact && m_units >= -kExact && m_decimals <= 22)
        return double(qint64(m_units)) / kPow10Double[m_decimals];
    const QByteArray text = toText().toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

} // namespace th
