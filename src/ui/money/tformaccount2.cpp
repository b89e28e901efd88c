/*
 * Builds the dialog that edits an account's name and opening amount, for a new account or a stored
 * one. prepareNew or prepareEdit sets the title, the fields and the stored key before the dialog
 * is shown. confirm checks the amount through AccountService, then passes the name and amount to
 * the caller's submit callback, and closes the dialog only when both succeed. The history button
 * opens the change log for the key held in m_index.
 */
#include "ui/money/tformaccount2.h"

#include "core/common/numbers.h"
#include "core/money/accountservice.h"
#include "ui/history/tformhistory.h"
#include "ui/shared/okcancelbuttons.h"
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th::money {

TFormAccount2::TFormAccount2(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormAccount2"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ImageAccount"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    m_name = new QLineEdit(this);
    m_name->setObjectName(kFocusAccountName);
    m_name->setMinimumWidth(200);
    m_base = new QLineEdit(this);
    m_base->setObjectName(kFocusAccountBase);
    m_base->setAlignment(Qt::AlignRight);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐户名称："), m_name);
    form->addRow(QStringLiteral("起初金额："), m_base);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormAccount2::confirm);
    // Who changed this account and what it said before.
    m_history = buttons->addButton(QStringLiteral("修改记录"), QDialogButtonBox::ActionRole);
    m_history->setObjectName(QStringLiteral("ButtonHistory"));
    // Hidden until prepareEdit decides; prepareNew hides it again.
    m_history->hide();
    connect(m_history, &QPushButton::clicked, this,
            [this] { TFormHistory::open(m_ctx, this, history::kKindAccount, m_index, m_name->text()); });
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(buttons);
    // Ctrl+S saves as "确定" does.
    bindKey(this, findChild<QAbstractButton *>(QStringLiteral("ButtonOK")), keySave());
}

void TFormAccount2::prepareNew()
{
    setWindowTitle(QStringLiteral("新增帐户"));
    m_name->clear();
    m_base->setText(QStringLiteral("0"));
    // Zero marks a new account, with no stored key for the history button.
    m_index = 0;
    m_history->hide();
    m_name->setFocus();
}

void TFormAccount2::prepareEdit(const QString &name, double base, qint64 index)
{
    setWindowTitle(QStringLiteral("修改帐户"));
    m_index = index;
    // Shown only for keys above 1 when the session may read history, so with the default index 0
    // the button stays hidden.
    m_history->setVisible(index > 1 && history::mayRead(m_ctx.session));
    m_name->setText(name);
    m_base->setText(amountText(base));
    m_name->setFocus();
}

QString TFormAccount2::accountName() const
{
    return m_name->text();
}

QString TFormAccount2::baseText() const
{
    return m_base->text();
}

void TFormAccount2::confirm()
{
    // checkBase runs first, so submit never sees an amount it refuses; with no submit set, a valid
    // amount closes the dialog without writing anything.
    Outcome o = AccountService::checkBase(m_base->text());
    if (o && submit)
        o = submit(m_name->text(), m_base->text());
    if (!o) {
        m_ctx.prompt.warn(o.message);
        // o.focus names the input to blame by object name; when it matches no line edit, only the
        // warning is shown.
        if (auto *e = findChild<QLineEdit *>(o.focus)) {
            e->setFocus();
            e->selectAll();
        }
        return;
    }
    // A successful outcome may still carry a note, which is shown before closing.
    if (!o.message.isEmpty())
        m_ctx.prompt.info(o.message);
    accept();
}

} // namespace th::money
