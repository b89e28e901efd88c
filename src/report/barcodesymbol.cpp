/*
 * Turns a symbology name and a value into zint input, encodes it and paints zint's vector output
 * with QPainter. prepare resolves the name (auto through barcodes::symbologyOf), checks the value
 * for that symbology and fills an Encoding; encode builds the zint symbol and its vector buffer,
 * owned by a pointer that frees it. checkSymbol runs both steps only to report failures, while
 * paintSymbol runs them again and scales the rectangles and strings into the target rectangle.
 * Nothing is kept between calls, so each paint encodes anew.
 */
#include "report/barcodesymbol.h"

#include "core/products/barcodes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <memory>
#include <zint.h>

namespace th::report {

namespace {

// Checked after the value is uppercased, so lowercase letters pass as capitals.
const QString kCode39Chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// Frees the zint symbol on every return path of encode and when the caller drops it.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// What zint is handed: the symbology number and the input.
struct Encoding {
    int symbology = BARCODE_CODE39;
    QByteArray input;
    bool unicode = false;
};

// An empty symbology means code39, and names compare lowercased. Each output pointer may be null
// and is written only on success.
Outcome prepare(const QString &symbology, const QString &value, QString *resolvedOut, QString *encodedOut,
                Encoding *enc)
{
    QString name = symbology.isEmpty() ? QStringLiteral("code39") : symbology.toLower();
    if (name == QLatin1String("auto"))
        name = barcodes::symbologyOf(value);
    QString encoded = value;
    Encoding e;
    if (name == QLatin1String("ean13") || name == QLatin1String("ean8") || name == QLatin1String("upca")) {
        // The length counts the check digit; only the first length - 1 digits go to zint, e.g. an
        // EAN-13 hands over 12 digits, while `encoded` keeps the full number from completeRetail.
        const int length = name == QLatin1String("ean13") ? 13 : name == QLatin1String("ean8") ? 8 : 12;
        const QString kind = name == QLatin1String("ean13")  ? QStringLiteral("EAN-13")
                             : name == QLatin1String("ean8") ? QStringLiteral("EAN-8")
                                                             : QStringLiteral("UPC-A");
        if (Outcome o = barcodes::completeRetail(value, length, kind, &encoded); !o)
            return o;
        // zint adds the check digit itself.
        e.symbology = name == QLatin1String("upca") ? BARCODE_UPCA : BARCODE_EANX;
        e.input = encoded.left(length - 1).toLatin1();
    } else if (name == QLatin1String("code39")) {
        encoded = value.toUpper();
        for (const QChar c : encoded)
            if (!kCode39Chars.contains(c))
                return Outcome::fail(
                    QStringLiteral("Code 39 条码“%1”只能含数字、字母、空格和 - . $ / + %").arg(value));
        e.symbology = BARCODE_CODE39;
        e.input = encoded.toLatin1();
    } else if (name == QLatin1String("code128")) {
        // Only printable ASCII 0x20 to 0x7e passes, so toLatin1 loses no character.
        for (const QChar c : value)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return Outcome::fail(
                    QStringLiteral("Code 128 条码“%1”只能含字母、数字和英文符号").arg(value));
        e.symbology = BARCODE_CODE128;
        e.input = value.toLatin1();
    } else if (name == QLatin1String("qr")) {
        e.symbology = BARCODE_QRCODE;
        // UTF-8 with UNICODE_MODE lets a QR code carry non-Latin text.
        e.input = value.toUtf8();
        e.unicode = true;
    } else {
        return Outcome::fail(QStringLiteral("不认识的条码类型“%1”").arg(symbology));
    }
    if (resolvedOut)
        *resolvedOut = name;
    if (encodedOut)
        *encodedOut = encoded;
    if (enc)
        *enc = e;
    return Outcome::success();
}

// `fault` must not be null. Any failure returns an empty pointer with the reason in `fault`; zint
// results below ZINT_ERROR count as success.
SymbolPtr encode(const Encoding &e, QString *fault)
{
    SymbolPtr s(ZBarcode_Create());
    if (!s) {
        *fault = QStringLiteral("条码无法生成：内存不足");
        return {};
    }
    s->symbology = e.symbology;
    s->input_mode = e.unicode ? UNICODE_MODE : DATA_MODE;
    // Only linear symbols get their readable text under the bars.
    s->show_hrt = e.symbology == BARCODE_QRCODE ? 0 : 1;
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(e.input.constData()),
                                   int(e.input.size()));
    if (rc >= ZINT_ERROR) {
        *fault = QStringLiteral("条码无法生成：%1").arg(QString::fromLatin1(s->errtxt));
        return {};
    }
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector) {
        *fault = QStringLiteral("条码无法生成：%1").arg(QString::fromLatin1(s->errtxt));
        return {};
    }
    return s;
}

} // namespace

QStringList symbologyNames()
{
    return {QStringLiteral("code39"), QStringLiteral("code128"), QStringLiteral("ean13"),
            QStringLiteral("ean8"),   QStringLiteral("upca"),    QStringLiteral("qr"),
            QStringLiteral("auto")};
}

bool isSymbology(const QString &name)
{
    return symbologyNames().contains(name.toLower());
}

Outcome checkSymbol(const QString &symbology, const QString &value, QString *resolved, QString *encoded)
{
    // An empty value skips encoding, and `resolved` gets the symbology as passed, so auto stays
    // unresolved.
    if (value.isEmpty()) {
        if (resolved)
            *resolved = symbology;
        if (encoded)
            encoded->clear();
        return Outcome::success();
    }
    Encoding e;
    if (Outcome o = prepare(symbology, value, resolved, encoded, &e); !o)
        return o;
    // What only the encoder knows (a QR code too long for any version).
    QString fault;
    if (!encode(e, &fault))
        return Outcome::fail(fault);
    return Outcome::success();
}

bool paintSymbol(QPainter &p, const QRectF &rect, const QString &symbology, const QString &value,
                 const QColor &color, const QFont &font)
{
    if (value.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return false;
    Encoding e;
    if (!prepare(symbology, value, nullptr, nullptr, &e))
        return false;
    QString fault;
    const SymbolPtr s = encode(e, &fault);
    if (!s)
        return false;
    const zint_vector *v = s->vector;
    if (v->width <= 0 || v->height <= 0)
        return false;
    // Linear symbols stretch each axis separately to fill the rectangle.
    double sx = rect.width() / v->width, sy = rect.height() / v->height;
    double ox = rect.x(), oy = rect.y();
    if (e.symbology == BARCODE_QRCODE) {
        // Modules stay square.
        sx = sy = std::min(sx, sy);
        // Centres the square symbol, e.g. a 40 x 30 rectangle and a 21 x 21 symbol give a scale of
        // 30/21 and a 5 mm margin left and right.
        ox += (rect.width() - v->width * sx) / 2;
        oy += (rect.height() - v->height * sy) / 2;
    }
    p.save();
    p.setPen(Qt::NoPen);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        const QColor c = r->colour == 8 ? QColor(Qt::white) : color;
        p.fillRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy), c);
    }
    // Digits under the bars, in the item's font, sized as zint lays them out.
    const double textScale = std::min(sx, sy * 1.2);
    for (const zint_vector_string *t = v->strings; t; t = t->next) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
        QFont f = font;
        const double px = std::max(1.0, t->fsize * textScale);
        const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
        // zint sizes are in pixels of the target, turned into points by the device DPI: 12 px at
        // 96 DPI gives 9 pt; without a device 96 is assumed.
        f.setPointSizeF(std::max(1.0, px * 72.0 / dpi));
        p.setFont(f);
        p.setPen(color);
        const QFontMetricsF fm(f, p.device());
        const double w = fm.horizontalAdvance(text);
        double x = ox + t->x * sx;
        // halign 0 centres the text on x, 2 ends it at x, and anything else starts it there.
        if (t->halign == 0)
            x -= w / 2;
        else if (t->halign == 2)
            x -= w;
        p.drawText(QPointF(x, oy + t->y * sy), text);
    }
    // The painter's pen, brush and font return to what the caller had.
    p.restore();
    return true;
}

} // namespace th::report
