// .xlsx workbooks: the zip package through libzip, its XML parts through
// QXmlStreamReader. Only what an import needs is read: the sheet list, shared
// strings, which cell styles are dates, one sheet's cells and merged areas.
#include "core/dataimport/sheetfile.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <zip.h>

namespace th::dataimport {

namespace {

// The parts of the package, read with a budget on their unpacked size.
class Package {
public:
    Package(const QByteArray &bytes, qint64 budget) : m_bytes(bytes), m_budget(budget) {}
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // Must succeed before read(). It lists every entry under its lower-cased name and checks the
    // sizes the entries declare, so has() and read() work from that list.
    Outcome open()
    {
        // The libzip error record is set up and torn down around both calls, whichever of them
        // fails.
        zip_error_t error;
        zip_error_init(&error);
        // The zero freep argument means the source does not free the buffer, so m_bytes must
        // outlive m_zip. Keeping the array as a member does that for the Package's lifetime.
        zip_source_t *source =
            zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // Once zip_open_from_source succeeds, the archive owns the source and zip_discard frees
        // both. Only when opening fails is the source freed here.
        if (source && !m_zip)
            zip_source_free(source);
        zip_error_fini(&error);
        if (!m_zip)
            return Outcome::fail(kMsgBrokenXlsx);
        // Zero entries and an error (-1) both count as a broken workbook.
        const zip_int64_t n = zip_get_num_entries(m_zip, 0);
        if (n <= 0)
            return Outcome::fail(kMsgBrokenXlsx);
        zip_uint64_t declared = 0;
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                return Outcome::fail(kMsgBrokenXlsx);
            // The zip's own password on an entry.
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
                return Outcome::fail(kMsgEncrypted);
            // Lower-casing makes every lookup case-insensitive. When two entries differ only in
            // case, the later index replaces the earlier one.
            m_names.insert(QString::fromUtf8(st.name).toLower(), zip_uint64_t(i));
            // The sizes the package declares: a bomb that says what it is, is
            // refused before anything is unpacked (one that lies, while unpacking).
            if (st.valid & ZIP_STAT_SIZE)
                declared += st.size;
        }
        // With the default budget of 256 MB, entries that declare 300 MB between them are refused
        // here. The message shows 256 (the budget divided by 1024 × 1024).
        if (declared > zip_uint64_t(m_budget))
            return Outcome::fail(kMsgTooBig.arg(m_budget / (1024 * 1024)));
        return Outcome::success();
    }

    bool has(const QString &name) const { return m_names.contains(name.toLower()); }

    // The unpacked part; fails when it is missing, damaged or beyond the budget.
    Outcome read(const QString &name, QByteArray &out)
    {
        // Cleared first so that every failure leaves `out` empty.
        out.clear();
        const auto it = m_names.constFind(name.toLower());
        if (it == m_names.constEnd())
            return Outcome::fail(kMsgBrokenXlsx);
        zip_file_t *file = zip_fopen_index(m_zip, *it, 0);
        if (!file)
            return Outcome::fail(kMsgBrokenXlsx);
        // zip_fclose runs on every return from here on, early failures included.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> closer(file, zip_fclose);
        char buffer[64 * 1024];
        for (;;) {
            // A damaged entry fails here, a wrong checksum at its end included.
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                out.clear();
                return Outcome::fail(kMsgBrokenXlsx);
            }
            if (n == 0)
                break;
            // m_used is never reset, so the budget covers every read on this Package. That
            // includes relations, styles and shared strings, not only the sheet.
            m_used += n;
            if (m_used > m_budget) {
                out.clear();
                return Outcome::fail(kMsgTooBig.arg(m_budget / (1024 * 1024)));
            }
            out.append(buffer, qsizetype(n));
        }
        return Outcome::success();
    }

private:
    const QByteArray m_bytes;
    zip_t *m_zip = nullptr;
    QHash<QString, zip_uint64_t> m_names; // lower-case name -> entry
    qint64 m_budget;
    qint64 m_used = 0;
};

// Resolves a relation target against a folder. A leading slash means a package-absolute target,
// for example "/xl/workbook.xml" gives "xl/workbook.xml". Otherwise base "xl" and target
// "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml", and a ".." above the root is dropped.
QString joinPath(const QString &base, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

struct Relation {
    QString type; // last part of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

// Id -> relation of a part's .rels file (missing file: none).
QHash<QString, Relation> relations(Package &pkg, const QString &part)
{
    QHash<QString, Relation> out;
    // For part "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels". For the empty part it is
    // "_rels/.rels", the package's own relations.
    const QString rels =
        joinPath(folderOf(part),
                 QStringLiteral("_rels/") + part.section(QLatin1Char('/'), -1) + QStringLiteral(".rels"));
    QByteArray xml;
    // A missing .rels and one that fails to read both give an empty map, not an error. A failed
    // read still counts against the budget.
    if (!pkg.has(rels) || !pkg.read(rels, xml))
        return out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            // Targets resolve against the folder of the part that owns the .rels. A repeated Id
            // keeps the later relation, because insert replaces.
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString().section(QLatin1Char('/'), -1),
                        joinPath(folderOf(part), a.value(QLatin1String("Target")).toString())});
        }
    }
    return out;
}

// OOXML writes characters XML cannot carry as _xHHHH_.
QString unescapeOoxml(const QString &text)
{
    // Fast path: without "_x" the text is returned unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The escape spans seven characters, from i to i + 6, such as "_x00E9_", which becomes one
        // UTF-16 unit with that hex value. When the four middle characters are not hex, the
        // underscore is copied as it is and scanning goes on.
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of an <si> or <is> element: its <t> and runs' <t>, without the
// phonetic guides (<rPh>) that Japanese and Chinese Excel add.
QString richText(QXmlStreamReader &r)
{
    // Remembers the element it was called on, so it stops at that element's end tag and leaves the
    // reader just past it.
    const QString end = r.name().toString();
    QString text;
    // This is a depth, not a flag: <t> inside nested rPh elements is skipped until every rPh has
    // closed.
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t") && phonetic == 0)
                text += r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                break;
        }
    }
    // The escapes are undone once, on the joined text.
    return unescapeOoxml(text);
}

// True when a number format shows a date or time.
bool isDateFormat(int id, const QString &code)
{
    // Format ids in these ranges count as dates whatever code the workbook gives them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    QString plain;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            // Quoted literals and bracketed sections such as colours or locales are dropped. A
            // format like "#,##0\"元\"" is left with no date letter.
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            bracket = c != QLatin1Char(']');
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else
            plain += c.toLower();
    }
    // "General" would otherwise match through its letters e and l only by luck. It is ruled out
    // before the letter test.
    if (plain.contains(QLatin1String("general")))
        return false;
    // Any y, m, d, h or s left over, or 年, 月 or 日, makes it a date. For example "yyyy/m/d" is true
    // and "0.00" is false.
    for (QChar c : plain)
        if (QStringLiteral("ymdhs").contains(c) || c == QChar(u'年') || c == QChar(u'月') ||
            c == QChar(u'日'))
            return true;
    return false;
}

// Per cell style index: whether the style's number format is a date.
QVector<bool> dateStyles(Package &pkg, const QString &part)
{
    QVector<bool> out;
    QByteArray xml;
    // With no styles part, the vector stays empty and no cell is read as a date.
    if (part.isEmpty() || !pkg.has(part) || !pkg.read(part, xml))
        return out;
    QHash<int, QString> codes;
    QXmlStreamReader r(xml);
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            // Custom codes are looked up from numFmt elements met earlier in the part. Ids with no
            // code fall back to the built-in id test.
            if (r.name() == QLatin1String("numFmt"))
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && r.name() == QLatin1String("xf") && out.size() < 65536) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                out << isDateFormat(id, codes.value(id));
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return out;
}

// "BC12" -> column 54 (0-based) and row 12; false when it is no cell reference.
bool parseRef(QStringView ref, int &column, int &row)
{
    // Column letters must be ASCII and may be lower case. For "BC12": B gives 2, then 2 × 26 + 3 =
    // 55, stored 0-based as 54.
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > 1 << 20)
            return false;
        ++i;
    }
    // Rejects references with no letters, such as "12", and with no digits, such as "BC".
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // A row suffix that is not entirely a number, such as "12x", fails toLongLong.
    if (!ok || r < 1 || r > 1 << 24)
        return false;
    column = int(col - 1);
    row = int(r);
    return true;
}

// Serial day number as the workbook counts it.
QString dateCellText(double serial, bool date1904)
{
    // Negative, non-finite or later-than-9999 serials are shown as plain numbers.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // up to 9999-12-31
        return numberCellText(serial);
    qint64 days = qint64(std::floor(serial));
    const double fraction = serial - double(days);
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was.
    if (!date1904 && days < 61)
        base = QDate(1899, 12, 31);
    const QDate d = base.addDays(days);
    // Rounding to whole seconds can reach 86400, for example from 0.999999. The cell then shows
    // the next day with no time.
    const int seconds = int(std::lround(fraction * 86400.0));
    if (seconds == 0)
        return d.toString(Qt::ISODate);
    if (seconds >= 86400)
        return d.addDays(1).toString(Qt::ISODate);
    const QTime t = QTime(0, 0).addSecs(seconds);
    // A serial below 1 is a bare time: 0.25 gives "06:00:00".
    return days == 0 ? t.toString(QStringLiteral("hh:mm:ss"))
                     : d.toString(Qt::ISODate) + QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm:ss"));
}

// Plain decimal text of at most 15 digits, as most stored numbers are: it
// shows as it is stored ("-0" and exponents go the long way).
bool isShortNumber(const QString &v)
{
    const qsizetype n = v.size();
    // Sixteen characters allow a minus sign or a point beside 15 digits. "12.5" passes; ".5",
    // "5.", "1.5E-3" and "-0" do not.
    if (n == 0 || n > 16)
        return false;
    int digits = 0;
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point && i > 0 && i + 1 < n)
            point = true;
        else if (!(c == u'-' && i == 0 && n > 1))
            return false;
    }
    return digits <= 15 && v != QLatin1String("-0");
}

struct Merge {
    int top, left, bottom, right;
};

} // namespace

QString numberCellText(double value)
{
    // Infinite and NaN give empty text, which readParts then skips as an empty cell.
    if (!std::isfinite(value))
        return {};
    // Fifteen significant digits: 3.2999999999999998 gives "3.3".
    QString t = QString::number(value, 'g', 15);
    // When the 'g' form still carries an exponent inside [1e-4, 1e15), the value is rewritten in
    // fixed notation with ten decimals. Trailing zeros and a bare point are then trimmed, so
    // "12.5000000000" becomes "12.5".
    if (t.contains(QLatin1Char('e')) && std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
        t = QString::number(value, 'f', 10);
        while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

namespace {

Outcome readParts(const QByteArray &bytes, const ReadOptions &options, SheetTable &out,
                  const ProgressFn &progress)
{
    out = SheetTable{};
    Package pkg(bytes, options.maxInflated);
    if (Outcome o = pkg.open(); !o)
        return o;

    // The workbook part named by the package's own relations.
    QString workbook = QStringLiteral("xl/workbook.xml");
    // Falls back to "xl/workbook.xml" when the package relations name no officeDocument.
    for (const Relation &rel : relations(pkg, QString()))
        if (rel.type == QLatin1String("officeDocument"))
            workbook = rel.target;
    if (!pkg.has(workbook))
        return Outcome::fail(kMsgBrokenXlsx);
    const QHash<QString, Relation> wbRels = relations(pkg, workbook);

    QByteArray xml;
    if (Outcome o = pkg.read(workbook, xml); !o)
        return o;
    QStringList sheetTargets;
    bool date1904 = false;
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto a = r.attributes();
            if (r.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (r.name() == QLatin1String("sheet")) {
                // The attribute is matched by local name, so any prefix on "id" is accepted. A
                // sheet whose id has no relation gets an empty target, which fails only if that
                // sheet is chosen.
                QString id;
                for (const QXmlStreamAttribute &attr : a)
                    if (attr.name() == QLatin1String("id"))
                        id = attr.value().toString();
                out.sheetNames << a.value(QLatin1String("name")).toString();
                sheetTargets << wbRels.value(id).target;
            }
        }
        if (r.hasError() || out.sheetNames.isEmpty())
            return Outcome::fail(kMsgBrokenXlsx);
    }
    qsizetype chosen = 0;
    if (!options.sheet.isEmpty()) {
        // The sheet name must match exactly, case included. The message lists every sheet name.
        chosen = out.sheetNames.indexOf(options.sheet);
        if (chosen < 0)
            return Outcome::fail(kMsgNoSheet.arg(options.sheet, out.sheetNames.join(QStringLiteral("、"))));
    }
    out.sheetName = out.sheetNames[chosen];
    QString sheetPart = sheetTargets[chosen];
    if (sheetPart.isEmpty() || !pkg.has(sheetPart))
        return Outcome::fail(kMsgBrokenXlsx);
    // Progress goes 5, 15 and 30, then from 30 toward 90 while rows are read, then 95. A cancel at
    // any of these steps fails the read.
    if (!reportProgress(progress, 5))
        return Outcome::fail(kMsgCancelled);

    QString stringsPart, stylesPart;
    for (const Relation &rel : wbRels) {
        if (rel.type == QLatin1String("sharedStrings"))
            stringsPart = rel.target;
        else if (rel.type == QLatin1String("styles"))
            stylesPart = rel.target;
    }
    // A shared string's position in this list is the index that type "s" cells refer to.
    QStringList strings;
    if (!stringsPart.isEmpty() && pkg.has(stringsPart)) {
        if (Outcome o = pkg.read(stringsPart, xml); !o)
            return o;
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si"))
                strings << richText(r);
        }
        if (r.hasError())
            return Outcome::fail(kMsgBrokenXlsx);
    }
    const QVector<bool> dates = dateStyles(pkg, stylesPart);
    if (!reportProgress(progress, 15))
        return Outcome::fail(kMsgCancelled);

    if (Outcome o = pkg.read(sheetPart, xml); !o)
        return o;
    if (!reportProgress(progress, 30))
        return Outcome::fail(kMsgCancelled);
    QXmlStreamReader r(xml);
    QVector<Merge> merges;
    int rowNumber = 0;
    SheetRow row;
    bool rowHasText = false;
    // Only rows with some non-blank text are kept. It runs at each <row> and once after the loop,
    // so the last row is kept too.
    const auto finishRow = [&]() -> bool {
        if (rowHasText) {
            if (out.rows.size() >= options.maxRows)
                return false;
            out.rows << row;
        }
        row = SheetRow{};
        rowHasText = false;
        return true;
    };
    const qint64 total = xml.size();
    int sinceProgress = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QStringView name = r.name();
        if (name == QLatin1String("row")) {
            if (!finishRow())
                return Outcome::fail(kMsgTooManyRows.arg(options.maxRows));
            bool ok = false;
            const int n = r.attributes().value(QLatin1String("r")).toInt(&ok);
            // An explicit r larger than the last number is taken; otherwise the count goes up by
            // one. Rows with r=3, no r, then r=2 get 3, 4 and 5.
            rowNumber = ok && n > rowNumber ? n : rowNumber + 1;
            row.number = rowNumber;
            if (++sinceProgress == 2000) {
                sinceProgress = 0;
                if (!reportProgress(progress, 30 + int(60 * r.characterOffset() / qMax<qint64>(1, total))))
                    return Outcome::fail(kMsgCancelled);
            }
        } else if (name == QLatin1String("c")) {
            const auto a = r.attributes();
            // Without a reference, a cell takes the next column after those already filled. Only
            // the reference's column is used; the row number comes from <row>.
            int column = int(row.cells.size()), refRow = 0;
            const auto ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseRef(ref, column, refRow))
                return Outcome::fail(kMsgBrokenXlsx);
            const QString type = a.value(QLatin1String("t")).toString();
            // With no s attribute the style is 0, and style 0 is never read as a date.
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool haveValue = false;
            // Reads to the cell's end tag, taking a cached <v> or an inline <is>. Formulas are
            // passed over.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("c"))
                    break;
                if (!r.isStartElement())
                    continue;
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                    haveValue = true;
                } else if (r.name() == QLatin1String("is")) {
                    value = richText(r);
                    haveValue = true;
                }
            }
            // A cell with no value, or one right of maxColumns, adds nothing to the row.
            if (!haveValue || column >= options.maxColumns)
                continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qint64 index = value.trimmed().toLongLong(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    return Outcome::fail(kMsgBrokenXlsx);
                text = strings[index];
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                       type == QLatin1String("e")) {
                text = unescapeOoxml(value);
            } else if (type == QLatin1String("b")) {
                text =
                    value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (style > 0 && style < dates.size() && dates[style]) {
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                text = ok ? dateCellText(number, date1904) : value;
            } else if (isShortNumber(value)) {
                text = value; // what the cell shows already
            } else {
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                text = ok ? numberCellText(number) : value;
            }
            if (text.isEmpty())
                continue;
            // Gaps are padded so that each index equals its column: a lone cell in D gives three
            // empty strings before it.
            while (row.cells.size() <= column)
                row.cells << QString();
            row.cells[column] = text;
            // Cells holding only spaces are stored, but they alone do not keep a row.
            rowHasText = rowHasText || !text.trimmed().isEmpty();
        } else if (name == QLatin1String("mergeCell")) {
            const QStringList ends =
                r.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            Merge m{};
            // Malformed references are ignored. At most 10000 merges are kept.
            if (ends.size() == 2 && parseRef(ends[0], m.left, m.top) &&
                parseRef(ends[1], m.right, m.bottom) && merges.size() < 10000)
                merges << m;
        }
    }
    if (!finishRow())
        return Outcome::fail(kMsgTooManyRows.arg(options.maxRows));
    // On malformed XML, nothing read so far is kept.
    if (r.hasError()) {
        out.rows.clear();
        return Outcome::fail(kMsgBrokenXlsx);
    }
    // A merged area shows its first cell's value over all of it: a class written
    // once beside several products belongs to each.
    if (!merges.isEmpty()) {
        // Maps sheet row number to position among the kept rows, in order. Rows left blank inside
        // a merge were never kept, so nothing is filled into them.
        QMap<int, qsizetype> byNumber;
        for (qsizetype i = 0; i < out.rows.size(); ++i)
            byNumber.insert(out.rows[i].number, i);
        for (const Merge &m : merges) {
            const auto first = byNumber.constFind(m.top);
            if (first == byNumber.constEnd() || m.left < 0 || m.left >= out.rows[*first].cells.size())
                continue;
            const QString value = out.rows[*first].cells[m.left];
            const int right = qMin(m.right, options.maxColumns - 1);
            // Copies into empty cells only, from the top row down to the merge's bottom, with the
            // right edge clipped to maxColumns. A class in A2 merged over A2:A4 reaches A3 and A4
            // when those rows were kept.
            for (auto it = first; it != byNumber.constEnd() && it.key() <= m.bottom; ++it) {
                QStringList &cells = out.rows[*it].cells;
                for (int c = m.left; c <= right; ++c) {
                    while (cells.size() <= c)
                        cells << QString();
                    if (cells[c].isEmpty())
                        cells[c] = value;
                }
            }
        }
    }
    if (!reportProgress(progress, 95))
        return Outcome::fail(kMsgCancelled);
    // A sheet with cells only in blank rows fails here like an empty one.
    if (out.rows.isEmpty())
        return Outcome::fail(kMsgEmptyFile);
    return Outcome::success();
}

} // namespace

Outcome readXlsx(const QByteArray &bytes, const ReadOptions &options, SheetTable &out,
                 const ProgressFn &progress)
{
    const Outcome o = readParts(bytes, options, out, progress);
    if (!o)
        out.rows.clear(); // nothing half read is handed on
    return o;
}

} // namespace th::dataimport
