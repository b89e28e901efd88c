#pragma once
// An exact decimal amount for every figure the program computes: a 128-bit
// coefficient and a count of decimals, so quantity x price, sums and balances
// carry no binary fraction error. Stored columns stay doubles; a double is read
// as the shortest decimal text that reads back as the same double, which is the
// text the user typed. One rounding, rounded(), halves to the even neighbour.
#include <QString>
#include <QStringView>
#include <optional>

namespace th {

class Money {
public:
    // Finer digits than this are rounded away (a double's tail
    // below 1e-30 is noise; a product of two 15-digit inputs stays exact).
    static constexpr int kMaxDecimals = 30;

    constexpr Money() = default;
    // The shortest decimal that reads back as `value`; invalid when it is not
    // finite or too large to hold (about 1e36).
    static Money fromDouble(double value);
    // `units` / 10^decimals, for sums added up as scaled integers.
    static Money fromScaled(qint64 units, int decimals);
    // Plain decimal text: an optional "-", digits with at most one point, at
    // least one digit; no exponent, no blanks. None when it is not such text or
    // cannot be held exactly.
    static std::optional<Money> fromText(QStringView text);

    bool isValid() const { return m_valid; }
    bool isZero() const { return m_valid && m_units == 0; }
    bool isNegative() const { return m_valid && m_units < 0; }
    // Digits of the value without leading zeros and without zeros after the last
    // non-zero decimal: 1200 has 4, 0.0150 has 2, 0 has 0.
    int significantDigits() const;
    // Decimals after the point, trailing zeros not counted.
    int decimals() const { return m_decimals; }

    Money operator+(const Money &other) const;
    Money operator-(const Money &other) const { return *this + (-other); }
    Money operator-() const;
    Money operator*(const Money &other) const;
    Money &operator+=(const Money &other) { return *this = *this + other; }
    Money &operator-=(const Money &other) { return *this = *this - other; }
    bool operator==(const Money &other) const;
    bool operator<(const Money &other) const { return (*this - other).isNegative(); }
    // Absolute value.
    Money abs() const { return isNegative() ? -*this : *this; }

    // The one rounding of the program: to `decimals` places, halves to the even
    // neighbour, decided on the exact decimal value.
    Money rounded(int decimals) const;

    // The double nearest to the value (what is stored and handed to reports).
    double toDouble() const;
    // Plain decimal text, no trailing zeros, no point for whole numbers, never an
    // exponent, never "-0"; empty for an invalid value.
    QString toText() const;
    // rounded(decimals) written with exactly that many decimals: 12.5 -> "12.50".
    QString toFixed(int decimals) const;

private:
    __int128 m_units = 0; // value = m_units / 10^m_decimals, no trailing zeros in m_units
    int m_decimals = 0;
    bool m_valid = true;

    static Money make(__int128 units, int decimals);
    static Money invalid();
};

} // namespace th
