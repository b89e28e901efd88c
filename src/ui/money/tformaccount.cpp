/*
 * Holds two dialogs: the account window and the account search box. The account window shows one
 * account's name and balance and offers new money bills, its record lists, editing and deleting.
 * Each action that writes sets changed and closes the window, while a record-list request closes
 * it with reportWanted filled in; the caller reads both after exec. load must run before exec,
 * because it sets m_index, the labels and the buttons that depend on rights. The search box only
 * applies the typed name to the session's account filter.
 */
#include "ui/money/tformaccount.h"

#include "core/common/numbers.h"
#include "core/money/accountservice.h"
#include "core/money/moneybillservice.h"
#include "ui/money/moneybillactions.h"
#include "ui/money/tformaccount2.h"
#include "ui/shared/editorflows.h"
#include "ui/shared/editpasswordprompt.h"
#include "ui/shared/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th::money {

TFormAccount::TFormAccount(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormAccount"));
    setWindowTitle(QStringLiteral("企业帐户管理"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ImageAccount"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LabelName"));
    m_balance = new QLabel(this);
    m_balance->setObjectName(QStringLiteral("LabelBalance"));
    for (QLabel *l : {m_name, m_balance}) {
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto *info = new QFormLayout;
    info->addRow(QStringLiteral("帐户名称："), m_name);
    info->addRow(QStringLiteral("帐户余额："), m_balance);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(info, 1);

    auto *grid = new QGridLayout;
    // Buttons are placed two per row: pos 5 goes to row 2, column 1.
    auto add = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, int pos) {
        auto *b = new QPushButton(style()->standardIcon(icon), text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(120, 34);
        grid->addWidget(b, pos / 2, pos % 2);
        return b;
    };
    m_get = add("ActionGet", QStringLiteral("财务收入"), QStyle::SP_ArrowDown, 0);
    m_pay = add("ActionPay", QStringLiteral("财务支出"), QStyle::SP_ArrowUp, 1);
    auto *month = add("ActionMonth", QStringLiteral("当月记录"), QStyle::SP_FileDialogDetailedView, 2);
    auto *year = add("ActionYear", QStringLiteral("当年记录"), QStyle::SP_FileDialogDetailedView, 3);
    auto *all = add("ActionAll", QStringLiteral("所有记录"), QStyle::SP_FileDialogListView, 4);
    auto *edit = add("ActionEdit", QStringLiteral("修改帐户"), QStyle::SP_FileDialogContentsView, 5);
    auto *del = add("ActionDelete", QStringLiteral("删除帐户"), QStyle::SP_TrashIcon, 6);
    auto *cancel = add("ActionCancel", QStringLiteral("取消操作"), QStyle::SP_DialogCancelButton, 7);
    connect(m_get, &QPushButton::clicked, this, [this] { newMoney(kKindReceipt); });
    connect(m_pay, &QPushButton::clicked, this, [this] { newMoney(kKindPayment); });
    connect(month, &QPushButton::clicked, this, [this] { showRecords(MoneyCriteria::Span::Month); });
    connect(year, &QPushButton::clicked, this, [this] { showRecords(MoneyCriteria::Span::Year); });
    connect(all, &QPushButton::clicked, this, [this] { showRecords(MoneyCriteria::Span::All); });
    connect(edit, &QPushButton::clicked, this, &TFormAccount::editAccount);
    connect(del, &QPushButton::clicked, this, &TFormAccount::deleteAccount);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(grid);
}

bool TFormAccount::load(qint64 accountIndex)
{
    // Both results are reset, so a reused window reports only what happens after this load.
    changed = false;
    reportWanted.reset();
    m_index = accountIndex;
    AccountService s(m_ctx.db);
    Outcome read;
    const auto a = s.find(accountIndex, read);
    if (!a) {
        // A missing account with read.ok true means it was removed, so the edit-gone message is
        // shown; otherwise the read error is shown.
        m_ctx.prompt.warn(read.ok ? kMsgAccountEditGone : read.message);
        return false;
    }
    const double balance =
        s.balance(accountIndex, m_ctx.session.workingDate, m_ctx.session.moneyFilter, read);
    // A failed balance read is reported, but the window still opens with the balance returned.
    if (!read)
        m_ctx.prompt.error(read.message);
    m_name->setText(a->name);
    m_balance->setText(amountText(balance) + QStringLiteral(" 元"));
    // The receipt and payment buttons are shown only with the add right.
    m_get->setVisible(m_ctx.session.rights.add);
    m_pay->setVisible(m_ctx.session.rights.add);
    return true;
}

QString TFormAccount::shownAccountName() const
{
    return m_name->text();
}

QString TFormAccount::shownAccountBalance() const
{
    return m_balance->text();
}

void TFormAccount::newMoney(const QString &kind)
{
    // The new bill gets this account's shown name and no partner. The window closes whether or not
    // the bill was saved.
    if (money::newMoneyBillFor(m_ctx, kind, 0, {}, m_name->text(), this))
        changed = true;
    accept();
}

void TFormAccount::showRecords(MoneyCriteria::Span span)
{
    AccountService s(m_ctx.db);
    Outcome read;
    // The account is checked again because it may have been removed since load. If it is missing,
    // the window stays open, with an error only when the read itself failed.
    if (!s.find(m_index, read)) {
        if (!read)
            m_ctx.prompt.error(read.message);
        return; // the account is gone: nothing to list
    }
    // The request is only recorded here; openAccount returns it to the caller.
    reportWanted = MoneyCriteria::forAccount(m_index, span, m_ctx.session.workingDate);
    accept();
}

void TFormAccount::editAccount()
{
    // Without the edit right, the edit password is asked for; if it is refused, nothing happens.
    if (!m_ctx.session.rights.edit && !askEditPassword(m_ctx))
        return;
    AccountService s(m_ctx.db);
    Outcome read;
    const auto a = s.find(m_index, read);
    if (!a) {
        m_ctx.prompt.warn(read.ok ? kMsgAccountEditGone : read.message);
        return;
    }
    TFormAccount2 form(m_ctx, this);
    form.prepareEdit(a->name, a->base, m_index);
    // The stamp read just now is captured and passed to change along with the edited name and
    // base.
    form.submit = [this, seen = a->stamp](const QString &name, const QString &base) {
        return AccountService(m_ctx.db).change(m_index, name, base, seen);
    };
    // Cancel leaves changed false and the window open.
    if (form.exec() != QDialog::Accepted)
        return;
    changed = true;
    accept();
}

void TFormAccount::deleteAccount()
{
    AccountService s(m_ctx.db);
    // The existence check and removal lambdas capture s by reference; they are used only inside
    // runDelete, while s is alive.
    if (!runDelete(m_ctx, {!m_ctx.session.rights.remove,
                           [&](Outcome &o) { return s.find(m_index, o).has_value(); }, kMsgAccountEditGone,
                           kQuestionDeleteAccount, kTitleDeleteWarning, [&] { return s.remove(m_index); }}))
        return;
    // Only a completed delete sets changed and closes the window.
    changed = true;
    accept();
}

TFormAccount3::TFormAccount3(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormAccount3"));
    setWindowTitle(QStringLiteral("帐户搜索"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditAccountName"));
    m_text->setMinimumWidth(220);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐户名称："), m_text);
    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormAccount3::confirm);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(buttons);
}

void TFormAccount3::confirm()
{
    // The typed name goes into the session's account filter using the database's dialect. OK
    // always closes the box, and the caller takes acceptance to mean the filter changed.
    AccountService::applySearch(m_ctx.session, m_ctx.db.dialect(), m_text->text());
    accept();
}

} // namespace th::money
