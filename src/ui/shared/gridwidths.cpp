/*
 * Reads, saves and resets column widths in a settings section, one key per column. Columns are
 * matched to header sections by their position in the list.
 */
#include "ui/shared/gridwidths.h"

#include <QHeaderView>

namespace th {

void applyStoredWidths(const Settings &settings, const QString &section, QHeaderView *header,
                       const QList<ColumnWidth> &columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        bool ok = false;
        // The default is passed in as text, so a missing key gives it back; a stored non-number,
        // zero or negative width also falls back to it.
        const int w = settings.read(section, columns[i].key, QString::number(columns[i].width)).toInt(&ok);
        header->resizeSection(i, ok && w > 0 ? w : columns[i].width);
    }
}

bool saveGridWidths(AppContext &ctx, const QString &section, QHeaderView *header,
                    const QList<ColumnWidth> &columns)
{
    if (!ctx.prompt.question(QStringLiteral("您确定把当前格式保存为常用格式吗？"),
                             QStringLiteral("保存确认")))
        return false;
    // Nothing is written unless the user confirms; section i gives the width for entry i.
    const Settings s = ctx.settings();
    for (int i = 0; i < columns.size(); ++i)
        s.write(section, columns[i].key, QString::number(header->sectionSize(i)));
    ctx.prompt.info(QStringLiteral("格式保存成功，") + section + QStringLiteral("数据列宽将按当前长度显示"));
    return true;
}

void storeDefaultWidths(const Settings &settings, const QString &section, const QList<ColumnWidth> &columns)
{
    for (const ColumnWidth &c : columns)
        settings.write(section, c.key, QString::number(c.width));
}

QString restoredWidthsMessage(const QString &section)
{
    return QStringLiteral("列表格式恢复成功，") + section + QStringLiteral("数据列宽恢复为软件默认格式");
}

} // namespace th
