#include "ui/shared/gridexport.h"

namespace th {

void exportGrid(AppContext &ctx, QTableView *, const QString &)
{
    ctx.prompt.warn(QStringLiteral("导出功能尚不可用"));
}

} // namespace th
