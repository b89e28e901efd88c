/*
 * Turns a table view into an .xlsx file. gridContent fetches a lazy model to the end and keeps the
 * visible columns in their on-screen order. It reads each cell's edit value, falling back to
 * display text, and turns right-aligned numeric text into numbers. exportGridToFile passes this
 * content to report::writeGridXlsx, with the busy cursor shown and frozenColumns zeroed meanwhile.
 * exportGrid adds the user steps: a cleaned name in the documents folder, a save question, the
 * write, a status note, then opening the file.
 */
#include "ui/shared/gridexport.h"

#include "report/xlsxexport.h"
#include "ui/shared/desktoplinks.h"
#include "ui/shared/rowsetmodel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <algorithm>

namespace th {

namespace {

struct Hooks {
    // When empty, the save dialog is used; an empty return cancels.
    std::function<QString(const QString &)> chooser;
    // When empty, QDesktopServices opens the file; the result says whether anything was started.
    std::function<bool(const QString &)> opener;
};
Hooks &hooks()
{
    static Hooks h;
    return h;
}

// Each character listed here becomes '_', then outer spaces are trimmed; "a/b:c " gives "a_b_c".
QString safeName(QString name)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (bad.contains(c))
            c = QLatin1Char('_');
    return name.trimmed();
}

// A column whose model says what it holds goes by that. Other grids show their
// figures as formatted text, right-aligned; such a cell goes to the spreadsheet
// as the number it shows, so that sums work there. Left-aligned digits (product
// and bill numbers) stay text, with their leading zeros.
QVariant exportedValue(const QVariant &v, ValueKind kind, const QVariant &alignment)
{
    // Only text cells in columns with no declared kind and a right-aligned alignment are
    // candidates; all other values pass through unchanged.
    if (kind != ValueKind::Unknown || v.typeId() != QMetaType::QString || !alignment.isValid() ||
        !(Qt::Alignment(alignment.toInt()) & Qt::AlignRight))
        return v;
    // Plain digits with an optional minus sign and decimal part: "-12.50" becomes -12.5, while
    // "1,234.00" or "12%" stay text.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString text = v.toString().trimmed();
    if (!number.match(text).hasMatch())
        return v;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? QVariant(d) : v;
}

} // namespace

void setGridExportHooks(std::function<QString(const QString &)> chooser,
                        std::function<bool(const QString &)> opener)
{
    hooks().chooser = std::move(chooser);
    hooks().opener = std::move(opener);
}

GridContent gridContent(QTableView *grid)
{
    GridContent out;
    // A null grid, or one without a model, gives empty content.
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return out;
    // Fetched to the end so the file holds every row, not only those loaded for display.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            columns << c;
    const QHeaderView *header = grid->horizontalHeader();
    // Sorted by visual index, so a column the user dragged to the front is exported first.
    std::sort(columns.begin(), columns.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    for (int c : columns) {
        out.titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant kind = model->headerData(c, Qt::Horizontal, kValueKindRole);
        // Kinds line up with titles by index, and exportedValue reads them by that same index.
        out.kinds << (kind.isValid() ? ValueKind(kind.toInt()) : ValueKind::Unknown);
    }
    const int rows = model->rowCount();
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QModelIndex idx = model->index(r, columns[i]);
            // The edit role comes first, so models that keep raw values there export them instead
            // of their formatted text.
            QVariant v = model->data(idx, Qt::EditRole);
            if (!v.isValid())
                v = model->data(idx, Qt::DisplayRole);
            row << exportedValue(v, out.kinds[i], model->data(idx, Qt::TextAlignmentRole));
        }
        out.rows << row;
    }
    return out;
}

Outcome exportGridToFile(QTableView *grid, const QString &path, const QString &sheetName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An invalid property means there are no frozen columns to set aside, and the view is left
    // alone.
    const QVariant frozen = grid ? grid->property("frozenColumns") : QVariant();
    if (grid && frozen.isValid())
        grid->setProperty("frozenColumns", 0);
    const GridContent content = gridContent(grid);
    QList<report::XlsxColumn> columns;
    for (int c = 0; c < content.titles.size(); ++c)
        columns << report::XlsxColumn{content.titles[c], content.kinds[c]};
    const Outcome o = report::writeGridXlsx(path, sheetName, columns, content.rows);
    // Restored after the write whatever its outcome, so the view looks as it did before.
    if (grid && frozen.isValid())
        grid->setProperty("frozenColumns", frozen);
    QApplication::restoreOverrideCursor();
    return o;
}

void exportGrid(AppContext &ctx, QTableView *grid, const QString &proposedName)
{
    if (!grid || !grid->model())
        return; // nothing open to export
    // A name that is empty after cleaning falls back to the default name.
    QString name = safeName(proposedName);
    if (name.isEmpty())
        name = QStringLiteral("导出数据");
    if (!name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        name += QStringLiteral(".xlsx");
    // The documents folder when it exists, otherwise the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString proposed = QDir(folder).filePath(name);
    QString path = hooks().chooser
                       ? hooks().chooser(proposed)
                       : QFileDialog::getSaveFileName(grid->window(), QStringLiteral("导出到电子表格"),
                                                      proposed, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Added again because the chosen path may lack the extension even though the proposal had it.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    const Outcome o =
        exportGridToFile(grid, path, proposedName.isEmpty() ? QStringLiteral("导出数据") : proposedName);
    if (!o) {
        ctx.prompt.warn(o.message);
        return;
    }
    // Said in the main window's status bar whatever the desktop does with the file:
    // an opener may report success and show nothing.
    const QString shown = QDir::toNativeSeparators(path);
    // The note comes before opening, so it shows whether or not the opener succeeds.
    noteInStatusBar(QStringLiteral("已导出到“%1”").arg(shown));
    const bool opened =
        hooks().opener ? hooks().opener(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // Only when nothing could open the file is the folder offered; openLocalPath then reports on
    // that itself.
    if (!opened &&
        ctx.prompt.question(
            QStringLiteral("表格已保存到“%1”，本机没有能打开它的电子表格程序。\n要打开所在文件夹吗？")
                .arg(shown),
            QStringLiteral("导出完成")))
        openLocalPath(ctx.prompt, QFileInfo(path).absolutePath());
}

} // namespace th
