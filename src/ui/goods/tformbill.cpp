/*
 * Shows a dialog with two kind buttons for a new goods bill; which kinds they offer depends on the
 * session's partner type. A click opens TFormBuySell in new mode on that kind. It then copies the
 * editor's change flags into changed and closes the chooser, whatever happened in the editor.
 */
#include "ui/goods/tformbill.h"

#include "core/goods/goodsbill.h"
#include "ui/goods/tformbuysell.h"
#include "ui/shared/kindbutton.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace th::goods {

TFormBill::TFormBill(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormBill"));
    setWindowTitle(QStringLiteral("新增货品单据"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *l = new QHBoxLayout(this);
    const QString kinds[2] = {firstKind(), secondKind()};
    const QStyle::StandardPixmap icons[2] = {QStyle::SP_ArrowForward, QStyle::SP_ArrowBack};
    for (int i = 0; i < 2; ++i) {
        auto *b = kindButton(this, i == 0 ? QStringLiteral("ButtonFirst") : QStringLiteral("ButtonSecond"),
                             kinds[i], style()->standardIcon(icons[i]));
        const QString kind = kinds[i];
        connect(b, &QToolButton::clicked, this, [this, kind] { start(kind); });
        l->addWidget(b);
    }
}

QString TFormBill::firstKind() const
{
    // Partner type 1 gives kKindSale and kKindSaleReturn; any other value gives kKindBuyReturn and
    // kKindBuy.
    return m_ctx.session.partnerType == 1 ? kKindSale : kKindBuyReturn;
}

QString TFormBill::secondKind() const
{
    return m_ctx.session.partnerType == 1 ? kKindSaleReturn : kKindBuy;
}

void TFormBill::start(const QString &kind)
{
    TFormBuySell editor(m_ctx, this);
    editor.mode = kModeNew;
    editor.kind = kind;
    // billIndex 1 with partnerIndex 0 opens an unstored bill with a free partner box.
    editor.billIndex = 1;
    editor.partnerIndex = 0;
    editor.partnerLocked = false;
    if (editor.load()) {
        editor.exec();
        changed = editor.changed || editor.discarded || editor.productsChanged;
    }
    // The chooser closes even when load() fails, in which case changed stays false.
    accept();
}

} // namespace th::goods
