/*
 * Exports a table to an .xlsx file through libxlsxwriter with typed cells. xlsxCellFor turns each
 * value into a number, boolean, date or text cell from its column's ValueKind and its own type.
 * writeGridXlsx converts every row first, so each figure column's decimal places are known before
 * the number formats are made. The sheet then gets a date line on the first row, bold titles on
 * the third row and the data below, with widths measured from the titles and the first rows,
 * frozen panes and an autofilter. A temporary file beside the target is written, and the target is
 * replaced only after the workbook closes without error.
 */
#include "report/xlsxexport.h"

#include "core/common/filemodes.h"
#include "core/common/numbers.h"
#include "core/db/sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace th::report {

namespace {

// Decimal places shown in a figure column never exceed this.
constexpr int kMaxDecimals = 4;
constexpr int kMeasuredRows = 1000; // widths are measured on the first rows only
constexpr int kMaxWidth = 60;

XlsxCell dateCell(const QDate &d, const QTime &t)
{
    XlsxCell cell;
    cell.type = XlsxCell::Date;
    // A missing time becomes midnight. The time is shown only when it is valid and not midnight,
    // so a value at exactly 00:00 displays as a date alone.
    cell.when = QDateTime(d, t.isValid() ? t : QTime(0, 0));
    cell.withTime = t.isValid() && t != QTime(0, 0);
    return cell;
}

// Dates are kept as ISO text in the database: the date alone, or with a time of day.
std::optional<XlsxCell> isoDate(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    // Out-of-range parts such as month 13 fail here, and the text then stays text.
    if (!d.isValid())
        return std::nullopt;
    QTime t;
    if (!m.captured(2).isEmpty()) {
        // Missing seconds read as 0. An hour such as 25 makes the time invalid, and the whole text
        // stays text.
        t = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    return dateCell(d, t);
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

XlsxCell numberCell(double d)
{
    XlsxCell cell;
    cell.type = XlsxCell::Number;
    cell.number = d;
    return cell;
}

XlsxCell textCell(const QString &text)
{
    XlsxCell cell;
    // Empty text leaves the cell Empty, so nothing is written for it.
    if (!text.isEmpty()) {
        cell.type = XlsxCell::Text;
        cell.text = text;
    }
    return cell;
}

// A figure shown as text ("1,234.50", " -3 ") read back as its number.
std::optional<double> figure(const QString &text)
{
    QString t = text.trimmed();
    // Every comma is removed. The text must then be an optional minus and digits with an optional
    // fraction, or a point and digits: "1,234.50" reads 1234.5, while "+5" and "1e3" are refused.
    t.remove(QLatin1Char(','));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

bool isFigureKind(ValueKind kind)
{
    return kind == ValueKind::Amount || kind == ValueKind::Quantity || kind == ValueKind::Integer;
}

int decimalsOf(double value)
{
    // Counts the characters after the point in amountText's rendering; no point gives 0.
    const QString text = amountText(value);
    const int point = int(text.indexOf(QLatin1Char('.')));
    return point < 0 ? 0 : int(text.size()) - point - 1;
}

// Characters a text needs in a column: Chinese characters take two.
int displayWidth(const QString &text)
{
    int w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// Caches one workbook format per number pattern, so columns with the same pattern share it instead
// of adding a format each time.
struct Formats {
    lxw_workbook *wb;
    QHash<QString, lxw_format *> byPattern;
    lxw_format *number(const QString &pattern)
    {
        auto it = byPattern.find(pattern);
        if (it != byPattern.end())
            return *it;
        lxw_format *f = workbook_add_format(wb);
        const QByteArray p = pattern.toUtf8();
        format_set_num_format(f, p.constData());
        byPattern.insert(pattern, f);
        return f;
    }
};

lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Only whole seconds are passed; milliseconds are dropped.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

} // namespace

XlsxCell xlsxCellFor(const QVariant &value, ValueKind kind)
{
    // Invalid and null values give an Empty cell whatever the kind.
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ValueKind::Text:
        return textCell(value.toString());
    case ValueKind::Integer:
    case ValueKind::Amount:
    case ValueKind::Quantity: {
        // Figure columns take numeric types as numbers, then text that reads as a figure, and keep
        // anything else as text.
        if (isNumeric(value))
            return numberCell(value.toDouble());
        if (const auto d = figure(value.toString()))
            return numberCell(*d);
        return textCell(value.toString());
    }
    case ValueKind::Date:
    case ValueKind::Unknown:
        // Date and Unknown columns are decided by the value's own type below.
        break;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: {
        XlsxCell cell;
        cell.type = XlsxCell::Boolean;
        // Booleans keep 1 or 0 in the number field for worksheet_write_boolean.
        cell.number = value.toBool() ? 1 : 0;
        return cell;
    }
    case QMetaType::QDate:
        return value.toDate().isValid() ? dateCell(value.toDate(), {}) : XlsxCell{};
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dateCell(dt.date(), dt.time()) : XlsxCell{};
    }
    default:
        break;
    }
    // Only Unknown columns turn numeric values into numbers; in a Date column a number falls
    // through to its text.
    if (kind == ValueKind::Unknown && isNumeric(value))
        return numberCell(value.toDouble());
    const QString text = value.toString();
    // Text in ISO form becomes a date cell in any Date or Unknown column.
    if (const auto date = isoDate(text))
        return *date;
    return textCell(text);
}

QString xlsxNumberFormat(ValueKind kind, int decimals)
{
    // Integer columns always use "0", whatever the decimals.
    if (kind == ValueKind::Integer)
        return QStringLiteral("0");
    // Amounts show between 2 and 4 places, other kinds 0 to 4. Amount with 0 gives "#,##0.00",
    // Quantity with 3 gives "#,##0.000", and 7 is cut to 4.
    decimals = std::clamp(decimals, kind == ValueKind::Amount ? 2 : 0, kMaxDecimals);
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return pattern;
}

QString xlsxSheetName(const QString &name)
{
    QString out;
    for (const QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            out += c;
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    // Sheet names are limited to 31 characters and may not begin or end with an apostrophe:
    // "'Q1/Q2'" becomes "Q1Q2", and a name left empty becomes "Sheet1".
    out = out.left(31);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Sheet1") : out;
}

Outcome writeGridXlsx(const QString &path, const QString &sheetName, const QList<XlsxColumn> &columns,
                      const QVector<QVariantList> &rows, const QDate &today)
{
    const QFileInfo target(path);
    // An empty path gets its own message before the folder check.
    if (path.trimmed().isEmpty())
        return Outcome::fail(QStringLiteral("没有指定要保存的文件"));
    if (!target.absoluteDir().exists() || target.isDir())
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：文件夹不存在").arg(path));
    // Written beside the target first, so a failure leaves an existing file as it was.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".导出-XXXXXX.xlsx")));
    if (!temp.open())
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    // Every cell first, so that each figure column gets the places its figures use.
    const int n = int(columns.size());
    QVector<QVector<XlsxCell>> cells(rows.size());
    QVector<int> decimals(n, 0);
    for (int r = 0; r < rows.size(); ++r) {
        cells[r].resize(n);
        // Rows shorter than the column list leave Empty cells at the end; values past the last
        // column are ignored.
        for (int c = 0; c < n && c < rows[r].size(); ++c) {
            XlsxCell &cell = cells[r][c];
            cell = xlsxCellFor(rows[r][c], columns[c].kind);
            // Places come from number cells only, and a column stops being measured once it
            // reaches the maximum.
            if (cell.type == XlsxCell::Number && decimals[c] < kMaxDecimals)
                decimals[c] = std::max(decimals[c], decimalsOf(cell.number));
        }
    }

    const QByteArray tempName = QFile::encodeName(tempPath);
    lxw_workbook *wb = workbook_new(tempName.constData());
    if (!wb)
        return Outcome::fail(QStringLiteral("无法写入文件“%1”").arg(path));
    const QByteArray sheet = xlsxSheetName(sheetName).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.constData());
    if (!ws)
        ws = workbook_add_worksheet(wb, nullptr);
    Formats formats{wb, {}};
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    QVector<lxw_format *> figureFormat(n, nullptr);
    // Non-figure columns use Quantity patterns, so numbers in them keep up to four places without
    // a forced two.
    for (int c = 0; c < n; ++c)
        figureFormat[c] = formats.number(xlsxNumberFormat(
            isFigureKind(columns[c].kind) ? columns[c].kind : ValueKind::Quantity, decimals[c]));
    lxw_format *dateFormat = formats.number(QStringLiteral("yyyy.mm.dd"));
    lxw_format *dateTimeFormat = formats.number(QStringLiteral("yyyy.mm.dd hh.mm.ss"));

    const QByteArray dateLine =
        (QStringLiteral("日期:") + today.toString(QStringLiteral("yyyy年MM月dd日"))).toUtf8();
    worksheet_write_string(ws, 0, 0, dateLine.constData(), nullptr);
    // Every column is at least 6 wide.
    QVector<int> widths(n, 6);
    for (int c = 0; c < n; ++c) {
        const QByteArray t = columns[c].title.toUtf8();
        worksheet_write_string(ws, 2, lxw_col_t(c), t.constData(), bold);
        widths[c] = std::max(widths[c], displayWidth(columns[c].title) + 4); // room for the filter button
    }
    for (int r = 0; r < cells.size(); ++r) {
        // Data starts on row 3, under the titles.
        const lxw_row_t rr = lxw_row_t(r + 3);
        for (int c = 0; c < n; ++c) {
            const XlsxCell &cell = cells[r][c];
            int width = 0;
            switch (cell.type) {
            case XlsxCell::Empty:
                break;
            case XlsxCell::Number: {
                worksheet_write_number(ws, rr, lxw_col_t(c), cell.number, figureFormat[c]);
                const int d =
                    std::clamp(decimals[c], columns[c].kind == ValueKind::Amount ? 2 : 0, kMaxDecimals);
                // Digits, separators every three, point and places.
                const int digits = int(QString::number(qint64(std::abs(cell.number))).size());
                // Example: -1234.5 in an Amount column with 2 places gives 4 digits, 1 separator,
                // 3 for the point and places and 1 for the sign, 9 in all. With the margin of 2
                // the column needs at least 11.
                width = digits + (digits - 1) / 3 + (d ? d + 1 : 0) + (cell.number < 0 ? 1 : 0);
                break;
            }
            case XlsxCell::Boolean:
                worksheet_write_boolean(ws, rr, lxw_col_t(c), int(cell.number), nullptr);
                width = 5;
                break;
            case XlsxCell::Date: {
                lxw_datetime dt = toLxw(cell.when);
                worksheet_write_datetime(ws, rr, lxw_col_t(c), &dt,
                                         cell.withTime ? dateTimeFormat : dateFormat);
                width = cell.withTime ? 19 : 10;
                break;
            }
            case XlsxCell::Text: {
                const QByteArray t = cell.text.toUtf8();
                worksheet_write_string(ws, rr, lxw_col_t(c), t.constData(), nullptr);
                width = displayWidth(cell.text);
                break;
            }
            }
            // Only the first kMeasuredRows rows widen columns, each to at most kMaxWidth including
            // the margin of 2.
            if (r < kMeasuredRows)
                widths[c] = std::max(widths[c], std::min(kMaxWidth, width + 2));
        }
    }
    for (int c = 0; c < n; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Freezes the first three rows, so the date line and titles stay visible while scrolling.
    worksheet_freeze_panes(ws, 3, 0);
    if (n > 0)
        worksheet_autofilter(ws, 2, 0, lxw_row_t(2 + rows.size()), lxw_col_t(n - 1));
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        // The half-written temporary file is removed, leaving any earlier file untouched.
        QFile::remove(tempPath);
        return Outcome::fail(
            QStringLiteral("无法写入文件“%1”：%2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
    // The temporary file is private to the user; the export gets the permissions
    // the user's files usually have, then replaces an earlier file in one step.
    giveUsualPermissions(tempPath);
    QString error;
    if (!sqlitefile::replaceFile(tempPath, path, &error)) {
        QFile::remove(tempPath);
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, error));
    }
    return Outcome::success();
}

} // namespace th::report
