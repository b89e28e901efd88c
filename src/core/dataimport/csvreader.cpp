// CSV text: encoding through ICU's converters, separator guessed from the first
// records, fields split as spreadsheet programs write them.
#include "core/dataimport/sheetfile.h"

#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace th::dataimport {

namespace {

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};

// Byte order marks and what they say.
struct Bom {
    const char *bytes;
    int size;
    const char *encoding;
};
const Bom kBoms[] = {{"\xEF\xBB\xBF", 3, "UTF-8"}, {"\xFF\xFE", 2, "UTF-16LE"}, {"\xFE\xFF", 2, "UTF-16BE"}};

// A decoded text that still holds control characters other than line breaks
// and tabs was not text in that encoding.
bool looksLikeText(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFD)
            return false;
    }
    return true;
}

bool validUtf8(const QByteArray &bytes)
{
    QString ignored;
    return decodeText(bytes, QStringLiteral("UTF-8"), ignored);
}

} // namespace

bool decodeText(const QByteArray &bytes, const QString &encoding, QString &out, bool *knownEncoding)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open(encoding.toLatin1().constData(), &status));
    if (knownEncoding)
        *knownEncoding = U_SUCCESS(status);
    if (U_FAILURE(status))
        return false;
    // A byte sequence that is not valid in the encoding stops the conversion.
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return false;
    out.clear();
    if (bytes.isEmpty())
        return true;
    // At most one UTF-16 unit per byte, plus room for a surrogate pair.
    out.resize(bytes.size() + 2);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                    bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status)) {
        out.clear();
        return false;
    }
    out.resize(n);
    return true;
}

QString detectEncoding(const QByteArray &bytes)
{
    for (const Bom &b : kBoms)
        if (bytes.startsWith(QByteArray::fromRawData(b.bytes, b.size)))
            return QString::fromLatin1(b.encoding);
    // UTF-16 without a mark: Latin text puts a zero byte beside every letter.
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    int zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        zeroEven += bytes[i] == 0;
        zeroOdd += bytes[i + 1] == 0;
    }
    if (sample >= 4 && (zeroEven > 0 || zeroOdd > 0)) {
        const QString guess = zeroOdd > zeroEven ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        QString text;
        if (qMax(zeroEven, zeroOdd) * 4 >= sample / 2 && decodeText(bytes, guess, text) &&
            looksLikeText(text))
            return guess;
        return {}; // zero bytes in anything else: not a text file
    }
    if (validUtf8(bytes))
        return QStringLiteral("UTF-8");
    // What Chinese Excel and WPS write: GBK, a part of GB18030.
    QString text;
    if (decodeText(bytes, QStringLiteral("GB18030"), text) && looksLikeText(text))
        return QStringLiteral("GB18030");
    return {};
}

QChar detectSeparator(const QString &text)
{
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    QChar best = candidates[0];
    qint64 bestScore = -1;
    for (QChar sep : candidates) {
        const QVector<SheetRow> rows = splitCsv(text.left(64 * 1024), sep, 20, 256);
        if (rows.isEmpty())
            continue;
        const qsizetype width = rows.first().cells.size();
        if (width < 2)
            continue;
        int same = 0;
        for (const SheetRow &r : rows)
            same += r.cells.size() == width;
        const qint64 score = qint64(same) * 1000 + width;
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    return best;
}

QVector<SheetRow> splitCsv(const QString &text, QChar separator, int maxRows, int maxColumns, bool *tooMany)
{
    QVector<SheetRow> rows;
    if (tooMany)
        *tooMany = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // Excel's "sep=;" first line names the separator and is no data.
    if (text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive)) {
        while (i < n && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            ++i;
        if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        line = 2;
    }
    const QChar quote(u'"');
    while (i < n) {
        SheetRow row;
        row.number = line;
        QString field;
        bool anyText = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.clear();
            if (i < n && text[i] == quote) {
                ++i;
                // Quoted: separators and line breaks are data; "" is one quote.
                while (i < n) {
                    const QChar c = text[i];
                    if (c == quote) {
                        if (i + 1 < n && text[i + 1] == quote) {
                            field += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                    ++i;
                }
                // Text after the closing quote belongs to the same field.
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\n') &&
                       text[i] != QLatin1Char('\r'))
                    field += text[i++];
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\n') &&
                       text[i] != QLatin1Char('\r'))
                    ++i;
                field = text.mid(start, i - start);
            }
            if (row.cells.size() < maxColumns)
                row.cells << field;
            anyText = anyText || !field.trimmed().isEmpty();
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == separator) {
                ++i;
            } else {
                // \r\n, \n or a lone \r ends the record.
                if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        if (!anyText)
            continue;
        if (rows.size() >= maxRows) {
            if (tooMany)
                *tooMany = true;
            break;
        }
        rows << row;
    }
    return rows;
}

Outcome readCsv(const QByteArray &bytes, const ReadOptions &options, SheetTable &out)
{
    out = SheetTable{};
    QString encoding = options.encoding.trimmed();
    QByteArray body = bytes;
    if (encoding.isEmpty()) {
        encoding = detectEncoding(bytes);
        if (encoding.isEmpty())
            return Outcome::fail(kMsgUnknownEncoding);
    }
    // A mark in front of the text is no data, whichever encoding was named.
    for (const Bom &b : kBoms)
        if (body.startsWith(QByteArray::fromRawData(b.bytes, b.size))) {
            const QString marked = QString::fromLatin1(b.encoding);
            if (encoding.compare(marked, Qt::CaseInsensitive) == 0 ||
                (marked.startsWith(QLatin1String("UTF-16")) &&
                 encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0)) {
                body = body.mid(b.size);
                encoding = marked;
            }
            break;
        }
    QString text;
    bool known = false;
    if (!decodeText(body, encoding, text, &known))
        return Outcome::fail(known ? kMsgWrongEncoding.arg(encoding) : kMsgBadEncodingName.arg(encoding));
    out.encoding = encoding;
    const bool named = text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && text.size() > 4;
    out.separator = !options.separator.isNull() ? options.separator : named ? text[4] : detectSeparator(text);
    bool tooMany = false;
    out.rows = splitCsv(text, out.separator, options.maxRows, options.maxColumns, &tooMany);
    if (tooMany) {
        out.rows.clear();
        return Outcome::fail(kMsgTooManyRows.arg(options.maxRows));
    }
    if (out.rows.isEmpty())
        return Outcome::fail(kMsgEmptyFile);
    return Outcome::success();
}

} // namespace th::dataimport
