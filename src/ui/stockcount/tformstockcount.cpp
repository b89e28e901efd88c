/*
 * Runs the count window. load fills the class filter, the working date and the list of unfinished
 * counts, then resets to no count. startCount or resumeCount set m_count and m_info, and showCount
 * enables entry and rebuilds the grid. Each scan or typed quantity is written to the database
 * first and the grid is then refilled from lines(), so the model rows follow m_lines and one row
 * number indexes both. m_filling keeps countEdited quiet while the model is refilled, and
 * finishing or cancelling ends with load, back to the empty state.
 */
#include "ui/stockcount/tformstockcount.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "ui/products/tformlabels.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/footergrid.h"
#include "ui/stockcount/stockactions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace th::stockcount {

namespace {

// Titles in the order reloadLines builds each row; kColumnCounted (实盘数量) and kColumnValue (差异金额)
// index this order.
const char *const kTitles[] = {"货品类别", "货品编号", "货品名称", "货品规格", "单位",
                               "帐面数量", "实盘数量", "差异数量", "进货单价", "差异金额"};
constexpr int kColumnCounted = 6;
constexpr int kColumnValue = 9;
const QString kAllClasses = QStringLiteral("全部类别");
const QString kNewCount = QStringLiteral("（开始新的盘点）");
const QColor kLoss(200, 0, 0);
const QColor kGain(0, 140, 0);

// A null quantity shows as an empty cell, not as 0.
QString quantityText(const QVariant &v)
{
    return v.isNull() ? QString() : amountText(v.toDouble());
}

} // namespace

TFormStockCount::TFormStockCount(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("库存盘点"));
    setObjectName(QStringLiteral("TFormStockCount"));
    buildUi();
    resize(960, 640);
}

void TFormStockCount::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *head = new QGroupBox(QStringLiteral("盘点"), this);
    auto *hg = new QGridLayout(head);
    m_open = new QComboBox(head);
    m_open->setObjectName(QStringLiteral("ComboOpenCounts"));
    m_resume = new QPushButton(QStringLiteral("继续盘点"), head);
    m_resume->setObjectName(QStringLiteral("ButtonResume"));
    m_class = new QComboBox(head);
    m_class->setObjectName(QStringLiteral("ComboClass"));
    m_text = new QLineEdit(head);
    m_text->setObjectName(QStringLiteral("EditSearch"));
    m_text->setPlaceholderText(QStringLiteral("货品编号或名称中的文字"));
    m_date = datePicker(head, QStringLiteral("DateCount"), QStringLiteral("盘点日期"));
    m_start = new QPushButton(QStringLiteral("开始盘点"), head);
    m_start->setObjectName(QStringLiteral("ButtonStart"));
    hg->addWidget(new QLabel(QStringLiteral("未完成的盘点"), head), 0, 0);
    hg->addWidget(m_open, 0, 1, 1, 5);
    hg->addWidget(m_resume, 0, 6);
    hg->addWidget(new QLabel(QStringLiteral("货品类别"), head), 1, 0);
    hg->addWidget(m_class, 1, 1);
    hg->addWidget(new QLabel(QStringLiteral("搜索"), head), 1, 2);
    hg->addWidget(m_text, 1, 3);
    hg->addWidget(new QLabel(QStringLiteral("盘点日期"), head), 1, 4);
    hg->addWidget(m_date, 1, 5);
    hg->addWidget(m_start, 1, 6);
    hg->setColumnStretch(1, 2);
    hg->setColumnStretch(3, 2);
    root->addWidget(head);

    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("LabelCount"));
    root->addWidget(m_current);

    auto *scan = new QHBoxLayout;
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("EditScan"));
    m_scan->setPlaceholderText(
        QStringLiteral("扫描或输入货品编号后回车，每次加 1；右边填的数量只用于下一次"));
    m_step = new QLineEdit(this);
    m_step->setObjectName(QStringLiteral("EditStep"));
    m_step->setPlaceholderText(QStringLiteral("1"));
    m_step->setMaximumWidth(80);
    m_step->setAlignment(Qt::AlignRight);
    scan->addWidget(new QLabel(QStringLiteral("货品编号"), this));
    scan->addWidget(m_scan, 1);
    scan->addWidget(new QLabel(QStringLiteral("数量"), this));
    scan->addWidget(m_step);
    root->addLayout(scan);

    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridCount"));
    // Ten columns, one per title; the model holds only display text and is thrown away and rebuilt
    // by reloadLines.
    m_model = new QStandardItemModel(0, 10, this);
    QStringList titles;
    for (const char *t : kTitles)
        titles << QString::fromUtf8(t);
    m_model->setHorizontalHeaderLabels(titles);
    m_grid->setModel(m_model);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows at once, for their labels.
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key starts an edit, so typing on a selected row goes straight into the cell; only the
    // counted column is ever made editable.
    m_grid->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("LabelTotals"));
    root->addWidget(m_totals);

    auto *bottom = new QHBoxLayout;
    m_blind = new QCheckBox(QStringLiteral("盲盘（盘点表不印帐面数量）"), this);
    m_blind->setObjectName(QStringLiteral("CheckBlind"));
    m_print = new QPushButton(QStringLiteral("打印盘点表"), this);
    m_print->setObjectName(QStringLiteral("ButtonPrintSheet"));
    m_labels = new QPushButton(QStringLiteral("打印标签"), this);
    m_labels->setObjectName(QStringLiteral("ButtonLabels"));
    m_labels->setToolTip(QStringLiteral("为列表中选中的货品打印价格标签"));
    m_finish = new QPushButton(QStringLiteral("完成盘点"), this);
    m_finish->setObjectName(QStringLiteral("ButtonFinish"));
    m_cancel = new QPushButton(QStringLiteral("取消盘点"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonCancelCount"));
    m_close = new QPushButton(QStringLiteral("暂存退出"), this);
    m_close->setObjectName(QStringLiteral("ButtonClose"));
    m_close->setToolTip(QStringLiteral("录入的数量已随时保存，以后可在任何一台电脑上继续盘点"));
    bottom->addWidget(m_blind);
    bottom->addWidget(m_print);
    bottom->addWidget(m_labels);
    bottom->addStretch(1);
    bottom->addWidget(m_finish);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_close);
    root->addLayout(bottom);

    connect(m_start, &QPushButton::clicked, this, &TFormStockCount::startCount);
    connect(m_resume, &QPushButton::clicked, this, &TFormStockCount::resumeCount);
    connect(m_scan, &QLineEdit::returnPressed, this, &TFormStockCount::scanCode);
    connect(m_print, &QPushButton::clicked, this, &TFormStockCount::printSheet);
    connect(m_labels, &QPushButton::clicked, this, &TFormStockCount::printLabels);
    connect(m_finish, &QPushButton::clicked, this, &TFormStockCount::finishCount);
    connect(m_cancel, &QPushButton::clicked, this, &TFormStockCount::cancelCount);
    // Closing only accepts: each quantity was already written when it was entered, so nothing is
    // lost.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Every item change arrives here, including those made while the grid is refilled; countEdited
    // filters them.
    connect(m_model, &QStandardItemModel::itemChanged, this, &TFormStockCount::countEdited);
}

// Resets to the no-count state; a failed class or open-count query is reported but the window
// still opens with what was read. Each open count's combo data is its CountIndex, which
// resumeCount reads back.
void TFormStockCount::load()
{
    goods::GoodsBillService s(m_ctx.db);
    m_class->clear();
    m_class->addItem(kAllClasses);
    Outcome o;
    m_class->addItems(s.distinctProductValues(QStringLiteral("ProductClass"), o));
    if (!o)
        m_ctx.prompt.failure(o);
    m_date->setDate(m_ctx.session.workingDate);
    m_open->clear();
    const RowSet open = openCounts(m_ctx.db, o);
    if (!o)
        m_ctx.prompt.failure(o);
    for (int i = 0; i < open.size(); ++i)
        m_open->addItem(QStringLiteral("第 %1 号　%2　%3　%4 开始（%5）")
                            .arg(open.value(i, QStringLiteral("CountIndex")).toLongLong())
                            .arg(open.value(i, QStringLiteral("CountDate")).toString(),
                                 open.value(i, QStringLiteral("CountScope")).toString(),
                                 open.value(i, QStringLiteral("CountStarted")).toString(),
                                 open.value(i, QStringLiteral("CountUser")).toString()),
                        open.value(i, QStringLiteral("CountIndex")));
    m_resume->setEnabled(m_open->count() > 0);
    // m_count 0 means no count is open, and showCount then disables entry.
    m_count = 0;
    m_info.reset();
    showCount();
}

// Start, resume and the filters stay usable in both states; only the entry, print and closing
// actions follow whether a count is open.
void TFormStockCount::enableEntry(bool on)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_scan, m_step, m_print, m_labels, m_finish, m_cancel, m_blind})
        w->setEnabled(on);
    m_grid->setEnabled(on);
}

void TFormStockCount::showCount()
{
    enableEntry(m_count != 0);
    // Without m_info the grid, totals and footer are emptied and the heading asks to start or
    // resume.
    if (!m_info) {
        m_current->setText(QStringLiteral("请开始新的盘点，或选择一次未完成的盘点继续"));
        m_model->removeRows(0, m_model->rowCount());
        m_totals->clear();
        m_grid->clearFooter();
        return;
    }
    m_current->setText(QStringLiteral("第 %1 号盘点　盘点日期：%2　范围：%3　（%4 于 %5 开始）")
                           .arg(m_info->index)
                           .arg(shownDate(m_info->date), m_info->scope, m_info->user, m_info->started));
    // Each count starts from columns as wide as their titles, texts and sums
    // need (reloading widens them, never narrows what the user set), and the
    // window grows, as far as the screen allows, to show every column.
    QTableView *view = m_grid->view();
    for (int c = 0; c < m_model->columnCount(); ++c)
        view->setColumnWidth(c, 0);
    reloadLines();
    // Width needed: both frame edges, a scroll bar and 4 pixels of slack, plus every column, plus
    // what the window spends outside the view. For example, a 2-pixel frame, a 17-pixel bar,
    // columns summing 820 and 80 pixels of margins give 4+17+4+820+80 = 925.
    int needed = view->frameWidth() * 2 + view->verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < m_model->columnCount(); ++c)
        needed += view->columnWidth(c);
    needed += width() - view->width();
    // Capped at the screen's available width, so a very wide count scrolls instead of running off
    // the screen.
    if (const QScreen *screen = this->screen())
        needed = std::min(needed, screen->availableGeometry().width());
    // The window only ever grows here; one already wider is left alone.
    if (width() < needed)
        resize(needed, height());
    m_scan->setFocus();
}

// keepSerial names the product whose row is selected and scrolled to afterwards, so a scanned or
// typed product stays in view. A failed read is reported and the grid is left unchanged.
void TFormStockCount::reloadLines(const QString &keepSerial)
{
    Outcome o;
    m_lines = lines(m_ctx.db, m_count, o);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // Set through the whole refill so the itemChanged signals from new items are ignored by
    // countEdited.
    m_filling = true;
    m_model->removeRows(0, m_model->rowCount());
    int keepRow = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        auto v = [&](const char *field) { return m_lines.value(i, QString::fromLatin1(field)); };
        // A gone line is a product deleted since the count started: its counted cell stays
        // read-only and its name gets a note.
        const bool gone = v("LineGone").toInt() != 0;
        QList<QStandardItem *> row;
        for (const QString &text :
             {v("LineClass").toString(), v("LineSerial").toString(), v("LineName").toString(),
              v("LineType").toString(), v("LineUnit").toString(), quantityText(v("LineBook")),
              quantityText(v("LineCounted")), quantityText(v("LineDiff")),
              amountText(v("LinePrice").toDouble()),
              v("LineValue").isNull() ? QString() : QString::number(v("LineValue").toDouble(), 'f', 2)}) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            row << item;
        }
        for (int c : {5, 6, 7, 8, 9})
            row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Every cell was made read-only just above; only the counted cell of a product still
        // present is reopened.
        row[kColumnCounted]->setEditable(!gone);
        row[kColumnCounted]->setBackground(QColor(255, 255, 225));
        const double diff = v("LineDiff").toDouble();
        // Coloured only for a real difference: a null or zero difference stays black, a negative
        // one red and a positive one green, on both the quantity and the value columns.
        if (!v("LineDiff").isNull() && diff != 0.0)
            for (int c : {7, 9})
                row[c]->setForeground(diff < 0 ? kLoss : kGain);
        if (gone)
            row[2]->setText(row[2]->text() + QStringLiteral("（已删除）"));
        if (v("LineSerial").toString() == keepSerial)
            keepRow = i;
        m_model->appendRow(row);
    }
    m_filling = false;
    const Totals t = totals(m_lines);
    m_totals->setText(totalsText());
    // The footer under the name column counts all lines and how many are still uncounted.
    m_grid->setFooter(2, QStringLiteral("共 %1 种，未盘 %2 种").arg(m_lines.size()).arg(t.uncounted));
    // The net difference, signed like the lines above it: a loss is negative.
    m_grid->setFooter(kColumnValue, QString::number(t.net(), 'f', 2),
                      t.net() < 0   ? kLoss
                      : t.net() > 0 ? kGain
                                    : Qt::black,
                      Qt::AlignRight | Qt::AlignVCenter);
    m_grid->widenToContent();
    // keepRow stays -1 when no serial matched, leaving the selection empty.
    if (keepRow >= 0) {
        m_grid->view()->selectRow(keepRow);
        m_grid->view()->scrollTo(m_model->index(keepRow, 0));
    }
}

// Sums come from m_lines, the rows last read, not from the grid's text.
QString TFormStockCount::totalsText() const
{
    const Totals t = totals(m_lines);
    return QStringLiteral("盘盈金额：%1　盘亏金额：%2　净差额：%3")
        .arg(QString::number(t.gain, 'f', 2), QString::number(t.loss, 'f', 2),
             QString::number(t.net(), 'f', 2));
}

void TFormStockCount::startCount()
{
    Scope scope;
    // Choosing 全部类别 sends an empty class, meaning no class filter.
    scope.productClass = m_class->currentText() == kAllClasses ? QString() : m_class->currentText();
    scope.text = m_text->text().trimmed();
    qint64 key = 0;
    // start returns the new count's key through key; on failure its message is shown and the
    // window stays as it was.
    const Outcome o = start(m_ctx.db, m_date->date(), scope, m_ctx.session.currentUser, key);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    m_count = key;
    Outcome r;
    // If this read fails, m_info stays empty and showCount shows the empty heading and grid,
    // although m_count already holds the new key.
    m_info = info(m_ctx.db, m_count, r);
    showCount();
}

void TFormStockCount::resumeCount()
{
    // -1 means the combo is empty.
    if (m_open->currentIndex() < 0)
        return;
    m_count = m_open->currentData().toLongLong();
    Outcome o;
    m_info = info(m_ctx.db, m_count, o);
    // A count no longer open (finished or cancelled since load) shows kMsgCountGone when the read
    // itself succeeded, or the read's own message when it failed; either way load refreshes the
    // list.
    if (!m_info || m_info->state != kStateOpen) {
        m_ctx.prompt.warn(o ? kMsgCountGone : o.message);
        load();
        return;
    }
    showCount();
}

void TFormStockCount::scanCode()
{
    const QString code = m_scan->text().trimmed();
    // Nothing happens on an empty code or while no count is open.
    if (code.isEmpty() || !m_count)
        return;
    QString serial;
    // The step text is passed to scan unparsed; serial receives the product found, so its row is
    // selected after the reload.
    const Outcome o = scan(m_ctx.db, m_count, code, m_step->text(), &serial);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        // On failure both the code and the typed step stay, and the code is selected so the next
        // scan replaces it.
        m_scan->selectAll();
        return;
    }
    m_scan->clear();
    // A typed quantity (a whole case) counts for this scan only; the next
    // scan adds 1 again, as a clerk expects of a scanner.
    m_step->clear();
    reloadLines(serial);
    m_scan->setFocus();
}

// Out-of-range rows are ignored. The grid is reloaded even when the write fails, which puts the
// stored value back into the edited cell.
void TFormStockCount::typeCount(int row, const QString &text)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const QString serial = m_lines.value(row, QStringLiteral("LineSerial")).toString();
    const Outcome o = setCounted(m_ctx.db, m_count, serial, text);
    if (!o)
        m_ctx.prompt.warn(o.message);
    reloadLines(serial);
}

void TFormStockCount::countEdited(QStandardItem *item)
{
    // Edits outside the counted column, and any change made while refilling, are ignored.
    if (m_filling || item->column() != kColumnCounted)
        return;
    // row and text are copied now because reloadLines clears the model and deletes this item.
    const int row = item->row();
    const QString text = item->text();
    // The grid is rebuilt after the write: leave the model's signal first.
    QMetaObject::invokeMethod(
        this, [this, row, text] { typeCount(row, text); }, Qt::QueuedConnection);
}

void TFormStockCount::printSheet()
{
    if (!m_info)
        return;
    // Prints m_lines as last read; the blind box decides whether book quantities appear.
    const Outcome o = report::run(countSheetJob(m_ctx, *m_info, m_lines, m_blind->isChecked()),
                                  report::Output::Preview, {}, this);
    if (!o)
        m_ctx.prompt.failure(o);
}

QStringList TFormStockCount::selectedSerials() const
{
    QList<int> rows;
    // Selected rows are sorted so the serials follow grid order; a row past m_lines is skipped.
    for (const QModelIndex &i : m_grid->view()->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (int row : rows)
        // A product deleted since the count started has no label to print.
        if (row < m_lines.size() && m_lines.value(row, QStringLiteral("LineGone")).toInt() == 0)
            out << m_lines.value(row, QStringLiteral("LineSerial")).toString();
    return out;
}

void TFormStockCount::printLabels()
{
    if (m_info)
        printProductLabels(m_ctx, selectedSerials(), this);
}

void TFormStockCount::finishCount()
{
    if (!m_info)
        return;
    const Totals t = totals(m_lines);
    QString question = kQuestionFinish;
    // The question also gives the number of uncounted products whenever there are any.
    if (t.uncounted > 0)
        question += kNoteUncounted.arg(t.uncounted);
    if (!m_ctx.prompt.question(question, kTitleFinish))
        return;
    Finished done;
    // Finished with today's date from the system clock, not with the session's working date.
    const Outcome o = finish(m_ctx.db, m_count, m_ctx.session.currentUser, QDate::currentDate(), done);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    // posted never turns back to false: once any finish in this window posts a bill, runStockCount
    // reports a change.
    posted = posted || done.bill != 0;
    // The report shows the book quantities the posted differences were taken from.
    Outcome r;
    const RowSet finalLines = lines(m_ctx.db, m_count, r);
    const CountInfo shown = *m_info;
    m_ctx.prompt.info(o.message);
    const Outcome printed =
        report::run(countResultJob(m_ctx, shown, finalLines, done.serial), report::Output::Preview, {}, this);
    if (!printed)
        m_ctx.prompt.error(printed.message);
    // load drops the finished count and refreshes the open list.
    load();
}

void TFormStockCount::cancelCount()
{
    // Nothing happens without an open count, or when the user declines.
    if (!m_info || !m_ctx.prompt.question(kQuestionCancel, kTitleCancel))
        return;
    const Outcome o = cancel(m_ctx.db, m_count);
    if (!o)
        m_ctx.prompt.warn(o.message);
    // load runs even when cancelling failed, so the list is refreshed from the database.
    load();
}

} // namespace th::stockcount
