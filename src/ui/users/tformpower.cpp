/*
 * Lists every user in a read-only, single-selection grid and lets the operator add, change or
 * delete one. Each row's name cell carries the row's PowerIndex in its user role, and currentIndex
 * reads that back through selectedRowKey. New and edit go through the replaceable showForm
 * callback, which by default loads and runs TFormPower2 and reports whether it closed with OK. The
 * grid is reloaded from the store only after a successful change.
 */
#include "ui/users/tformpower.h"

#include "core/users/userstore.h"
#include "ui/shared/selectedrowkey.h"
#include "ui/shared/shortcutkeys.h"
#include "ui/users/tformpower2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

TFormPower::TFormPower(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormPower"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    resize(640, 400);

    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(m_ctx.session.programFolder + QStringLiteral("Res/BannerUsers.png")));
    // Wider windows continue the banner's right-hand colour.
    banner->setStyleSheet(QStringLiteral("background: #6aa3e8;"));
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("GridUsers"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("用户名称"), QStringLiteral("用户密码"), QStringLiteral("用户权限")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 120);
    m_grid->setColumnWidth(1, 120);
    m_grid->setAlternatingRowColors(true);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editUser(); });

    auto *buttons = new QHBoxLayout;
    // Holds the four buttons as object name, caption and member to call; a null member makes the
    // button close the dialog through accept.
    const struct {
        const char *name;
        QString text;
        void (TFormPower::*slot)();
    } defs[4] = {{"ButtonNew", QStringLiteral("新增用户"), &TFormPower::newUser},
                 {"ButtonEdit", QStringLiteral("修改用户"), &TFormPower::editUser},
                 {"ButtonDelete", QStringLiteral("删除用户"), &TFormPower::deleteUser},
                 {"ButtonClose", QStringLiteral("关闭窗口"), nullptr}};
    buttons->addStretch(1);
    for (const auto &d : defs) {
        auto *b = new QPushButton(d.text, this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setMinimumWidth(88);
        if (d.slot) {
            const auto slot = d.slot;
            // defs is local to the constructor, so the member pointer is copied into the lambda
            // rather than referenced.
            connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        } else {
            connect(b, &QPushButton::clicked, this, &QDialog::accept);
        }
        buttons->addWidget(b);
    }
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 12);
    main->addWidget(banner);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    main->addLayout(body, 1);

    // If load fails (an error was shown or the row is gone), the callback returns false before
    // exec, so the caller does not reload the grid.
    showForm = [this](const QString &mode, qint64 index) {
        TFormPower2 form(m_ctx, mode, index, this);
        if (!form.load())
            return false;
        return form.exec() == QDialog::Accepted;
    };
    listUsers();
    bindCommonKeys(this);
}

void TFormPower::listUsers()
{
    Outcome o;
    const RowSet rows = users::list(m_ctx.db, o);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // Dropping to zero rows first discards every old item before the grid is resized for the new
    // result.
    m_grid->setRowCount(0);
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        auto *name = new QTableWidgetItem(rows.value(r, QStringLiteral("PowerName")).toString());
        // The key is stored on the name cell, so a row can be traced back to its record without a
        // visible key column.
        name->setData(Qt::UserRole, rows.value(r, QStringLiteral("PowerIndex")));
        m_grid->setItem(r, 0, name);
        m_grid->setItem(r, 1, new QTableWidgetItem(rows.value(r, QStringLiteral("PowerKey")).toString()));
        m_grid->setItem(r, 2, new QTableWidgetItem(rows.value(r, QStringLiteral("PowerRange")).toString()));
    }
    // Selecting the first row gives edit and delete a target straight away. An empty list leaves
    // no selection, and currentIndex then gives 0.
    if (rows.size() > 0)
        m_grid->selectRow(0);
}

qint64 TFormPower::currentIndex() const
{
    return selectedRowKey(m_grid);
}

void TFormPower::newUser()
{
    if (showForm(QStringLiteral("新增"), 0))
        listUsers();
}

void TFormPower::editUser()
{
    const qint64 index = currentIndex();
    // 0 means no row is selected, so a warning is shown instead of opening the form.
    if (index == 0) {
        m_ctx.prompt.warn(users::kMsgNoSelectionEdit);
        return;
    }
    if (showForm(QStringLiteral("修改"), index))
        listUsers();
}

void TFormPower::deleteUser()
{
    const qint64 index = currentIndex();
    if (index == 0) {
        m_ctx.prompt.warn(users::kMsgNoSelectionDelete);
        return;
    }
    // The name comes from the displayed text of the current row. The admin and supervisor users
    // are refused before the confirmation question is asked.
    const QString name = m_grid->item(m_grid->currentRow(), 0)->text();
    if (name == kUserAdmin) {
        m_ctx.prompt.warn(users::kMsgAdminDelete);
        return;
    }
    if (name == kUserSupervisor) {
        m_ctx.prompt.warn(users::kMsgSupervisorDelete);
        return;
    }
    // Deletion needs a yes to the question; any other answer changes nothing.
    if (!m_ctx.prompt.question(users::kMsgDeleteQuestion, users::kMsgDeleteTitle))
        return;
    const Outcome o = users::remove(m_ctx.db, index);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    // The grid is reloaded only after a successful remove, so a failed delete leaves the grid as
    // it was.
    listUsers();
}

} // namespace th
