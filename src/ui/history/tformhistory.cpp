/*
 * An operation-log viewer: filters for date range, user, workstation, action, record kind and free
 * text, a result grid and buttons to query, verify the log, export, print and, for the admin user
 * only, cut old entries. open is the entry point: it checks the read right, may pin the window to
 * one record through setRecord, runs the first query and shows the dialog modally. runQuery turns
 * the inputs into a history::Filter and reads the log on a worker, replacing the model rows;
 * verifyChain runs history::verify the same way. cutJournal asks for a cut-off date, confirms,
 * removes older entries and re-queries.
 */
#include "ui/history/tformhistory.h"

#include "core/history/journal.h"
#include "report/catalogue/historyreports.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"
#include "ui/shared/screenfit.h"
#include "ui/shared/shortcutkeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {

// First item of each choice box; chosen maps it to an empty string, meaning no restriction.
const QString kAll = QStringLiteral("全部");

QComboBox *choiceBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(kAll);
    return box;
}

QString chosen(const QComboBox *box)
{
    // Index 0 ("全部") and -1 (empty box) both give an empty string.
    return box->currentIndex() <= 0 ? QString() : box->currentText();
}

QPushButton *button(QWidget *parent, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TFormHistory::TFormHistory(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormHistory"));
    setWindowTitle(QStringLiteral("操作日志"));
    // Defaults to the month before today by the system clock, not the session's working date.
    const QDate today = QDate::currentDate();
    m_from = datePicker(this, QStringLiteral("DateFrom"), QStringLiteral("开始日期"));
    m_from->setDate(today.addMonths(-1));
    m_to = datePicker(this, QStringLiteral("DateTo"), QStringLiteral("结束日期"));
    m_to->setDate(today);
    m_user = choiceBox(this, QStringLiteral("ComboUser"));
    m_station = choiceBox(this, QStringLiteral("ComboStation"));
    m_action = choiceBox(this, QStringLiteral("ComboAction"));
    m_kind = choiceBox(this, QStringLiteral("ComboKind"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    m_text->setPlaceholderText(QStringLiteral("单据编号、货品编号或名称的一部分"));
    m_record = new QLabel(this);
    m_record->setObjectName(QStringLiteral("LabelRecord"));
    m_record->setStyleSheet(QStringLiteral("color: #0645ad;"));
    m_record->hide();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));

    auto *query = button(this, QStringLiteral("查询"), QStringLiteral("ButtonQuery"));
    auto *verify = button(this, QStringLiteral("校验操作日志"), QStringLiteral("ButtonVerify"));
    auto *exportButton = button(this, QStringLiteral("导出表格"), QStringLiteral("ButtonExport"));
    auto *print = button(this, QStringLiteral("打印列表"), QStringLiteral("ButtonPrint"));
    m_cut = button(this, QStringLiteral("清除旧日志"), QStringLiteral("ButtonCut"));
    // Only the admin user sees the cut button, so other users cannot start a cut from this window.
    m_cut->setVisible(m_ctx.session.currentUser == kUserAdmin);
    auto *close = button(this, QStringLiteral("关闭窗口"), QStringLiteral("ButtonClose"));

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("日期：")), 0, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(m_to);
    filters->addLayout(period, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("用户：")), 0, 2);
    filters->addWidget(m_user, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("工作站：")), 0, 4);
    filters->addWidget(m_station, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("操作：")), 1, 0);
    filters->addWidget(m_action, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("记录类型：")), 1, 2);
    filters->addWidget(m_kind, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("编号或名称：")), 1, 4);
    filters->addWidget(m_text, 1, 5);
    filters->setColumnStretch(5, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {query, verify, exportButton, print, m_cut})
        buttons->addWidget(b);
    buttons->addWidget(m_record);
    buttons->addStretch(1);
    buttons->addWidget(m_count);
    buttons->addWidget(close);

    m_model = new RowSetModel(gridColumns(catalogue::historyColumns()), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridHistory"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Widths by position for the first eight columns of historyColumns; the last section also
    // stretches.
    const int widths[] = {60, 140, 80, 110, 120, 70, 80, 140};
    for (int i = 0; i < 8; ++i)
        m_grid->setColumnWidth(i, widths[i]);

    auto *l = new QVBoxLayout(this);
    l->addLayout(filters);
    l->addLayout(buttons);
    l->addWidget(m_grid, 1);
    resizeWithinScreen(this, QSize(1180, 640));

    connect(query, &QPushButton::clicked, this, &TFormHistory::runQuery);
    // Enter in the text filter runs the query as the button does.
    connect(m_text, &QLineEdit::returnPressed, this, &TFormHistory::runQuery);
    connect(verify, &QPushButton::clicked, this, &TFormHistory::verifyChain);
    connect(exportButton, &QPushButton::clicked, this, &TFormHistory::exportList);
    connect(print, &QPushButton::clicked, this, &TFormHistory::printList);
    connect(m_cut, &QPushButton::clicked, this, &TFormHistory::cutJournal);
    connect(close, &QPushButton::clicked, this, &TFormHistory::accept);
    // Runs after the boxes exist; each box keeps "全部" as its first item ahead of the loaded
    // choices.
    fillChoices();
    bindCommonKeys(this);
}

// Without the read right only a warning appears and no window is built; otherwise the list is
// filled before the modal dialog shows.
void TFormHistory::open(AppContext &ctx, QWidget *parent, const QString &kind, qint64 key,
                        const QString &label)
{
    if (!history::mayRead(ctx.session)) {
        ctx.prompt.warn(history::kMsgNoRight);
        return;
    }
    TFormHistory w(ctx, parent);
    // An empty kind opens the unpinned log.
    if (!kind.isEmpty())
        w.setRecord(kind, key, label);
    w.runQuery();
    w.exec();
}

void TFormHistory::fillChoices()
{
    Outcome o;
    // Users and stations are read from the database; actions and kinds come from fixed lists.
    m_user->addItems(history::users(m_ctx.db, o));
    m_station->addItems(history::stations(m_ctx.db, o));
    m_action->addItems(history::actions());
    m_kind->addItems(history::kinds());
}

void TFormHistory::setRecord(const QString &kind, qint64 key, const QString &label)
{
    m_keyKind = kind;
    m_key = key;
    m_kind->setCurrentText(kind);
    // The kind box is locked while pinned, and filter() uses m_keyKind in that case anyway.
    m_kind->setEnabled(false);
    // A record's whole story, whatever its dates.
    m_from->setDate(QDate(2000, 1, 1));
    m_record->setText(QStringLiteral("只显示%1“%2”的修改记录").arg(kind, label));
    m_record->show();
}

history::Filter TFormHistory::filter() const
{
    history::Filter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.user = chosen(m_user);
    f.station = chosen(m_station);
    f.action = chosen(m_action);
    // With a pinned record (m_key > 0) its kind overrides the box.
    f.kind = m_key > 0 ? m_keyKind : chosen(m_kind);
    f.key = m_key;
    f.text = m_text->text().trimmed();
    return f;
}

void TFormHistory::runQuery()
{
    // A reversed range is refused before any worker starts.
    if (m_from->date() > m_to->date()) {
        m_ctx.prompt.warn(QStringLiteral("开始日期不能晚于结束日期"));
        return;
    }
    const history::Filter f = filter();
    const Session session = m_ctx.session; // a copy for the worker
    Outcome o;
    auto rows = runReport(
        m_ctx.db, this,
        [f, session](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return history::list(db, session, f, outcome, progress);
        },
        o, QStringLiteral("正在读取操作日志，请稍候..."));
    // Cancellation is silent, other failures are reported; the count and grid keep their previous
    // content.
    if (!rows) {
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        return;
    }
    m_count->setText(QStringLiteral("共 %1 条").arg(rows->size()));
    m_model->setRows(std::move(*rows));
}

void TFormHistory::verifyChain()
{
    Outcome o;
    // Runs on a worker with a progress message; a null verdict is treated as in runQuery.
    const auto verdict = runOnWorker(
        m_ctx.db, this,
        [](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return history::verify(db, outcome, progress);
        },
        o, QStringLiteral("正在校验操作日志，请稍候..."));
    if (!verdict) {
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        return;
    }
    // The verdict's own message is shown either way, as information when it passed and as a
    // warning otherwise.
    if (verdict->ok())
        m_ctx.prompt.info(verdict->message, QStringLiteral("校验操作日志"));
    else
        m_ctx.prompt.warn(verdict->message, QStringLiteral("校验操作日志"));
}

void TFormHistory::exportList()
{
    exportGrid(m_ctx, m_grid, QStringLiteral("操作日志"));
}

void TFormHistory::printList()
{
    // Prints the rows now in the model with the dates now in the pickers, which can differ from
    // the last query if the dates changed since.
    previewJob(m_ctx, this,
               catalogue::historyJob(m_ctx.session, m_from->date(), m_to->date(), m_model->rows()));
}

void TFormHistory::cutJournal()
{
    const auto typed = m_ctx.prompt.askText(QStringLiteral("清除旧日志"),
                                            QStringLiteral("清除此日期之前的操作日志（yyyy-MM-dd）："),
                                            QDate::currentDate().addYears(-1).toString(Qt::ISODate));
    if (!typed)
        return;
    // Surrounding spaces are trimmed; text that is not a valid ISO date only warns and removes
    // nothing.
    const QDate date = QDate::fromString(typed->trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        m_ctx.prompt.warn(QStringLiteral("日期格式有误，请按 2025-01-31 的格式输入"));
        return;
    }
    if (!m_ctx.prompt.question(QStringLiteral("确实要清除 %1 之前的操作日志吗？清除本身会记入日志。")
                                   .arg(date.toString(Qt::ISODate)),
                               QStringLiteral("删除警告")))
        return;
    qint64 cleared = 0;
    // Entries before the date go, credited to the current user, with the count returned through
    // cleared; on failure nothing is re-listed.
    if (const Outcome o = history::cut(m_ctx.db, date, m_ctx.session.currentUser, &cleared); !o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("已清除 %1 条操作日志").arg(cleared));
    // Re-queries so the grid drops the removed entries.
    runQuery();
}

} // namespace th
