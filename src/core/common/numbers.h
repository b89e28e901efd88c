#pragma once
// Checks and conversions of typed numbers, running numbers and amounts in
// Chinese capitals, shared by every window.
#include "core/common/money.h"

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

// The text a user typed as the number meant: full-width digits and points (from a
// Chinese input method) become ASCII, blanks around it (also U+3000) are dropped.
QString normalizedNumberText(const QString &text);

// Most significant digits a typed or computed amount may have: every decimal of
// 15 digits reads back from its double unchanged.
inline constexpr int kMaxDigits = 15;
// True when the value rounded to 4 decimals has at most 15 significant digits
// (so it is below 1e15 and its text is what was stored).
bool fitsAmount(const Money &value);
bool fitsAmountText(double value);
// Quantity x price of a bill line, exact, rounded to 4 decimals (halves to even);
// none when that amount has more than 15 significant digits.
std::optional<double> lineProduct(double quantity, double price);
inline const QString kMsgTooLarge =
    QStringLiteral("数值太大，数量、单价和金额都不能超过15位数字，请重新输入");
inline const QString kMsgNegative =
    QStringLiteral("数量、单价和金额不能为负数；退货请使用退货单据（采购退货单或销售退货单）");

// The one reader of a typed number (bill lines, deposits, money bills, prices,
// opening stock, balances and debts, search bounds): empty text is 0,
// normalised digits and one point are the number; anything else is refused with
// the message in `message` (not a number, a minus sign, more than 15
// significant digits).
std::optional<double> readTypedNumber(const QString &text, QString *message);
// The same reader for inputs with messages of their own: `fault` tells what is
// wrong, or NumberFault::None. With `allowNegative` a leading minus sign is taken.
enum class NumberFault { None, NotANumber, Negative, TooLarge };
std::optional<double> readTypedNumber(const QString &text, NumberFault *fault, bool allowNegative);

// Rounded to 4 decimals (halves to even), shortest form: 12.5, 3, 0.3333, -4;
// never an exponent.
QString amountText(double value);
QString amountText(const Money &value);
// Money::rounded() for a double: halves to the even neighbour at `decimals`
// places, decided on the shortest decimal text that reads back as the same
// double, so 3006.47495 (the product 0.5 x 6012.9499) is a tie at any magnitude.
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
// A new bill whose number another bill has taken since it was proposed.
inline const QString kMsgSerialTaken = QStringLiteral(
    "单据编号“%1”已被另一张单据使用（可能是另一个窗口刚刚保存的），已改为新编号“%2”，请核对后再保存");

// The amount in fen written as capitals with units, each followed by U+3000;
// at most nine digits (amounts of ten million or more lose their leading digits).
QString amountInCapitals(double amount);

} // namespace th
