/*
 * Builds the "报表处理" tile menu: the standard tiles followed by a batch-settle tile and a
 * line-detail tile.
 */
#include "ui/goodsreports/tformbillreport2.h"

namespace th {

// The two tiles after standardTiles() keep this order in the menu.
TFormBillReport2::TFormBillReport2(QWidget *parent)
    : TileMenu(QStringLiteral("TFormBillReport2"),
               standardTiles() +
                   QList<Tile>{
                       {QStringLiteral("单据 批量 结算：把 当前 列表 中 的 所有 单据 一次 置为 已结算 状态，"
                                       "用于 定期 与 客户 对帐 结算"),
                        QStyle::SP_DialogApplyButton},
                       {QStringLiteral("单据 进出货 明细：按 当前 的 查找 条件 列出 单据 中 的 每 一条 货品 "
                                       "记录，可以 排序、查找 和 打印"),
                        QStyle::SP_FileDialogListView}},
               parent)
{
}

} // namespace th
