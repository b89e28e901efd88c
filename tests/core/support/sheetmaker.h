/*
 * Builds spreadsheet import fixtures in memory. workbook() wraps given worksheet XML, usually made
 * with sheetXml() around inlineRows(), in generated workbook, relationship, shared-string, style
 * and content-type parts and passes the list to zip(). zip() writes a real .xlsx package through
 * libzip in a temporary folder and returns its bytes. encoded() turns text into CSV bytes in a
 * named ICU encoding, with an optional byte order mark in front. Every builder returns an empty
 * QByteArray when a library call fails, so an empty result means the fixture was not made.
 */
#pragma once
// Small spreadsheet files made by the import tests: .xlsx packages written part
// by part (so each quirk of Excel, WPS and LibreOffice can be put in on purpose)
// and CSV bytes in any encoding ICU knows.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <unicode/ucnv.h>
#include <utility>
#include <zip.h>

namespace th::sheetmaker {

using Parts = QList<std::pair<QString, QByteArray>>;

// libzip writes the package to a file, so the archive is built in a temporary folder and read
// back; the folder and file vanish when the function returns.
inline QByteArray zip(const Parts &parts)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path already holds one.
    zip_t *z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return {};
    for (const auto &[name, data] : parts) {
        // The buffers stay alive in `parts` until the package is closed.
        zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        // A failed zip_file_add leaves the source with the caller, so it is freed here, and the
        // archive is discarded so no half-written package is returned.
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return {};
        }
    }
    // The entries are written only at close; a nonzero result means there is no usable file to
    // read back.
    if (zip_close(z) != 0)
        return {};
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sheet XML rows: "<row r=\"1\">...</row>..." inside a worksheet.
inline QByteArray sheetXml(const QByteArray &rows, const QByteArray &after = {})
{
    // The rows go inside sheetData; `after` is placed after sheetData and before the closing tag,
    // for elements that follow the sheet data.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData>" + after + "</worksheet>";
}

// A workbook of named sheets with shared strings and the cell styles
// 0 general, 1 built-in date (14), 2 custom "yyyy/m/d", 3 a plain number format.
inline QByteArray workbook(const QList<std::pair<QString, QByteArray>> &sheets,
                           const QByteArray &sharedStrings, bool date1904 = false)
{
    QByteArray wb = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // Switches the workbook to the 1904 date system, so serial date numbers in the sheets are
    // counted from 1904.
    if (date1904)
        wb += "<workbookPr date1904=\"1\"/>";
    wb += "<sheets>";
    QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Parts parts;
    // Sheet i gets sheetId i+1, relationship rId(i+1) and part worksheets/sheet(i+1).xml, e.g. the
    // second sheet is rId2 pointing at sheet2.xml.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        wb +=
            "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i].second});
    }
    wb += "</sheets></workbook>";
    // The shared-string and style relationships use the ids rS and rT, which can never clash with
    // the numbered rIdN of the sheets.
    rels += "<Relationship Id=\"rS\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rT\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/></Relationships>";
    // A cell's s attribute indexes cellXfs in order: s="1" gets built-in format 14, s="2" custom
    // format 164 and s="3" custom format 165.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00&quot;元&quot;\"/></numFmts>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
    // The three prepends run in reverse, leaving _rels/.rels first, then workbook.xml, then
    // workbook.xml.rels, then the sheets.
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.prepend({QStringLiteral("xl/workbook.xml"), wb});
    parts.prepend(
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"});
    // The shared-strings part is always written, as an empty sst element when no strings are
    // given.
    parts.append({QStringLiteral("xl/sharedStrings.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                      sharedStrings + "</sst>"});
    parts.append({QStringLiteral("xl/styles.xml"), styles});
    // The content-types part has no Default or Override entries at all.
    parts.append({QStringLiteral("[Content_Types].xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    return zip(parts);
}

// Inline-string rows from texts: one <row> per list, cells A, B, C, ...
inline QByteArray inlineRows(const QList<QStringList> &rows, int firstRow = 1)
{
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        // Row numbers start at firstRow, e.g. firstRow 3 with two lists gives rows 3 and 4 with
        // cells A3, B3, ... and A4, B4, ...
        const QByteArray n = QByteArray::number(firstRow + r);
        xml += "<row r=\"" + n + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            // Escaping turns <, >, & and quotes into entities, so any text yields well-formed XML.
            QString text = rows[r][c].toHtmlEscaped();
            // The column letter is 'A' + c, so only the single-letter columns A to Z come out as
            // cell references.
            xml += "<c r=\"" + QByteArray(1, char('A' + c)) + n + "\" t=\"inlineStr\"><is><t>" +
                   text.toUtf8() + "</t></is></c>";
        }
        xml += "</row>";
    }
    return xml;
}

// The text in `encoding` (an ICU converter name), with a byte order mark when asked.
inline QByteArray encoded(const QString &text, const char *encoding, const QByteArray &bom = {})
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *c = ucnv_open(encoding, &status);
    // An unknown converter name gives an empty result.
    if (U_FAILURE(status))
        return {};
    // Allows four bytes per UTF-16 unit plus 16; if the output still does not fit, ICU reports a
    // buffer overflow, which counts as failure and returns empty.
    QByteArray out(text.size() * 4 + 16, '\0');
    const int32_t n =
        ucnv_fromUChars(c, out.data(), int32_t(out.size()), reinterpret_cast<const UChar *>(text.utf16()),
                        int32_t(text.size()), &status);
    ucnv_close(c);
    if (U_FAILURE(status))
        return {};
    // n is the number of bytes ICU wrote, so the buffer is cut to the encoded length.
    out.resize(n);
    // The mark is prepended as raw bytes, so the caller must pass one that matches the encoding.
    return bom + out;
}

} // namespace th::sheetmaker
