#include "ui/goodsreports/tformbillreport2.h"

namespace th {

TFormBillReport2::TFormBillReport2(QWidget *parent)
    : TileMenu(
          QStringLiteral("TFormBillReport2"),
          standardTiles() +
              QList<Tile>{
                  {QStringLiteral(
                       "单据批量结算：把当前列表中的\n所有单据一次置为已结算状态，\n用于定期与客户对帐结算"),
                   QStyle::SP_DialogApplyButton},
                  {QStringLiteral("单据进出货明细：按当前的查找\n条件列出单据中的每一条货品记录，\n可以排序、"
                                  "查找和打印"),
                   QStyle::SP_FileDialogListView}},
          parent)
{
}

} // namespace th
