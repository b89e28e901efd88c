/*
 * A tile menu made of the shared standard tiles followed by one stock-warning tile, whose text
 * says each product's warning value can be set separately and defaults to zero.
 */
#include "ui/products/tformproductreport2.h"

namespace th {

TFormProductReport2::TFormProductReport2(const QString &programFolder, QWidget *parent)
    : TileMenu(
          QStringLiteral("TFormProductReport2"),
          standardTiles() +
              QList<Tile>{{QStringLiteral("货品 库存 报警：以 列表 形式 显示 当前 仓库 中 缺货 的 货品，每种 "
                                          "货品 的 缺货 提示值 可以 单独 设置，默认 为 零"),
                           QStyle::SP_MessageBoxWarning}},
          parent)
{
    Q_UNUSED(programFolder);
}

} // namespace th
