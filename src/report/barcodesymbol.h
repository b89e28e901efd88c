#pragma once
// Barcode symbols of report items, encoded by zint and drawn as vectors, so a
// PDF or a printer gets sharp bars at any size.
#include "core/common/outcome.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

class QPainter;
class QFont;

namespace th::report {

// The symbologies a barcode item takes (`symbology=`): code39 (the default),
// code128, ean13, ean8, upca, qr, and auto (a retail number of 13, 8 or 12
// digits as EAN-13, EAN-8 or UPC-A, anything else as Code 128).
QStringList symbologyNames();
bool isSymbology(const QString &name);

// Checks `value` for `symbology`. On success `resolved` receives the symbology
// actually used (auto resolved) and `encoded` the text the symbol carries (a
// retail number with its check digit). An empty value is valid and prints nothing.
Outcome checkSymbol(const QString &symbology, const QString &value, QString *resolved = nullptr,
                    QString *encoded = nullptr);

// Draws the symbol of `value` into `rect` (linear symbols fill it, with their
// digits under the bars; QR codes stay square, centred). Draws nothing and
// returns false when the value is not valid for the symbology.
bool paintSymbol(QPainter &painter, const QRectF &rect, const QString &symbology, const QString &value,
                 const QColor &color, const QFont &font);

} // namespace th::report
