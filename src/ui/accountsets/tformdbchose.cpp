/*
 * Dialog listing the account sets in a four-column grid, with buttons for new, edit, delete and
 * open. listSets() fills the grid from accountsets::list, and the first cell of each row carries
 * the row's SoftDataIndex, which currentIndex() returns through selectedRowKey (0 when nothing is
 * selected). New and edit go through showForm, which by default runs a TFormDB (load, then exec);
 * the grid reloads when it returns true. Delete may drop a server database before removing the
 * list entry. Open connects to the set, asks for a password while one is needed, stores the opened
 * path in the settings and closes with OK.
 */
#include "ui/accountsets/tformdbchose.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/dates.h"
#include "core/db/serveradmin.h"
#include "ui/accountsets/tformdb.h"
#include "ui/shared/selectedrowkey.h"
#include "ui/shared/shortcutkeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

TFormDBChose::TFormDBChose(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormDBChose"));
    setWindowTitle(QStringLiteral("塔利进销存软件 → 软件帐套选择"));
    resize(720, 460);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("ImageBanner"));
    banner->setPixmap(QPixmap(m_ctx.session.programFolder + QStringLiteral("Res/BannerDBChose.png")));
    banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    banner->setStyleSheet(QStringLiteral("background: #6aa3e8;"));

    // The grid starts with no rows; listSets() sets the row count.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("GridSets"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("创建日期"), QStringLiteral("帐套名称"),
                                       QStringLiteral("帐套介绍"), QStringLiteral("状态")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    // The remark column takes whatever width is left; the other three keep fixed widths.
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(3, 60);
    // A double-click acts like the 登录软件 button.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { openSet(); });

    auto *buttons = new QHBoxLayout;
    // One entry per button, giving its object name, caption and the member to call; the loop
    // builds them in this order.
    const struct {
        const char *name;
        QString text;
        void (TFormDBChose::*slot)();
    } defs[4] = {{"ButtonNew", QStringLiteral("帐套新增"), &TFormDBChose::newSet},
                 {"ButtonEdit", QStringLiteral("帐套修改"), &TFormDBChose::editSet},
                 {"ButtonDelete", QStringLiteral("帐套删除"), &TFormDBChose::deleteSet},
                 {"ButtonOpen", QStringLiteral("登录软件"), &TFormDBChose::openSet}};
    for (const auto &d : defs) {
        auto *b = new QPushButton(d.text, this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setMinimumSize(96, 32);
        const auto slot = d.slot;
        // The member pointer is copied into the lambda and called on this when the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        // The open button goes after a stretch, so it sits at the right end, and is the default,
        // so Enter opens the selected set.
        if (d.slot == &TFormDBChose::openSet) {
            buttons->addStretch(1);
            b->setDefault(true);
            b->setStyleSheet(
                QStringLiteral("QPushButton { font-weight: bold; color: white; background: #2b6cb0;"
                               " border-radius: 4px; padding: 4px 12px; }"
                               "QPushButton:hover { background: #3b82c4; }"));
        }
        buttons->addWidget(b);
    }
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(banner);
    main->addLayout(body, 1);

    // Builds a TFormDB on the stack; if load() fails the form is never shown and the result is
    // false, otherwise true only when the form is accepted.
    showForm = [this](const QString &mode, qint64 index) {
        TFormDB form(m_ctx, mode, index, this);
        if (!form.load())
            return false;
        return form.exec() == QDialog::Accepted;
    };
    // The list is filled before the dialog is shown.
    listSets();
    bindCommonKeys(this);
}

void TFormDBChose::listSets()
{
    Outcome o;
    m_rows = accountsets::list(m_ctx.db, m_ctx.session, o);
    // On failure the grid keeps its previous rows.
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // Dropping to zero rows first discards every old item, so each cell below is newly created.
    m_grid->setRowCount(0);
    m_grid->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const QDate created = fromSqlDate(m_rows.value(r, QStringLiteral("SoftDataTime")));
        auto *date = new QTableWidgetItem(shownDate(created));
        // The row's SoftDataIndex travels with its first cell under Qt::UserRole.
        date->setData(Qt::UserRole, m_rows.value(r, QStringLiteral("SoftDataIndex")));
        m_grid->setItem(r, 0, date);
        m_grid->setItem(r, 1,
                        new QTableWidgetItem(m_rows.value(r, QStringLiteral("SoftDataName")).toString()));
        m_grid->setItem(r, 2,
                        new QTableWidgetItem(m_rows.value(r, QStringLiteral("SoftDataRemark")).toString()));
        const QString state = m_rows.value(r, QStringLiteral("SoftDataState")).toString();
        auto *stateItem = new QTableWidgetItem(state);
        stateItem->setTextAlignment(Qt::AlignCenter);
        // The state text is green when it equals kStateOk and red for any other value.
        stateItem->setForeground(state == accountsets::kStateOk ? QColor(0x1a, 0x7f, 0x37)
                                                                : QColor(0xc0, 0x20, 0x20));
        m_grid->setItem(r, 3, stateItem);
    }
    // The first row is selected so the buttons work without a click; with an empty list nothing is
    // selected and currentIndex() gives 0.
    if (m_rows.size() > 0)
        m_grid->selectRow(0);
}

qint64 TFormDBChose::currentIndex() const
{
    return selectedRowKey(m_grid);
}

void TFormDBChose::newSet()
{
    // A new set has no row yet, so index 0 is passed.
    if (showForm(QStringLiteral("新增"), 0))
        listSets();
}

void TFormDBChose::editSet()
{
    const qint64 index = currentIndex();
    // 0 means no row is selected.
    if (index == 0) {
        m_ctx.prompt.warn(accountsets::kMsgNoSelectionEdit);
        return;
    }
    if (showForm(QStringLiteral("修改"), index))
        listSets();
}

void TFormDBChose::deleteSet()
{
    const qint64 index = currentIndex();
    if (index == 0) {
        m_ctx.prompt.warn(accountsets::kMsgNoSelectionDelete);
        return;
    }
    Outcome o;
    // This first read checks that the row still exists. If it is gone, or the read fails, the grid
    // is reloaded so the stale row disappears; an error is shown only when the read itself failed.
    if (!accountsets::read(m_ctx.db, index, o)) {
        if (!o)
            m_ctx.prompt.failure(o);
        listSets();
        return;
    }
    const std::optional<accountsets::Record> row = accountsets::read(m_ctx.db, index, o);
    // The first question covers only the list entry; declining it stops everything.
    if (!m_ctx.prompt.question(accountsets::kMsgDeleteQuestion, accountsets::kMsgDeleteTitle))
        return;
    // A server set's database goes only when asked a second time. The list entry
    // is removed after the drop, so that a refused drop can be tried again.
    const auto where = row ? ServerLocation::parse(row->path) : std::nullopt;
    bool dropped = false;
    if (where &&
        m_ctx.prompt.question(accountsets::kMsgDropQuestion.arg(row->name, where->server(), where->database),
                              accountsets::kMsgDeleteTitle)) {
        // The drop is tried first with an empty password. If the message mentions 密码 (password),
        // the user is asked once and the drop is retried with that text; cancelling the prompt
        // leaves o as the failure.
        o = serveradmin::dropDatabase(*where, {});
        if (!o && o.message.contains(QStringLiteral("密码"))) {
            if (const auto pw = m_ctx.prompt.askText(
                    QStringLiteral("数据库服务器密码"),
                    QStringLiteral("用户“%1”在 %2 的密码：").arg(where->user, where->server()), {}, true))
                o = serveradmin::dropDatabase(*where, *pw);
        }
        // Any drop failure returns before remove(), so the entry stays and the delete can be
        // repeated.
        if (!o) {
            m_ctx.prompt.warn(o.message + QStringLiteral("\n帐套仍留在列表中，可以再删除一次。"));
            return;
        }
        dropped = true;
    }
    // If removing the entry fails, the grid is not reloaded.
    if (!(o = accountsets::remove(m_ctx.db, index))) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    listSets();
    // dropped is true only after a successful drop, so this message never follows a refused one.
    if (dropped)
        m_ctx.prompt.info(QStringLiteral("数据库“%1”已删除").arg(where->database));
}

void TFormDBChose::openSet()
{
    const qint64 index = currentIndex();
    if (index == 0) {
        m_ctx.prompt.warn(accountsets::kMsgNoSelectionOpen);
        return;
    }
    accountsets::Opened opened;
    // Today's date is passed to open(), which fills opened with the results used below.
    Outcome o = accountsets::open(m_ctx.db, m_ctx.session, index, QDate::currentDate(), opened);
    // A server that wants a password (none in ~/.pgpass, or a wrong one) gets
    // one asked here; it is used for this connection and not kept anywhere.
    while (!o && opened.needsPassword) {
        const auto pw = m_ctx.prompt.askText(QStringLiteral("数据库服务器密码"),
                                             o.message + QStringLiteral("\n\n密码："), {}, true);
        if (!pw)
            return;
        o = accountsets::open(m_ctx.db, m_ctx.session, index, QDate::currentDate(), opened, *pw);
    }
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // The caption suffix goes into the session, and the opened path is stored under kLoginDatabase
    // before the dialog closes with OK.
    m_ctx.session.captionSuffix = opened.captionSuffix;
    m_ctx.settings().setValue(keys::kLoginDatabase, opened.path);
    accept();
}

} // namespace th
