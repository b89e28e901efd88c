/*
 * Lists deleted records in a read-only grid and lets the user restore or permanently remove the
 * selected one. open checks the read right, builds the dialog, fills it with reload and runs it
 * modally, then returns whether anything was restored so the caller can refresh. Restore and purge
 * each read the selected row's BinIndex, call the matching bin:: operation on the shared database
 * and re-read the grid whether or not that call succeeded. The purge and save-days buttons appear
 * only for the admin user, and only that user can edit the days box; saving writes the value to
 * settings and then purges at once.
 */
#include "ui/history/tformrecyclebin.h"

#include "core/history/historyquery.h"
#include "core/history/recyclebin.h"
#include "ui/shared/rowsetmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

// Reads the retention days from the main section of the settings, falling back to the default when
// the text is not an integer or is negative: "30" gives 30, while "abc" or "-3" gives
// bin::kDefaultDays.
int binDays(const Settings &settings)
{
    bool ok = false;
    const int days =
        settings.read(keys::kMain, bin::kSettingDays, QString::number(bin::kDefaultDays)).toInt(&ok);
    return ok && days >= 0 ? days : bin::kDefaultDays;
}

TFormRecycleBin::TFormRecycleBin(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormRecycleBin"));
    setWindowTitle(QStringLiteral("回收站"));
    // Admin means the signed-in user name equals kUserAdmin; every other user sees only restore
    // and close, and a days box they cannot change.
    const bool admin = m_ctx.session.currentUser == kUserAdmin;
    auto *restore = new QPushButton(QStringLiteral("还原"), this);
    restore->setObjectName(QStringLiteral("ButtonRestore"));
    auto *purge = new QPushButton(QStringLiteral("彻底删除"), this);
    purge->setObjectName(QStringLiteral("ButtonPurge"));
    purge->setVisible(admin);
    auto *close = new QPushButton(QStringLiteral("关闭窗口"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("SpinDays"));
    // At the minimum value 0 the box shows “一直保留” instead of a number; the upper limit is 3650
    // days.
    m_days->setRange(0, 3650);
    m_days->setSpecialValueText(QStringLiteral("一直保留"));
    m_days->setValue(bin::keptDays(m_ctx.session.settingsFile));
    m_days->setEnabled(admin);
    auto *saveDays = new QPushButton(QStringLiteral("确定"), this);
    saveDays->setObjectName(QStringLiteral("ButtonDays"));
    saveDays->setVisible(admin);

    auto *bar = new QHBoxLayout;
    bar->addWidget(restore);
    bar->addWidget(purge);
    bar->addStretch(1);
    bar->addWidget(new QLabel(bin::kSettingDays + QStringLiteral("："), this));
    bar->addWidget(m_days);
    bar->addWidget(saveDays);
    bar->addWidget(close);

    // selected() reads BinIndex from a row by name, so the rows from bin::list must carry that
    // field even though it has no column here.
    m_model = new RowSetModel({{QStringLiteral("BinTime"), QStringLiteral("删除时间")},
                               {QStringLiteral("BinUser"), QStringLiteral("删除人")},
                               {QStringLiteral("BinStation"), QStringLiteral("工作站")},
                               {QStringLiteral("BinKind"), QStringLiteral("记录类型")},
                               {QStringLiteral("BinLabel"), QStringLiteral("编号或名称")},
                               {QStringLiteral("BinPartner"), QStringLiteral("往来单位")}},
                              this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridRecycleBin"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Only the first five columns get fixed widths; the sixth, the partner column, takes the rest
    // through the stretching last section.
    const int widths[] = {140, 80, 110, 80, 160};
    for (int i = 0; i < 5; ++i)
        m_grid->setColumnWidth(i, widths[i]);

    auto *l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(m_grid, 1);
    resize(820, 480);

    connect(restore, &QPushButton::clicked, this, &TFormRecycleBin::restoreSelected);
    connect(purge, &QPushButton::clicked, this, &TFormRecycleBin::purgeSelected);
    connect(saveDays, &QPushButton::clicked, this, &TFormRecycleBin::saveDays);
    connect(close, &QPushButton::clicked, this, &TFormRecycleBin::accept);
    // A double-click restores the row just as the restore button does, including the warning when
    // no row is current.
    connect(m_grid, &QTableView::doubleClicked, this, &TFormRecycleBin::restoreSelected);
}

bool TFormRecycleBin::open(AppContext &ctx, QWidget *parent)
{
    // A user without the read right gets the warning and false, so the caller refreshes nothing.
    if (!history::mayRead(ctx.session)) {
        ctx.prompt.warn(QStringLiteral("只有管理员和有“数据总览”权限的用户可以打开回收站"));
        return false;
    }
    // The dialog lives on the stack; changed is read after exec returns and before the dialog is
    // destroyed.
    TFormRecycleBin w(ctx, parent);
    w.reload();
    w.exec();
    return w.changed;
}

void TFormRecycleBin::reload()
{
    Outcome o;
    // After a failure is reported the model still takes whatever bin::list returned, so the grid
    // never keeps rows from an earlier read.
    RowSet rows = bin::list(m_ctx.db, o);
    if (!o)
        m_ctx.prompt.failure(o);
    m_model->setRows(std::move(rows));
}

qint64 TFormRecycleBin::selected() const
{
    const QModelIndex i = m_grid->currentIndex();
    // No current index gives 0, which every caller treats as nothing selected, since any value of
    // 0 or below is refused.
    return i.isValid() ? m_model->value(i.row(), QStringLiteral("BinIndex")).toLongLong() : 0;
}

void TFormRecycleBin::restoreSelected()
{
    const qint64 index = selected();
    if (index <= 0) {
        m_ctx.prompt.warn(QStringLiteral("请先选中要还原的记录"));
        return;
    }
    QString notice;
    // bin::restore fills notice with the message shown on success; on failure only the error is
    // shown, changed stays false and the list is read again.
    if (const Outcome o = bin::restore(m_ctx.db, index, &notice); !o) {
        m_ctx.prompt.failure(o);
        reload();
        return;
    }
    // Only a successful restore sets changed; purging never does, so a purge alone makes the main
    // window refresh nothing.
    changed = true;
    m_ctx.prompt.info(notice, QStringLiteral("还原"));
    reload();
}

void TFormRecycleBin::purgeSelected()
{
    const qint64 index = selected();
    if (index <= 0) {
        m_ctx.prompt.warn(QStringLiteral("请先选中要彻底删除的记录"));
        return;
    }
    // Declining the confirmation returns before anything is removed or re-read.
    if (!m_ctx.prompt.question(QStringLiteral("彻底删除后将不能还原，确实要删除吗？"),
                               QStringLiteral("删除警告")))
        return;
    // The purge is recorded under the signed-in user's name; the list is re-read after success and
    // failure alike.
    if (const Outcome o = bin::purge(m_ctx.db, index, m_ctx.session.currentUser); !o)
        m_ctx.prompt.failure(o);
    reload();
}

void TFormRecycleBin::saveDays()
{
    // The new value is written first; when the settings file cannot be written the method stops,
    // and nothing is purged and the grid is not re-read.
    if (!m_ctx.settings().setValue(bin::kSettingDays, QString::number(m_days->value()))) {
        m_ctx.prompt.warn(QStringLiteral("设置文件无法写入"));
        return;
    }
    int purged = 0;
    // Entries older than the new day count are purged right away, not only at the next opening of
    // a set.
    if (const Outcome o = bin::purgeOlderThan(m_ctx.db, m_days->value(), &purged); !o)
        m_ctx.prompt.failure(o);
    m_ctx.prompt.info(QStringLiteral("%1设置为：%2 天").arg(bin::kSettingDays).arg(m_days->value()));
    reload();
}

} // namespace th
