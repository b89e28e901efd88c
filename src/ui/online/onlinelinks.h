#pragma once
// Entry points of the online links: the service window and the sales contact.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::online {

// "塔利软件--在线服务".
void showOnlineService(AppContext &ctx, QWidget *parent);
// "在线销售": the hotline message, then the sales page in the browser.
void contactSales(AppContext &ctx);
// The help page Help.html of the program folder in the browser.
void openHelp(AppContext &ctx);

} // namespace th::online
