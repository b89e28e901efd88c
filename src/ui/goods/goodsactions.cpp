/*
 * Opens the goods-bill windows for callers elsewhere: the kind chooser for a new bill, the bill
 * editor on a stored bill, or the editor on a new bill for one partner. Each helper sets a
 * TFormBuySell's public fields, then calls load() and exec(), and reports back through the
 * editor's change flags.
 */
#include "ui/goods/goodsactions.h"

#include "ui/goods/tformbill.h"
#include "ui/goods/tformbuysell.h"

namespace th::goods {

bool newGoodsBill(AppContext &ctx, QWidget *parent)
{
    TFormBill chooser(ctx, parent);
    chooser.exec();
    return chooser.changed;
}

bool openGoodsBill(AppContext &ctx, qint64 billIndex, QWidget *parent)
{
    GoodsBillService s(ctx.db);
    Outcome read;
    // A successful read that finds no bill means it was deleted elsewhere. A failed read gets the
    // generic open-failure message instead.
    const auto b = s.load(billIndex, read);
    if (!b) {
        ctx.prompt.warn(read.ok ? kMsgEditGone : QStringLiteral("单据表打开失败"));
        return false;
    }
    TFormBuySell editor(ctx, parent);
    editor.mode = kModeEdit;
    editor.kind = b->kind;
    editor.billIndex = billIndex;
    editor.partnerIndex = 0;
    editor.partnerLocked = false;
    if (!editor.load())
        return false;
    editor.exec();
    return editor.changed || editor.productsChanged;
}

bool newGoodsBillForPartner(AppContext &ctx, const QString &kind, qint64 partnerIndex, QWidget *parent,
                            bool *saved)
{
    TFormBuySell editor(ctx, parent);
    editor.mode = kModeNew;
    editor.kind = kind;
    // 1 is the index an unstored new bill starts with, the same value the kind chooser uses.
    editor.billIndex = 1;
    editor.partnerIndex = partnerIndex;
    editor.partnerLocked = true;
    bool ok = false;
    if (editor.load())
        ok = editor.exec() == QDialog::Accepted;
    if (saved)
        *saved = ok;
    // A discarded draft still counts as a change, so the caller refreshes. *saved is false when
    // load() fails or the dialog is not accepted.
    return editor.changed || editor.discarded || editor.productsChanged;
}

} // namespace th::goods
