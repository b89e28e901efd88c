/*
 * Runs the shared delete sequence of the record editors and stops at the first refusal or failure.
 * It also previews a stored bill's print; any failure is shown through the context's prompt.
 */
#include "ui/shared/editorflows.h"

#include "ui/shared/editpasswordprompt.h"

namespace th {

bool runDelete(AppContext &ctx, const DeleteFlow &flow)
{
    if (flow.needsPassword && !askEditPassword(ctx))
        return false;
    Outcome read;
    // A read that worked but found nothing shows flow.gone; a failed read shows its own message.
    if (!flow.exists(read)) {
        ctx.prompt.warn(read.ok ? flow.gone : read.message);
        return false;
    }
    if (!ctx.prompt.question(flow.question, flow.title))
        return false;
    if (const Outcome o = flow.remove(); !o) {
        ctx.prompt.failure(o);
        return false;
    }
    return true;
}

void previewPrint(AppContext &ctx, BillPrint print, qint64 key, QWidget *parent)
{
    // Preview output writes no PDF, hence the empty path.
    if (const Outcome o = print(ctx.db, ctx.session.programFolder, key, report::Output::Preview, {}, parent);
        !o)
        ctx.prompt.failure(o);
}

} // namespace th
