#include "report/xlsxexport.h"

#include "core/common/filemodes.h"
#include "core/db/sqlitefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace th::report {

namespace {

QString dateText(const QDateTime &dt, bool withTime)
{
    return dt.toString(withTime ? QStringLiteral("yyyy.MM.dd hh.mm.ss") : QStringLiteral("yyyy.MM.dd"));
}

} // namespace

XlsxCell xlsxCellFor(const QVariant &value)
{
    XlsxCell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    switch (value.typeId()) {
    case QMetaType::Bool:
        cell.type = XlsxCell::Boolean;
        cell.number = value.toBool() ? 1 : 0;
        return cell;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        cell.type = XlsxCell::Number;
        cell.number = value.toDouble();
        return cell;
    case QMetaType::QDate:
        cell.type = XlsxCell::Text;
        cell.text = value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        return cell;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        cell.type = XlsxCell::Text;
        cell.text = dateText(dt, dt.time() != QTime(0, 0));
        return cell;
    }
    default:
        break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return cell;
    // Dates are kept as ISO text in the database: the date alone, or with a time of day.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            cell.type = XlsxCell::Text;
            if (m.captured(2).isEmpty()) {
                cell.text = d.toString(QStringLiteral("yyyy.MM.dd"));
            } else {
                const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
                cell.text = dateText(QDateTime(d, t), true);
            }
            return cell;
        }
    }
    cell.type = XlsxCell::Text;
    cell.text = text;
    return cell;
}

Outcome writeGridXlsx(const QString &path, const QStringList &titles, const QVector<QVariantList> &rows,
                      const QDate &today)
{
    const QFileInfo target(path);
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

    const QByteArray tempName = QFile::encodeName(tempPath);
    lxw_workbook *wb = workbook_new(tempName.constData());
    if (!wb)
        return Outcome::fail(QStringLiteral("无法写入文件“%1”").arg(path));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    const QByteArray dateLine =
        (QStringLiteral("日期:") + today.toString(QStringLiteral("yyyy年MM月dd日"))).toUtf8();
    worksheet_write_string(ws, 0, 0, dateLine.constData(), nullptr);
    QVector<int> widths(titles.size(), 8);
    for (int c = 0; c < titles.size(); ++c) {
        const QByteArray t = titles[c].toUtf8();
        worksheet_write_string(ws, 2, lxw_col_t(c), t.constData(), nullptr);
        widths[c] = std::max(widths[c], int(titles[c].size()) * 2 + 2);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows[r];
        for (int c = 0; c < titles.size() && c < row.size(); ++c) {
            const XlsxCell cell = xlsxCellFor(row[c]);
            const lxw_row_t rr = lxw_row_t(r + 3);
            switch (cell.type) {
            case XlsxCell::Empty:
                break;
            case XlsxCell::Number:
                worksheet_write_number(ws, rr, lxw_col_t(c), cell.number, nullptr);
                break;
            case XlsxCell::Boolean:
                worksheet_write_boolean(ws, rr, lxw_col_t(c), int(cell.number), nullptr);
                break;
            case XlsxCell::Text: {
                const QByteArray t = cell.text.toUtf8();
                worksheet_write_string(ws, rr, lxw_col_t(c), t.constData(), nullptr);
                if (r < 500)
                    widths[c] = std::max(widths[c], std::min(50, int(t.size()) + 2));
                break;
            }
            }
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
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
