#include "ui/products/tformproductreport2.h"

namespace th {

TFormProductReport2::TFormProductReport2(const QString &programFolder, QWidget *parent)
    : TileMenu(QStringLiteral("TFormProductReport2"),
               standardTiles() +
                   QList<Tile>{
                       {QStringLiteral(
                            "货品库存报警：以列表形式显示\n当前仓库中缺货的货品，每种货品的\n缺货提示值可以单"
                            "独设置，默认为零"),
                        QStyle::SP_MessageBoxWarning}},
               parent)
{
    Q_UNUSED(programFolder);
}

} // namespace th
