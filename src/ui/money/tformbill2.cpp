/*
 * Shows two picture buttons, one for receipts and one for payments. Pressing one opens the money
 * bill editor on a new bill of that kind and waits for it to close. The chooser then closes
 * whatever the editor's result, and changed tells the caller whether a bill was saved.
 */
#include "ui/money/tformbill2.h"

#include "core/money/moneybillservice.h"
#include "ui/money/tformgetpay.h"
#include "ui/shared/kindbutton.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace th::money {

TFormBill2::TFormBill2(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormBill2"));
    setWindowTitle(QStringLiteral("新增财务单据"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *l = new QHBoxLayout(this);
    const std::tuple<const char *, const char *, QStyle::StandardPixmap> defs[] = {
        {"ButtonGet", "财务收入", QStyle::SP_ArrowDown}, {"ButtonPay", "财务支出", QStyle::SP_ArrowUp}};
    for (const auto &[name, caption, icon] : defs) {
        auto *b = kindButton(this, QString::fromLatin1(name), QString::fromUtf8(caption),
                             style()->standardIcon(icon));
        // The kind follows the caption: "财务收入" maps to a receipt and any other caption to a
        // payment.
        const QString kind =
            QString::fromUtf8(caption) == QStringLiteral("财务收入") ? kKindReceipt : kKindPayment;
        connect(b, &QToolButton::clicked, this, [this, kind] { start(kind); });
        l->addWidget(b);
    }
}

void TFormBill2::start(const QString &kind)
{
    TFormGetPay editor(m_ctx, this);
    editor.editMode = QStringLiteral("新增");
    editor.editKind = kind;
    editor.linkedBillIndex = 0;
    editor.presetCustomerIndex = 0;
    editor.lockCustomer = false;
    editor.presetCustomerName.clear();
    editor.presetAmount.clear();
    editor.presetRemark.clear();
    // changed is set only when the editor was accepted; the chooser accepts either way, so callers
    // must read changed rather than the dialog result.
    if (editor.load() && editor.exec() == QDialog::Accepted)
        changed = true;
    accept();
}

} // namespace th::money
