#pragma once
// Retail barcode numbers: the GS1 check digit of EAN-13, EAN-8 and UPC-A, the
// check of a product's "条码", and the in-store numbers the shop gives itself.
#include "core/common/outcome.h"

#include <QString>

namespace th::barcodes {

// The check digit (0-9) of a string of digits without it; -1 when it holds
// anything but digits or is empty.
int checkDigit(const QString &digits);

// A retail number of `length` digits (13 EAN-13, 8 EAN-8, 12 UPC-A) from
// `value`: given without its check digit (length - 1 digits) the digit is
// added; given whole, the digit is verified. `kind` names the symbology in the
// message of a refusal ("EAN-13").
Outcome completeRetail(const QString &value, int length, const QString &kind, QString *full = nullptr);

// A product's barcode as typed: empty (none), a retail number of 8, 12 or 13
// digits with a right check digit, or another code of 1-40 printable ASCII
// characters without spaces (printed as Code 128).
Outcome checkProductCode(const QString &code);

// The symbology a product's code prints as: "ean13", "ean8", "upca" for
// retail numbers, "code128" for any other code.
QString symbologyOf(const QString &code);

// The in-store EAN-13 after `highest` (the highest in-store number in use, or
// empty): prefix 20-29, the next number, a right check digit. Empty when the
// in-store range is used up.
QString nextInStore(const QString &highest);

} // namespace th::barcodes
