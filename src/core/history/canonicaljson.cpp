/*
 * Turns UTF-16 text into compact JSON string bytes without building a QJsonDocument:
 * appendJsonString quotes one string and has appendEscaped escape its content, and
 * compactStringArray joins several such strings into one bracketed, comma-separated array.
 * appendEscaped writes through a raw pointer into room it made first, so every branch must write
 * at most six bytes for each UTF-16 unit it consumes.
 */
#include "core/history/canonicaljson.h"

namespace th::history {

namespace {

char hexDigit(uint v)
{
    // Expects a nibble, 0 to 15, and gives lowercase letters: 11 gives 'b'.
    return char(v < 10 ? '0' + v : 'a' + v - 10);
}

char *escape(char *out, char16_t u)
{
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = hexDigit((u >> shift) & 0xf);
    return out;
}

// One string's content, escaped as QJsonDocument escapes it: the quote, the
// backslash and the control characters; every other character as UTF-8, a
// surrogate without its partner as \uXXXX. Written into room made for the
// longest outcome (6 bytes a unit), then cut to what was written.
void appendEscaped(QByteArray &buffer, QStringView text)
{
    const qsizetype start = buffer.size();
    // Six bytes a unit is the worst case: a control character or lone surrogate takes six, a
    // character from 0x800 up three, and a surrogate pair four bytes for its two units.
    buffer.resize(start + 6 * text.size());
    char *out = buffer.data() + start;
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *out++ = char(u);
                continue;
            }
            *out++ = '\\';
            switch (u) {
            case u'"':
                *out++ = '"';
                break;
            case u'\\':
                *out++ = '\\';
                break;
            case 0x08:
                *out++ = 'b';
                break;
            case 0x0c:
                *out++ = 'f';
                break;
            case 0x0a:
                *out++ = 'n';
                break;
            case 0x0d:
                *out++ = 'r';
                break;
            case 0x09:
                *out++ = 't';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = hexDigit(u >> 4);
                *out++ = hexDigit(u & 0xf);
            }
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xd800 || u > 0xdfff) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u <= 0xdbff && p != end && *p >= 0xdc00 && *p <= 0xdfff) {
            // A high surrogate followed by a low one makes one code point: 0xd83d 0xde00 gives
            // 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, written as four bytes.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xd800) << 10) + (char32_t(*p++) - 0xdc00);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            // Reached for a low surrogate on its own, or a high one at the end of the text or not
            // followed by a low one.
            out = escape(out, u);
        }
    }
    // Drops the unused tail of the room made above, leaving the buffer ending at the last byte
    // written.
    buffer.truncate(out - buffer.data());
}

} // namespace

QByteArray compactStringArray(std::initializer_list<QStringView> texts)
{
    // Two brackets, plus each string's worst case of six bytes a unit, its two quotes and a comma,
    // so the array is built without growing.
    qsizetype size = 2;
    for (QStringView t : texts)
        size += 6 * t.size() + 3;
    QByteArray out;
    out.reserve(size);
    out += '[';
    bool first = true;
    for (QStringView t : texts) {
        if (!first)
            out += ',';
        first = false;
        // Each element brings its own quotes.
        appendJsonString(out, t);
    }
    out += ']';
    return out;
}

void appendJsonString(QByteArray &out, QStringView text)
{
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

} // namespace th::history
