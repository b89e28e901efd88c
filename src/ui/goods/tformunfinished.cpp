/*
 * Lists the unfinished goods bills read by drafts::unfinished in a six-column read-only table and
 * acts on the selected row. Finishing calls openBill, which by default opens the bill editor.
 * Deleting asks first and then calls GoodsBillService::deleteBill. After either action load
 * rereads the list, and the dialog accepts itself once nothing is left. changed records that a
 * bill was deleted or reported changed, so offerUnfinishedBills can tell its caller to refresh.
 */
#include "ui/goods/tformunfinished.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "ui/goods/goodsactions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th::goods {

TFormUnfinished::TFormUnfinished(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(kUnfinishedTitle);
    setObjectName(QStringLiteral("TFormUnfinished"));
    resize(720, 360);
    auto *l = new QVBoxLayout(this);
    auto *text = new QLabel(kMsgUnfinishedFound, this);
    text->setWordWrap(true);
    l->addWidget(text);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("GridUnfinished"));
    // Six columns, matching the six cells built per row in fill.
    m_table->setColumnCount(6);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing, so a double click opens the bill instead of editing a cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    l->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    m_finish = new QPushButton(QStringLiteral("打开补全"), this);
    m_finish->setObjectName(QStringLiteral("ButtonFinish"));
    m_delete = new QPushButton(QStringLiteral("删除单据"), this);
    m_delete->setObjectName(QStringLiteral("ButtonDelete"));
    auto *close = new QPushButton(QStringLiteral("以后再说"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    buttons->addStretch(1);
    buttons->addWidget(m_finish);
    buttons->addWidget(m_delete);
    buttons->addWidget(close);
    l->addLayout(buttons);
    connect(m_finish, &QPushButton::clicked, this, &TFormUnfinished::finishSelected);
    connect(m_delete, &QPushButton::clicked, this, &TFormUnfinished::deleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The double click goes through finishSelected, which also checks that m_finish is enabled, so
    // the edit right is kept there too.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { finishSelected(); });

    // Finishing changes a bill, deleting removes one: each needs its right.
    m_finish->setEnabled(m_ctx.session.rights.edit);
    m_delete->setEnabled(m_ctx.session.rights.remove);

    // The lambda captures this, so the editor opens with this dialog as its parent.
    openBill = [this](qint64 index) { return openGoodsBill(m_ctx, index, this); };
}

bool TFormUnfinished::load()
{
    Outcome o;
    m_bills = drafts::unfinished(m_ctx.db, o);
    // On a failed read the failure is shown and false is returned; m_bills was still replaced by
    // the result, but the table is not refilled.
    if (!o) {
        m_ctx.prompt.failure(o);
        return false;
    }
    fill();
    // fill runs even for an empty list so the table is cleared; the result is true only with at
    // least one bill.
    return !m_bills.isEmpty();
}

namespace {

// The partner column is named after the side of the bills listed: suppliers on
// purchase-side bills, customers on sales-side ones, and either when both are there.
QString partnerTitle(const QList<UnfinishedBill> &bills)
{
    // Example: one purchase bill and one sales bill set both flags, so the title is "往来单位". Kinds
    // that findKind does not know count for neither side, so a list of only such kinds also gets
    // the neutral title.
    bool supplier = false, customer = false;
    for (const UnfinishedBill &b : bills) {
        const BillKind *k = findKind(b.kind);
        supplier = supplier || (k && k->side == Side::Supplier);
        customer = customer || (k && k->side == Side::Customer);
    }
    if (supplier && !customer)
        return QStringLiteral("供应商名称");
    if (customer && !supplier)
        return QStringLiteral("客户名称");
    return QStringLiteral("往来单位");
}

} // namespace

void TFormUnfinished::fill()
{
    m_table->setHorizontalHeaderLabels({QStringLiteral("单据编号"), QStringLiteral("单据类型"),
                                        QStringLiteral("日期"), partnerTitle(m_bills), QStringLiteral("金额"),
                                        QStringLiteral("行数")});
    // Every fill rebuilds all rows with new items; the table owns the items it is given.
    m_table->setRowCount(int(m_bills.size()));
    for (int r = 0; r < m_bills.size(); ++r) {
        const UnfinishedBill &b = m_bills[r];
        const QStringList cells = {b.serial,
                                   b.kind,
                                   shownDate(b.date),
                                   b.partner,
                                   amountText(std::abs(b.sum)),
                                   QString::number(b.lines)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Columns 4 and 5, amount and line count, are right-aligned.
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
    // Row 0 is selected so the buttons can act without a click first.
    if (!m_bills.isEmpty())
        m_table->selectRow(0);
}

void TFormUnfinished::selectRow(int row)
{
    m_table->selectRow(row);
}

const UnfinishedBill *TFormUnfinished::selected() const
{
    const int row = m_table->currentRow();
    // Null when there is no current row or it lies outside m_bills.
    return row >= 0 && row < m_bills.size() ? &m_bills[row] : nullptr;
}

void TFormUnfinished::finishSelected()
{
    const UnfinishedBill *b = selected();
    // The enabled check matters because the method is also called directly and from a double
    // click.
    if (!b || !m_finish->isEnabled())
        return;
    // The list is reread whether or not the editor reports a change, since the bill may no longer
    // be unfinished.
    if (openBill(b->index))
        changed = true;
    // load is false when no bill is left or the read failed; either way the window closes with OK.
    if (!load())
        accept();
}

void TFormUnfinished::deleteSelected()
{
    const UnfinishedBill *b = selected();
    if (!b || !m_delete->isEnabled())
        return;
    if (!m_ctx.prompt.question(
            QStringLiteral("确实要删除未完成的单据“%1”（%2）及其全部货品和订金吗？").arg(b->serial, b->kind),
            kTitleDelete))
        return;
    GoodsBillService s(m_ctx.db);
    // On failure the list is not reread and changed stays as it was.
    if (Outcome o = s.deleteBill(b->index); !o) {
        m_ctx.prompt.failure(o);
        return;
    }
    changed = true;
    if (!load())
        accept();
}

bool offerUnfinishedBills(AppContext &ctx, QWidget *parent)
{
    // load runs before exec, so the window is never shown when there is nothing to finish or the
    // read failed.
    TFormUnfinished w(ctx, parent);
    if (!w.load())
        return false;
    w.exec();
    return w.changed;
}

} // namespace th::goods
