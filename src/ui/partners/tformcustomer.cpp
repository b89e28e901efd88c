/*
 * Builds and drives the partner dialog. The constructor lays out a record panel on the left and
 * groups of actions on the right. prepare then loads the partner by shownCustomerIndex and fills
 * the captions, values and debt figures. Each button runs one action on the loaded partner, and
 * every action returns early until a partner is loaded. Actions that change data close the dialog
 * with accept. A bill search instead stores searchRequest for the caller and closes with reject.
 */
#include "ui/partners/tformcustomer.h"

#include "core/common/numbers.h"
#include "core/goods/goodsbill.h"
#include "core/money/moneybillservice.h"
#include "core/partners/partnerwords.h"
#include "ui/goods/goodsactions.h"
#include "ui/money/moneybillactions.h"
#include "ui/partners/partneractions.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/partners/tformcustomer2.h"
#include "ui/partners/tformcustomer3.h"
#include "ui/shared/editpasswordprompt.h"
#include "ui/statements/statementactions.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

using namespace partners;

namespace {
// Small buttons that turn golden yellow under the mouse.
const QString kGoldButton =
    QStringLiteral("QPushButton { background: white; border: 1px solid #7f9db9; "
                   "padding: 2px 8px; } QPushButton:hover { background: rgb(255,222,0); }");

// Values are selectable with the mouse so they can be copied; the 150-pixel minimum keeps the
// value column from collapsing while its labels are still empty before prepare.
QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setMinimumWidth(150);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

// The window flags ask for a fixed-size dialog with a close button; the action column gets stretch
// factor 1, so extra width goes to it rather than to the record panel.
TFormCustomer::TFormCustomer(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormCustomer"));
    auto *l = new QHBoxLayout(this);
    l->addWidget(buildRecordPanel());
    l->addLayout(buildActions(), 1);
}

// Left: picture, the two record buttons, the record and its figures.
QFrame *TFormCustomer::buildRecordPanel()
{
    auto *left = new QFrame(this);
    left->setFrameShape(QFrame::StyledPanel);
    m_picture = new QLabel(left);
    m_picture->setObjectName(QStringLiteral("ImagePartner"));
    m_picture->setFixedSize(48, 48);
    m_picture->setAlignment(Qt::AlignCenter);
    // m_remove is kept because prepare rewrites its text with the partner word; the edit button's
    // text never changes.
    QPushButton *edit = button(left, QStringLiteral("ButtonEdit"), QStringLiteral("资料修改"));
    m_remove = button(left, QStringLiteral("ButtonDelete"), QStringLiteral("删除客户"));
    QPushButton *remove = m_remove;
    for (QPushButton *b : {edit, remove}) {
        b->setStyleSheet(kGoldButton);
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(edit, &QPushButton::clicked, this, &TFormCustomer::editRecord);
    connect(remove, &QPushButton::clicked, this, &TFormCustomer::deleteRecord);
    auto *recordButtons = new QVBoxLayout;
    recordButtons->addWidget(edit);
    recordButtons->addWidget(remove);
    auto *head = new QHBoxLayout;
    head->addWidget(m_picture);
    head->addStretch(1);
    head->addLayout(recordButtons);

    auto *grid = new QGridLayout;
    // Entry 0 has no caption because prepare writes 客户名称 or 供 应 商 into it through m_nameCaption;
    // the six entries line up with m_values and with the values array in prepare (name, region,
    // contact, mobile, phone, fax).
    const QString captions[6] = {QString(),
                                 QStringLiteral("省份地区"),
                                 QStringLiteral("联 系 人"),
                                 QStringLiteral("联系手机"),
                                 QStringLiteral("电话号码"),
                                 QStringLiteral("传真号码")};
    int row = 0;
    // row advances with i, so the separator and figure rows continue below; after this loop row is
    // 6.
    for (int i = 0; i < 6; ++i, ++row) {
        auto *c = new QLabel(captions[i], left);
        if (i == 0)
            m_nameCaption = c;
        m_values[i] = valueLabel(left);
        m_values[i]->setObjectName(QStringLiteral("Value%1").arg(i));
        grid->addWidget(c, row, 0);
        grid->addWidget(m_values[i], row, 1);
    }
    auto *separator = new QLabel(QStringLiteral("财务信息"), left);
    separator->setStyleSheet(
        QStringLiteral("font-weight: bold; color: #1f4e99; border-bottom: 1px solid #7f9db9;"));
    // The separator spans both grid columns at row 6, and the post-increment starts the figures at
    // row 7.
    grid->addWidget(separator, row++, 0, 1, 2);
    // Caption 2 stays empty for prepare to fill with 已收金额 or 已付金额 through m_receivedCaption; the
    // four entries follow the order of figure() and of the figures array in prepare.
    const QString figureCaptions[4] = {QStringLiteral("期初欠款"), QStringLiteral("货款总额"), QString(),
                                       QStringLiteral("尚欠金额")};
    for (int i = 0; i < 4; ++i, ++row) {
        auto *c = new QLabel(figureCaptions[i], left);
        if (i == 2)
            m_receivedCaption = c;
        m_figures[i] = valueLabel(left);
        m_figures[i]->setObjectName(QStringLiteral("Figure%1").arg(i));
        m_figures[i]->setStyleSheet(QStringLiteral("color: blue;"));
        grid->addWidget(c, row, 0);
        grid->addWidget(m_figures[i], row, 1);
    }
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(head);
    leftLayout->addLayout(grid);
    leftLayout->addStretch(1);
    return left;
}

// Right: the groups of actions.
QLayout *TFormCustomer::buildActions()
{
    // Each group gets its horizontal layout at once, so button() can append to it.
    auto group = [this](const QString &title) {
        auto *g = new QGroupBox(title, this);
        new QHBoxLayout(g);
        return g;
    };
    m_newBills = group(QStringLiteral("新增单据"));
    // The sell and buy texts depend on the partner type and are set in prepare; newGoodsBill turns
    // the two buttons into bill kinds.
    m_sell = button(m_newBills, QStringLiteral("ActionSell"), QString());
    m_buy = button(m_newBills, QStringLiteral("ActionBuy"), QString());
    QPushButton *get = button(m_newBills, QStringLiteral("ActionGet"), QStringLiteral("财务收入"));
    QPushButton *pay = button(m_newBills, QStringLiteral("ActionPay"), QStringLiteral("财务支出"));
    connect(m_sell, &QPushButton::clicked, this, [this] { newGoodsBill(true); });
    connect(m_buy, &QPushButton::clicked, this, [this] { newGoodsBill(false); });
    connect(get, &QPushButton::clicked, this, [this] { newMoneyBill(true); });
    connect(pay, &QPushButton::clicked, this, [this] { newMoneyBill(false); });

    auto *searches = new QHBoxLayout;
    // One group is built per search target. The target is captured by value, so each lambda keeps
    // its own target after the loop ends.
    for (const auto target : {BillSearchRequest::GoodsBills, BillSearchRequest::MoneyBills}) {
        const bool goods = target == BillSearchRequest::GoodsBills;
        QGroupBox *g = group(goods ? QStringLiteral("货品单据查找") : QStringLiteral("财务单据查找"));
        const QString prefix = goods ? QStringLiteral("ActionGoods") : QStringLiteral("ActionMoney");
        QPushButton *month = button(g, prefix + QStringLiteral("Month"), QStringLiteral("当月单据"));
        QPushButton *all = button(g, prefix + QStringLiteral("All"), QStringLiteral("所有单据"));
        connect(month, &QPushButton::clicked, this, [this, target] { searchBills(target, true); });
        connect(all, &QPushButton::clicked, this, [this, target] { searchBills(target, false); });
        searches->addWidget(g);
    }

    QGroupBox *statistics = group(QStringLiteral("数据统计"));
    // The summary and detail captions also depend on the partner type and are filled in prepare.
    m_summary = button(statistics, QStringLiteral("ActionSaleMain"), QString());
    m_detail = button(statistics, QStringLiteral("ActionSaleDetail"), QString());
    connect(m_summary, &QPushButton::clicked, this, [this] { printStatistics(false); });
    connect(m_detail, &QPushButton::clicked, this, [this] { printStatistics(true); });
    QGroupBox *records = group(QStringLiteral("资料管理"));
    QPushButton *prices = button(records, QStringLiteral("ActionPrices"), QStringLiteral("货品报价管理"));
    m_folder = button(records, QStringLiteral("ActionFolder"), QStringLiteral("客户文件目录"));
    QPushButton *folder = m_folder;
    connect(prices, &QPushButton::clicked, this, &TFormCustomer::priceList);
    connect(folder, &QPushButton::clicked, this, &TFormCustomer::openDocuments);
    auto *lower = new QHBoxLayout;
    lower->addWidget(statistics);
    lower->addWidget(records);

    // Its parent is the dialog itself, so button() does not place it; it is added to the close row
    // by hand.
    QPushButton *cancel = button(this, QStringLiteral("ButtonCancel"), QStringLiteral("取消操作"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(cancel);

    auto *right = new QVBoxLayout;
    right->addWidget(m_newBills);
    right->addLayout(searches);
    right->addLayout(lower);
    right->addStretch(1);
    right->addLayout(close);
    return right;
}

void TFormCustomer::printStatistics(bool detail)
{
    if (!m_partner)
        return;
    // Both reports take the partner's name and type; detail picks the bill detail, otherwise the
    // period statement.
    if (detail)
        statements::printBillDetail(m_ctx, this, m_partner->input.name, m_partner->type);
    else
        statements::printStatement(m_ctx, this, m_partner->input.name, m_partner->type);
}

// Creates the button and appends it to the parent's layout only when the parent is not the dialog
// and already has a layout. The dialog is excluded because its layout is the main horizontal one,
// where the button would land beside the panels. The record frame gets its layout only at the end
// of buildRecordPanel, so its two buttons are placed by hand as well.
QPushButton *TFormCustomer::button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    if (parent != this && parent->layout())
        parent->layout()->addWidget(b);
    return b;
}

bool TFormCustomer::prepare()
{
    Outcome o;
    // A read failure and a missing record each show their own message and return false, so the
    // caller should not show the window.
    m_partner = partners::find(m_ctx.db, shownCustomerIndex, o, kMsgWindowReadFailed);
    if (!o) {
        m_ctx.prompt.failure(o);
        return false;
    }
    if (!m_partner) {
        m_ctx.prompt.warn(kMsgWindowGone);
        return false;
    }
    // Any type other than kTypeCustomer gets the supplier captions.
    const bool customer = m_partner->type == kTypeCustomer;
    m_picture->setPixmap(partnerPicture(m_ctx, m_partner->type));
    m_nameCaption->setText(customer ? QStringLiteral("客户名称") : QStringLiteral("供 应 商"));
    m_remove->setText(QStringLiteral("删除") + partnerWord(m_partner->type));
    m_folder->setText(partnerWord(m_partner->type) + QStringLiteral("文件目录"));
    m_receivedCaption->setText(customer ? QStringLiteral("已收金额") : QStringLiteral("已付金额"));
    m_sell->setText(customer ? QStringLiteral("销售出货") : QStringLiteral("采购退货"));
    m_buy->setText(customer ? QStringLiteral("销售退货") : QStringLiteral("采购进货"));
    m_summary->setText(customer ? QStringLiteral("销售概况统计") : QStringLiteral("采购概况统计"));
    m_detail->setText(customer ? QStringLiteral("货品销售明细") : QStringLiteral("货品采购明细"));
    // The new-bills group is shown only to sessions with the add right.
    m_newBills->setVisible(m_ctx.session.rights.add);

    const PartnerInput &in = m_partner->input;
    setWindowTitle(in.name);
    const QString values[6] = {in.name, in.region, in.contact, in.handPhone, in.phone, in.fax};
    for (int i = 0; i < 6; ++i)
        m_values[i]->setText(values[i]);
    DebtFigures d;
    // If the figures cannot be computed, only the opening figure is filled, from the partner's
    // stored owe. The error is shown, and the window still opens (true).
    if (Outcome f = debtFigures(m_ctx.db, *m_partner, m_ctx.session.workingDate, d); !f) {
        m_figures[0]->setText(amountText(m_partner->owe));
        m_ctx.prompt.error(f.message);
        return true;
    }
    const double figures[4] = {d.opening, d.goods, d.received, d.owed};
    for (int i = 0; i < 4; ++i)
        m_figures[i]->setText(amountText(figures[i]));
    return true;
}

QString TFormCustomer::figure(int i) const
{
    // The index is clamped to 0..3, so figure(-1) returns the opening figure and figure(9) the
    // owed figure.
    return m_figures[qBound(0, i, 3)]->text();
}

void TFormCustomer::newGoodsBill(bool sell)
{
    if (!m_partner)
        return;
    const bool customer = m_partner->type == kTypeCustomer;
    // Sell means a sale for a customer and a purchase return for a supplier; buy means a sale
    // return or a purchase.
    const QString kind = sell ? (customer ? goods::kKindSale : goods::kKindBuyReturn)
                              : (customer ? goods::kKindSaleReturn : goods::kKindBuy);
    bool saved = false;
    // The call stands first in the || so it always runs, even when changed is already true.
    // changed is never cleared here, so it stays true once any call returns true. A saved bill
    // closes this dialog with OK.
    changed = goods::newGoodsBillForPartner(m_ctx, kind, m_partner->index, this, &saved) || changed;
    if (saved)
        accept();
}

void TFormCustomer::newMoneyBill(bool receipt)
{
    if (!m_partner)
        return;
    // The money bill is opened for the partner's index and name; a true result closes this dialog
    // with OK.
    if (money::newMoneyBillFor(m_ctx, receipt ? money::kKindReceipt : money::kKindPayment, m_partner->index,
                               m_partner->input.name, QString(), this))
        accept();
}

void TFormCustomer::searchBills(BillSearchRequest::Target target, bool thisMonth)
{
    if (!m_partner)
        return;
    // The search is only recorded here, with the partner name, the working date and thisMonth;
    // reject closes the dialog, and the caller runs searchRequest.
    searchRequest = billSearch(target, m_partner->input.name, m_ctx.session.workingDate, thisMonth);
    reject();
}

bool TFormCustomer::mayChange(bool remove)
{
    const Rights &r = m_ctx.session.rights;
    // The session right for the action is enough; without it, the edit-password prompt decides
    // whether the change may go ahead.
    return (remove ? r.remove : r.edit) || askEditPassword(m_ctx);
}

void TFormCustomer::editRecord()
{
    if (!m_partner || !mayChange(false))
        return;
    // The editor opens in change mode for this partner. If its prepare fails it is never shown;
    // accepting it closes this dialog with OK.
    TFormCustomer2 editor(m_ctx, this);
    editor.editMode = QStringLiteral("修改");
    editor.editCustomerIndex = m_partner->index;
    if (editor.prepare() && editor.exec() == QDialog::Accepted)
        accept();
}

void TFormCustomer::deleteRecord()
{
    if (!m_partner || !mayChange(true))
        return;
    // The steps run in this order: rights, then a deletability check that warns and stops, then a
    // confirmation, then the delete. Only a successful delete closes the dialog.
    if (Outcome o = checkDeletable(m_ctx.db, m_partner->index); !o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    if (!m_ctx.prompt.question(kMsgAskDelete, kTitleDelete))
        return;
    if (Outcome o = partners::remove(m_ctx.db, m_partner->index); !o) {
        m_ctx.prompt.failure(o);
        return;
    }
    accept();
}

void TFormCustomer::priceList()
{
    if (!m_partner)
        return;
    // The price list is a sub-dialog; closing it leaves this dialog open and does not touch
    // changed.
    TFormCustomer3 prices(m_ctx, this);
    prices.priceCustomerIndex = m_partner->index;
    if (prices.prepare())
        prices.exec();
}

void TFormCustomer::openDocuments()
{
    // The document folder is chosen by the partner's name.
    if (m_partner)
        openDocumentFolder(m_ctx, m_partner->input.name);
}

} // namespace th
