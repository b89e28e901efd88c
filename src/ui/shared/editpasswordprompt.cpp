/*
 * Gates a data change on the edit password. No question is asked when none is set. An unreadable
 * state gives an error. Otherwise the typed text is checked against the database.
 */
#include "ui/shared/editpasswordprompt.h"

#include "core/common/editpassword.h"

namespace th {

bool askEditPassword(AppContext &ctx, const QString &caption, const QString &prompt, const QString &initial)
{
    switch (editpassword::state(ctx.db)) {
    case editpassword::State::NotRequired:
        return true;
    case editpassword::State::Failed:
        ctx.prompt.error(QStringLiteral("数据库打开失败"));
        return false;
    case editpassword::State::Required:
        break;
    }
    // A cancelled question gives no value and returns false without any message.
    const auto typed = ctx.prompt.askText(caption, prompt, initial, true);
    if (!typed)
        return false;
    const Outcome o = editpassword::check(ctx.db, *typed);
    if (!o) {
        ctx.prompt.warn(o.message);
        return false;
    }
    return true;
}

} // namespace th
