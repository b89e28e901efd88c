#pragma once
// Checks and conversions of typed numbers, running numbers and amounts in
// Chinese capitals, shared by every window.
#include <QString>
#include <optional>

namespace th {

// Not empty and only "0".."9".
bool isDigits(const QString &text);
// Not empty and only "0".."9" and "." (several points pass this check).
bool isDecimal(const QString &text);

// The typed amount: 0 for empty text or text that fails isDecimal (a minus sign
// or a unit makes 0); nullopt for text that passes isDecimal but is no number
// ("3.3.3", "."), which every caller refuses with notANumberMessage().
std::optional<double> parseAmount(const QString &text);
QString notANumberMessage(const QString &text);

// Rounded to 4 decimals (halves to even), shortest form: 12.5, 3, 0.3333, -4.
QString amountText(double value);
// Rounds halves to the even neighbour at `decimals` places.
double roundHalfEven(double value, int decimals);

// Next running number: counts up from the last character with carry, letters
// within their case, digits 0-9, other characters passed over; no character added.
QString nextSerial(const QString &text);
// At least `width` digits, zero-padded on the left.
QString zeroPadded(qint64 number, int width);

// False when the name holds any of / \ : * ? " < > | .
bool isValidAccountSetName(const QString &name);

// Letters may only stand before the digits: "CH25030701" passes, "CH2503A701" not.
bool isValidBillNumber(const QString &text);
inline const QString kMsgBadBillNumber = QStringLiteral("单据编号格式有误，字母不能在数字后面");

// The amount in fen written as capitals with units, each followed by U+3000;
// at most nine digits (amounts of ten million or more lose their leading digits).
QString amountInCapitals(double amount);

} // namespace th
