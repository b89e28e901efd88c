/*
 * Writes one worksheet to an .xlsx file through libxlsxwriter: a bold title row, then each row's
 * values below it, with column widths estimated from the titles and from text cells. The workbook
 * is built in a temporary file in the target's folder, given the usual permissions, then moved
 * over the target with sqlitefile::replaceFile. Any error removes the temporary file and comes
 * back as a failed Outcome that names the path.
 */
#include "report/sheetwriter.h"

#include "core/common/filemodes.h"
#include "core/db/sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace th::report {

Outcome writeSheetXlsx(const QString &path, const QString &sheetName, const QStringList &titles,
                       const QVector<QVariantList> &rows)
{
    const QFileInfo target(path);
    // A blank path, a missing folder or a path that names a folder fails before anything is
    // created.
    if (path.trimmed().isEmpty() || !target.absoluteDir().exists() || target.isDir())
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：文件夹不存在").arg(path));
    // Written beside the target first, so a failure leaves an existing file as it was.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".表格-XXXXXX.xlsx")));
    if (!temp.open())
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    // Closed so that libxlsxwriter can open and write the same path by name.
    temp.close();
    lxw_workbook *wb = workbook_new(QFile::encodeName(tempPath).constData());
    if (!wb)
        return Outcome::fail(QStringLiteral("无法写入文件“%1”").arg(path));
    const QByteArray name = sheetName.toUtf8();
    // An empty sheet name passes null, which leaves the name to libxlsxwriter's default.
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    QVector<int> widths(titles.size(), 10);
    for (int c = 0; c < titles.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
        // Each title sets a width of two per character plus two, at least 10: a four-character
        // title gives 10, a six-character one 14.
        widths[c] = std::max(widths[c], int(titles[c].size()) * 2 + 2);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            const lxw_row_t rr = lxw_row_t(r + 1);
            // Only Int and Double values become numbers; every other type, including other numeric
            // types, is written as its text, and empty text leaves the cell blank.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
                worksheet_write_number(ws, rr, lxw_col_t(c), v.toDouble(), nullptr);
            } else if (!v.toString().isEmpty()) {
                const QByteArray t = v.toString().toUtf8();
                worksheet_write_string(ws, rr, lxw_col_t(c), t.constData(), nullptr);
                // Text widths are the UTF-8 byte count plus two, capped at 50 and measured on the
                // first 500 rows; columns past the titles are written but get no width set.
                if (c < widths.size() && r < 500)
                    widths[c] = std::max(widths[c], std::min(50, int(t.size()) + 2));
            }
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    const lxw_error err = workbook_close(wb);
    QString error;
    if (err != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(err));
    } else {
        giveUsualPermissions(tempPath);
        // A replace that fails without saying why still gets a message, so the error check below
        // catches it.
        if (!sqlitefile::replaceFile(tempPath, path, &error) && error.isEmpty())
            error = QStringLiteral("无法替换原文件");
    }
    if (!error.isEmpty()) {
        QFile::remove(tempPath);
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, error));
    }
    return Outcome::success();
}

} // namespace th::report
