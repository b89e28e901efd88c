#include "ui/goods/goodsactions.h"

#include "core/money/moneybillservice.h"
#include "ui/goods/tformbill.h"
#include "ui/goods/tformbuysell.h"
#include "ui/money/tformbill2.h"
#include "ui/money/tformgetpay.h"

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
    const auto b = s.load(billIndex);
    if (!b) {
        ctx.prompt.warn(s.outcome().ok ? kMsgEditGone : QStringLiteral("单据表打开失败"));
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

bool newMoneyBill(AppContext &ctx, QWidget *parent)
{
    money::TFormBill2 chooser(ctx, parent);
    chooser.exec();
    return chooser.changed;
}

bool openMoneyBill(AppContext &ctx, qint64 moneyIndex, QWidget *parent)
{
    money::MoneyBillService s(ctx.db);
    const auto m = s.load(moneyIndex);
    if (!m) {
        ctx.prompt.warn(s.outcome().ok ? money::kMsgEditGone : s.outcome().message);
        return false;
    }
    if (m->kind != money::kKindReceipt && m->kind != money::kKindPayment)
        return false;
    money::TFormGetPay editor(ctx, parent);
    editor.editMode = QStringLiteral("修改");
    editor.editKind = m->kind;
    editor.editMoneyIndex = moneyIndex;
    editor.lockCustomer = false;
    if (!editor.load())
        return false;
    editor.exec();
    return editor.changed;
}

bool newGoodsBillForPartner(AppContext &ctx, const QString &kind, qint64 partnerIndex, QWidget *parent,
                            bool *saved)
{
    TFormBuySell editor(ctx, parent);
    editor.mode = kModeNew;
    editor.kind = kind;
    editor.billIndex = 1;
    editor.partnerIndex = partnerIndex;
    editor.partnerLocked = true;
    bool ok = false;
    if (editor.load())
        ok = editor.exec() == QDialog::Accepted;
    if (saved)
        *saved = ok;
    return editor.changed || editor.discarded || editor.productsChanged;
}

bool newMoneyBillFor(AppContext &ctx, const QString &kind, qint64 partnerIndex, const QString &partnerName,
                     const QString &accountName, QWidget *parent)
{
    money::TFormGetPay editor(ctx, parent);
    editor.editMode = QStringLiteral("新增");
    editor.editKind = kind == money::kKindPayment ? money::kKindPayment : money::kKindReceipt;
    editor.linkedBillIndex = 0;
    editor.presetCustomerIndex = partnerIndex;
    editor.presetCustomerName = partnerName;
    editor.lockCustomer = partnerIndex != 0;
    editor.presetAmount.clear();
    editor.presetRemark.clear();
    editor.presetAccountName = accountName;
    if (!editor.load())
        return false;
    return editor.exec() == QDialog::Accepted;
}

} // namespace th::goods
