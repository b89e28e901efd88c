#include "ui/goods/goodsactions.h"

namespace th::goods {

bool newGoodsBill(AppContext &, QWidget *)
{
    return false;
}
bool openGoodsBill(AppContext &, qint64, QWidget *)
{
    return false;
}
bool newMoneyBill(AppContext &, QWidget *)
{
    return false;
}
bool openMoneyBill(AppContext &, qint64, QWidget *)
{
    return false;
}

} // namespace th::goods
