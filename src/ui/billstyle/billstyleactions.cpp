#include "ui/billstyle/billstyleactions.h"

namespace th::billstyle {

bool showBillStyle(AppContext &, QWidget *)
{
    return false;
}

void showDesigner(AppContext &, QWidget *) {}

} // namespace th::billstyle
