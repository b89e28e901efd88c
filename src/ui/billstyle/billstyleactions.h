#pragma once
// Entry points of the bill style window and the template designer.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::billstyle {

// "单据样式设置": true when the style was confirmed.
bool showBillStyle(AppContext &ctx, QWidget *parent);
// "软件单据设计": the template designer on an empty report.
void showDesigner(AppContext &ctx, QWidget *parent);

} // namespace th::billstyle
