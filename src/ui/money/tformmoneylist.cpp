/*
 * Lists the deposits linked to one goods bill in a grid, with the count and totals in a footer,
 * and opens the money bill editor to add a deposit or change a listed one. The constructor keeps
 * the bill key, kind, partner and serial, and load rereads the rows from MoneyBillService.
 * addDeposit and editDeposit reload the grid after an accepted editor and set changed for the
 * caller.
 */
#include "ui/money/tformmoneylist.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/money/moneybillservice.h"
#include "core/partners/partnerwords.h"
#include "ui/money/tformgetpay.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/resetgridmodel.h"
#include "ui/shared/shortcutkeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace th::money {

namespace {
// kColumns and kTitles run in parallel: grid column c shows field kColumns[c] under kTitles[c].
// Columns 5 to 7 are amounts and column 2 is a date.
const char *const kColumns[8] = {"MoneyIndex", "MoneySerial", "MoneyCreateTime", "AccountName",
                                 "MoneyUser",  "MoneyIn",     "MoneyOut",        "MoneySum"};
const char *const kTitles[8] = {"记录号",   "单据编号", "录入时间", "帐户名称",
                                "客户名称", "收入",     "支出",     "合计"};
} // namespace

TFormMoneyList::TFormMoneyList(AppContext &ctx, qint64 billIndex, const QString &billKind,
                               const QString &partner, const QString &billSerial, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_bill(billIndex), m_kind(billKind), m_partner(partner),
      m_serial(billSerial)
{
    setObjectName(QStringLiteral("FormMoneyList"));
    setWindowTitle(QStringLiteral("单据订金管理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridMoney"));
    m_model = new QStandardItemModel(0, 8, this);
    m_grid->setModel(m_model);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    // A double-click works like the edit button on the current row.
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { editDeposit(); });

    auto *buttons = new QHBoxLayout;
    const std::pair<const char *, const char *> defs[] = {
        {"ButtonNew", "新增记录"}, {"ButtonEdit", "修改记录"}, {"ButtonClose", "关闭窗口"}};
    QPushButton *b[3];
    buttons->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        b[i] = new QPushButton(QString::fromUtf8(defs[i].second), this);
        b[i]->setObjectName(QString::fromLatin1(defs[i].first));
        b[i]->setAutoDefault(false);
        b[i]->setMinimumSize(96, 32);
        buttons->addWidget(b[i]);
    }
    connect(b[0], &QPushButton::clicked, this, &TFormMoneyList::addDeposit);
    connect(b[1], &QPushButton::clicked, this, &TFormMoneyList::editDeposit);
    connect(b[2], &QPushButton::clicked, this, &QDialog::accept);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_grid, 1);
    root->addLayout(buttons);
    resize(760, 360);
    bindCommonKeys(this);
}

void TFormMoneyList::load()
{
    MoneyBillService s(m_ctx.db);
    Outcome read;
    const RowSet r = s.deposits(m_bill, read);
    // On a failed read the grid keeps the rows it already had.
    if (!read) {
        m_ctx.prompt.error(read.message);
        return;
    }
    resetGridModel(m_model, kTitles);
    // A purchase bill's deposits were paid to its supplier.
    m_model->setHeaderData(4, Qt::Horizontal, partnerWordOfKind(m_kind) + QStringLiteral("名称"));
    Money in, out, sum;
    for (int row = 0; row < r.size(); ++row) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 8; ++c) {
            const QVariant v = r.value(row, QString::fromLatin1(kColumns[c]));
            QString text = v.toString();
            // Amount columns are formatted as amounts, the date column goes through fromSqlDate
            // and shownDate, and the other columns show their stored text.
            if (c >= 5)
                text = amountText(v.toDouble());
            else if (c == 2)
                text = shownDate(fromSqlDate(v));
            auto *item = new QStandardItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            items << item;
        }
        // The row's money kind is kept on the first cell so that editDeposit can choose the
        // editor's kind without reading the row again.
        items[0]->setData(r.value(row, QStringLiteral("MoneyKind")), Qt::UserRole);
        in += Money::fromDouble(r.value(row, QStringLiteral("MoneyIn")).toDouble());
        out += Money::fromDouble(r.value(row, QStringLiteral("MoneyOut")).toDouble());
        sum += Money::fromDouble(r.value(row, QStringLiteral("MoneySum")).toDouble());
        m_model->appendRow(items);
    }
    const int widths[8] = {56, 96, 86, 100, 140, 70, 70, 70};
    for (int c = 0; c < 8; ++c)
        m_grid->view()->setColumnWidth(c, widths[c]);
    m_grid->clearFooter();
    // An empty list leaves the footer cleared.
    if (r.size() > 0) {
        m_grid->setFooter(0, QStringLiteral("共%1条").arg(r.size()), Qt::blue);
        m_grid->setFooter(5, amountText(in), Qt::blue);
        m_grid->setFooter(6, amountText(out), Qt::red);
        m_grid->setFooter(7, amountText(sum), Qt::black);
    }
}

int TFormMoneyList::rowCount() const
{
    return m_model->rowCount();
}

void TFormMoneyList::addDeposit()
{
    TFormGetPay editor(m_ctx, this);
    editor.editMode = QStringLiteral("新增");
    // The deposit's kind is derived from the goods bill's kind, and its remark names the bill's
    // serial inside "单据订金（…）".
    editor.editKind = goods::depositMoneyKind(m_kind);
    editor.linkedBillIndex = m_bill;
    editor.presetCustomerIndex = 0;
    editor.lockCustomer = false;
    editor.presetCustomerName = m_partner;
    editor.presetAmount = QStringLiteral("0");
    editor.presetRemark = QStringLiteral("单据订金（") + m_serial + QStringLiteral("）");
    if (!editor.load())
        return;
    if (editor.exec() == QDialog::Accepted) {
        changed = true;
        load();
    }
}

void TFormMoneyList::editDeposit()
{
    const QModelIndex cur = m_grid->view()->currentIndex();
    if (!cur.isValid() || m_model->rowCount() == 0) {
        m_ctx.prompt.warn(QStringLiteral("请先选中需要修改的记录"));
        return;
    }
    const int row = cur.row();
    const QString kind = m_model->item(row, 0)->data(Qt::UserRole).toString();
    // Rows whose kind is neither receipt nor payment are skipped without a message.
    if (kind != kKindReceipt && kind != kKindPayment)
        return;
    TFormGetPay editor(m_ctx, this);
    editor.editMode = QStringLiteral("修改");
    editor.editKind = kind;
    // The record key is read back from the first column's text.
    editor.editMoneyIndex = m_model->item(row, 0)->text().toLongLong();
    editor.lockCustomer = false;
    if (!editor.load())
        return;
    const bool ok = editor.exec() == QDialog::Accepted;
    // changed follows the editor's own flag. An accepted editor, after a save or a delete, reloads
    // the grid and reselects the same row number while it still exists; after a delete that is the
    // next row.
    if (editor.changed)
        changed = true;
    if (ok) {
        load();
        if (row < m_model->rowCount())
            m_grid->view()->selectRow(row);
    }
}

} // namespace th::money
