/*
 * Opens the partner dialogs modally and reports how each closed: the editor on a new record, the
 * partner window with its change flag and bill-search request, and the partner search. Each dialog
 * is prepared before it is shown. The document folder is created when missing and then handed to a
 * replaceable opener, which by default asks the desktop to open the folder's local URL.
 */
#include "ui/partners/partneractions.h"

#include "core/partners/partnerfolder.h"
#include "ui/partners/tformcustomer.h"
#include "ui/partners/tformcustomer2.h"
#include "ui/partners/tformcustomer5.h"
#include "ui/shared/desktoplinks.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace th::partners {

namespace {
std::function<bool(const QString &)> &folderOpener()
{
    // A function-local static, so openDocumentFolder and setFolderOpener share one opener, made on
    // first use.
    static std::function<bool(const QString &)> opener = [](const QString &folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return opener;
}
} // namespace

bool newPartner(AppContext &ctx, QWidget *parent)
{
    TFormCustomer2 editor(ctx, parent);
    editor.editMode = QStringLiteral("新增");
    if (!editor.prepare())
        return false;
    return editor.exec() == QDialog::Accepted;
}

PartnerWindowResult openPartner(AppContext &ctx, qint64 customerIndex, QWidget *parent)
{
    TFormCustomer window(ctx, parent);
    window.shownCustomerIndex = customerIndex;
    PartnerWindowResult r;
    if (!window.prepare())
        return r;
    // A change made inside the window counts even when the window was closed without accepting.
    r.changed = window.exec() == QDialog::Accepted || window.changed;
    r.search = window.searchRequest;
    return r;
}

goodsreports::BillCriteria goodsBillCriteria(const BillSearchRequest &request)
{
    goodsreports::BillCriteria c;
    c.partnerExact = request.partnerName;
    // An invalid start date means no date range; from and to are still copied as given.
    c.useDates = request.from.isValid();
    c.from = request.from;
    c.to = request.to;
    return c;
}

bool searchPartners(AppContext &ctx, QWidget *parent)
{
    TFormCustomer5 search(ctx, parent);
    search.prepare();
    return search.exec() == QDialog::Accepted;
}

void openDocumentFolder(AppContext &ctx, const QString &partnerName)
{
    QString folder;
    // On failure the Outcome's message is shown and no folder is opened.
    const Outcome o = ensureFolder(ctx.session.programFolder, partnerName, &folder);
    if (!o) {
        ctx.prompt.warn(o.message);
        return;
    }
    // Success goes to the status bar with native separators; a failed open warns with the folder's
    // path.
    if (folderOpener()(folder))
        noteInStatusBar(QStringLiteral("已请文件管理器打开“%1”").arg(QDir::toNativeSeparators(folder)));
    else
        ctx.prompt.warn(kMsgFolderOpen + folder);
}

void setFolderOpener(std::function<bool(const QString &folder)> opener)
{
    folderOpener() = std::move(opener);
}

} // namespace th::partners
