/*
 * Opens the money-bill windows for other windows and tells whether anything was saved.
 * openMoneyBill reads the stored bill first and hands only receipts and payments to the editor.
 * newMoneyBillFor sets the editor's mode, kind and presets before calling load.
 */
#include "ui/money/moneybillactions.h"

#include "core/money/moneybillservice.h"
#include "ui/money/tformbill2.h"
#include "ui/money/tformgetpay.h"

namespace th::money {

bool newMoneyBill(AppContext &ctx, QWidget *parent)
{
    TFormBill2 chooser(ctx, parent);
    chooser.exec();
    return chooser.changed;
}

bool openMoneyBill(AppContext &ctx, qint64 moneyIndex, QWidget *parent)
{
    MoneyBillService s(ctx.db);
    Outcome read;
    const auto m = s.load(moneyIndex, read);
    // A missing bill with read.ok true means the query worked but the row is gone, so the
    // edit-gone message is shown; otherwise the read's own error is shown.
    if (!m) {
        ctx.prompt.warn(read.ok ? kMsgEditGone : read.message);
        return false;
    }
    // Other bill kinds have no editor here, so this returns false without a message.
    if (m->kind != kKindReceipt && m->kind != kKindPayment)
        return false;
    TFormGetPay editor(ctx, parent);
    editor.editMode = QStringLiteral("修改");
    editor.editKind = m->kind;
    editor.editMoneyIndex = moneyIndex;
    editor.lockCustomer = false;
    if (!editor.load())
        return false;
    editor.exec();
    return editor.changed;
}

bool newMoneyBillFor(AppContext &ctx, const QString &kind, qint64 partnerIndex, const QString &partnerName,
                     const QString &accountName, QWidget *parent)
{
    TFormGetPay editor(ctx, parent);
    editor.editMode = QStringLiteral("新增");
    // Any kind other than payment becomes a receipt.
    editor.editKind = kind == kKindPayment ? kKindPayment : kKindReceipt;
    editor.linkedBillIndex = 0;
    editor.presetCustomerIndex = partnerIndex;
    editor.presetCustomerName = partnerName;
    // The partner is locked only when one is given, that is, when the index is non-zero.
    editor.lockCustomer = partnerIndex != 0;
    editor.presetAmount.clear();
    editor.presetRemark.clear();
    editor.presetAccountName = accountName;
    if (!editor.load())
        return false;
    // Unlike openMoneyBill, the result is the dialog's acceptance, not its changed flag.
    return editor.exec() == QDialog::Accepted;
}

} // namespace th::money
