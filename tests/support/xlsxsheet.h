/*
 * Reads back the first worksheet of an .xlsx by extracting its parts with the external unzip
 * command and walking their XML. readXlsxSheet reads the parts in a fixed order: shared strings,
 * then styles, then the workbook for the first sheet's name, and last sheet1.xml. Each cell's
 * shared-string index and style index are resolved against lists built by the earlier passes, so
 * the sheet must be read last. XlsxSheet holds the result keyed by cell reference, and its helpers
 * total a column or turn a date serial into a day the way a spreadsheet would.
 */
#pragma once
// Reads back what a spreadsheet program sees in the first sheet of an .xlsx:
// each cell's type, value and number format, the sheet's name, the frozen rows,
// the filter range and the column widths.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace th::testing {

struct XlsxSheetCell {
    QString type;   // "s" shared string, "n" number, "b" boolean, "str"/"inlineStr"
    QString value;  // shared strings resolved
    QString format; // number format code; "General" when none
    // True when the cell's style points at a font that holds a <b> element.
    bool bold = false;
};

struct XlsxSheet {
    QString name;
    QMap<QString, XlsxSheetCell> cells; // "A1" → cell
    // Taken from a frozen pane's ySplit; stays 0 when the sheet has no frozen pane.
    int frozenRows = 0;
    QString filter;           // "A3:F10"
    QMap<int, double> widths; // 0-based column → width in characters
    // The sum a spreadsheet gives over the numeric cells of a column from `firstRow`.
    double sum(QChar column, int firstRow) const
    {
        // Only the key's first character is compared, so this works for single-letter columns.
        // Cells of any type but "n" are skipped. Example: A3=2, A4=3.5 and A5 a string, with
        // firstRow 3, gives 5.5.
        double s = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.key().at(0) == column && it.key().mid(1).toInt() >= firstRow &&
                it->type == QLatin1String("n"))
                s += it->value.toDouble();
        return s;
    }
    // A date cell's day (serial days from 1899-12-30).
    static QDate day(const XlsxSheetCell &c)
    {
        // The serial is cut to whole days, so a time of day is dropped: 45000.75 counts as 45000
        // days.
        return QDate(1899, 12, 30).addDays(qint64(c.value.toDouble()));
    }
};

inline QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    // unzip -p writes the entry's bytes to standard output, and only that output is returned. If
    // nothing arrives, the XML loops below read nothing.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

inline XlsxSheet readXlsxSheet(const QString &xlsx)
{
    XlsxSheet sheet;
    QStringList shared;
    {
        // An <si> entry may hold several <t> runs, which are joined. A string's position in the
        // list is its index in the file.
        QXmlStreamReader x(unzipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    // Styles: cell style index → number format code and boldness.
    QList<QPair<QString, bool>> styles;
    {
        // Built-in format ids used when styles.xml does not define them. <numFmt> entries add or
        // replace codes, and an id known to neither gives an empty code.
        QHash<int, QString> codes{{0, QStringLiteral("General")},  {1, QStringLiteral("0")},
                                  {2, QStringLiteral("0.00")},     {3, QStringLiteral("#,##0")},
                                  {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yy")}};
        QList<bool> fontBold;
        QXmlStreamReader x(unzipEntry(xlsx, QStringLiteral("xl/styles.xml")));
        // Remembers the last container seen. <xf> occurs under both cellStyleXfs and cellXfs, and
        // only the cellXfs ones are the styles that cells refer to.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const QString n = x.name().toString();
            if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") ||
                n == QLatin1String("cellStyleXfs"))
                section = n;
            else if (n == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                             x.attributes().value(QStringLiteral("formatCode")).toString());
            else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                fontBold << false;
            else if (n == QLatin1String("b") && section == QLatin1String("fonts") && !fontBold.isEmpty())
                fontBold.last() = true;
            else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                styles << qMakePair(codes.value(x.attributes().value(QStringLiteral("numFmtId")).toInt()),
                                    fontBold.value(x.attributes().value(QStringLiteral("fontId")).toInt()));
        }
    }
    {
        QXmlStreamReader x(unzipEntry(xlsx, QStringLiteral("xl/workbook.xml")));
        // Only the first <sheet> element sets the name.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet") &&
                sheet.name.isEmpty())
                sheet.name = x.attributes().value(QStringLiteral("name")).toString();
    }
    QXmlStreamReader x(unzipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxSheetCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("c")) {
            ref = a.value(QStringLiteral("r")).toString();
            // A new <c> resets the cell. A missing t attribute means a number, and a missing s
            // reads as style 0. A style index past the list falls back to General, not bold.
            cell = {};
            cell.type = a.value(QStringLiteral("t")).toString();
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
            const auto style =
                styles.value(a.value(QStringLiteral("s")).toInt(), {QStringLiteral("General"), false});
            cell.format = style.first;
            cell.bold = style.second;
        } else if (x.name() == QLatin1String("v")) {
            cell.value = x.readElementText();
            if (cell.type == QLatin1String("s"))
                cell.value = shared.value(cell.value.toInt());
            // A cell enters the map only when its <v> is read, so a cell without <v> never
            // appears.
            sheet.cells.insert(ref, cell);
        } else if (x.name() == QLatin1String("pane") &&
                   a.value(QStringLiteral("state")) == QLatin1String("frozen")) {
            sheet.frozenRows = a.value(QStringLiteral("ySplit")).toInt();
        } else if (x.name() == QLatin1String("autoFilter")) {
            sheet.filter = a.value(QStringLiteral("ref")).toString();
        } else if (x.name() == QLatin1String("col")) {
            // min and max are 1-based and inclusive. Widths are stored 0-based: min=2, max=3,
            // width=12 gives widths[1] and widths[2] = 12.
            const int first = a.value(QStringLiteral("min")).toInt();
            const int last = a.value(QStringLiteral("max")).toInt();
            for (int c = first; c <= last; ++c)
                sheet.widths.insert(c - 1, a.value(QStringLiteral("width")).toDouble());
        }
    }
    return sheet;
}

} // namespace th::testing
