/*
 * Builds the sign-in dialog from a banner, a non-editable combo of user names and a masked
 * password field above OK and Cancel buttons. The constructor leaves the combo empty, so prepare
 * must run before the dialog is shown: it loads the names from the user store and reselects the
 * index saved under the last-login settings key. OK runs signIn, which checks the password through
 * the user store, records the user in the session, saves the chosen index and only then accepts.
 */
#include "ui/users/tformlogin2.h"

#include "core/users/userstore.h"
#include "ui/shared/okcancelbuttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace th {

TFormLogin2::TFormLogin2(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormLogin2"));
    setWindowTitle(QStringLiteral("用户登录"));
    // With CustomizeWindowHint and only WindowTitleHint, the title bar has no close or system
    // buttons, so the dialog is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("ImageLogin"));
    banner->setPixmap(QPixmap(m_ctx.session.programFolder + QStringLiteral("Res/BannerLogin.png")));
    // Wider windows continue the banner's right-hand colour.
    banner->setStyleSheet(QStringLiteral("background: #6aa3e8;"));
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("ComboUser"));
    m_users->setEditable(false);
    m_users->setMinimumWidth(200);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"

    auto *form = new QFormLayout;
    form->setContentsMargins(24, 12, 24, 4);
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("登录帐号："), m_users);
    form->addRow(QStringLiteral("登录密码："), m_password);

    // Only accepted is wired here: OK runs signIn, and signIn decides whether to accept, so a
    // wrong password keeps the dialog open.
    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormLogin2::signIn);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 12);
    main->addWidget(banner);
    main->addLayout(form);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->addWidget(buttons);
    main->addLayout(row);
}

void TFormLogin2::prepare()
{
    Outcome o;
    const QStringList names = users::signInNames(m_ctx.db, o);
    m_users->clear();
    // A failed name query is reported but does not stop the form; whatever names came back are
    // still added.
    if (!o)
        m_ctx.prompt.failure(o);
    m_users->addItems(names);
    bool isNumber = false;
    const int item = m_ctx.settings().value(keys::kLastLogin).toInt(&isNumber);
    // The saved index is used only when it parses as a number and falls inside the list. For
    // example, a stored "3" with two users gives -1, meaning no selection, and signIn then refuses
    // to act.
    m_users->setCurrentIndex(isNumber && item >= 0 && item < m_users->count() ? item : -1);
    m_password->clear();
    m_password->setFocus();
}

void TFormLogin2::signIn()
{
    const int item = m_users->currentIndex();
    // With no user chosen, OK does nothing and the dialog stays open.
    if (item < 0)
        return;
    const QString name = m_users->currentText();
    std::optional<users::User> user;
    const Outcome o = users::signIn(m_ctx.db, name, m_password->text(), user);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        m_password->setFocus();
        return;
    }
    // A passing outcome without a user also leaves the dialog open, with no message.
    if (!user)
        return;
    m_ctx.session.signIn(user->name, user->range);
    // The position in the combo is saved, not the name, so prepare reselects the same user only
    // while signInNames keeps the same order.
    m_ctx.settings().setValue(keys::kLastLogin, QString::number(item));
    accept();
}

} // namespace th
