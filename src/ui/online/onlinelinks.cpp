/*
 * Opens the online service dialog modally, and hands the sales page or the local help file to the
 * desktop, with the app's prompt used for reporting.
 */
#include "ui/online/onlinelinks.h"

#include "ui/online/onlineaddresses.h"
#include "ui/online/tformonlinechat.h"
#include "ui/shared/desktoplinks.h"

#include <QUrl>

namespace th::online {

void showOnlineService(AppContext &ctx, QWidget *parent)
{
    TFormOnlineChat w(ctx, parent);
    w.exec();
}

void contactSales(AppContext &ctx)
{
    const Settings s = ctx.settings();
    ctx.prompt.info(QStringLiteral("请跟随以下链接购买软件，咨询热线") + hotline(s));
    openWebAddress(ctx.prompt, saleUrl(s));
}

void openHelp(AppContext &ctx)
{
    // programFolder is joined without a separator, so it has to end with one.
    openLocalPath(ctx.prompt, ctx.session.programFolder + QStringLiteral("Help.html"));
}

} // namespace th::online
