/*
 * Builds and runs the money-bill search dialog. The constructor creates every field and lays it
 * out as a label column with one or two value columns. prepare() resets the fields and refills the
 * pick lists from the database. confirm() gathers the fields into a MoneySearchInput and has
 * buildCriteria check them. Only a passing check is stored for criteria() and closes the dialog
 * with accept(). The two check boxes switch their pairs of fields on and off through toggled
 * signals, and prepare() emits those signals itself so the pairs start in step with the unchecked
 * boxes.
 */
#include "ui/money/tformmoneyreport.h"

#include "core/common/picklists.h"
#include "core/money/moneybillservice.h"
#include "core/money/moneyreport.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/shortcutkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace th::money {

namespace {
// Creates a named combo box at least 160 pixels wide. An editable one gets NoInsert, so text typed
// into it stays only as the edit text and is never added to the list.
QComboBox *combo(QWidget *parent, const QString &name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(160);
    return c;
}
QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

// The object names set here are how the Enter binding and confirm() find widgets again, so
// renaming a field changes what they reach.
TFormMoneyReport::TFormMoneyReport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormMoneyReport"));
    setWindowTitle(QStringLiteral("查找财务单据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    m_kind = combo(this, QStringLiteral("ComboKind"), false);
    m_kind->addItems({kAll, kKindReceipt, kKindPayment});
    m_useDates = new QCheckBox(QStringLiteral("时间范围"), this);
    m_useDates->setObjectName(QStringLiteral("CheckDates"));
    m_from = datePicker(this, QStringLiteral("DateFrom"), QStringLiteral("开始日期"));
    m_to = datePicker(this, QStringLiteral("DateTo"), QStringLiteral("结束日期"));
    m_useAmounts = new QCheckBox(QStringLiteral("金额范围"), this);
    m_useAmounts->setObjectName(QStringLiteral("CheckAmounts"));
    // The amount boxes take the kFocus names so that confirm() can find the box named by a failed
    // Outcome's focus and put the cursor in it.
    m_amountFrom = edit(this, kFocusAmountFrom);
    m_amountTo = edit(this, kFocusAmountTo);
    m_serial = edit(this, QStringLiteral("EditSerial"));
    m_partnerLabel = new QLabel(QStringLiteral("客户名称"), this);
    m_partner = combo(this, QStringLiteral("ComboPartner"), true);
    m_accounts = new QListWidget(this);
    m_accounts->setObjectName(QStringLiteral("ListAccounts"));
    m_accounts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_accounts->setMinimumHeight(120);
    m_reason = combo(this, QStringLiteral("ComboReason"), false);
    m_type = combo(this, QStringLiteral("ComboType"), false);
    m_token = combo(this, QStringLiteral("ComboToken"), false);
    m_clerk = combo(this, QStringLiteral("ComboClerk"), true);
    m_remark = edit(this, QStringLiteral("EditRemark"));

    // These connections only follow later changes and set no first state. prepare() supplies that
    // state by emitting toggled after it unchecks the boxes.
    connect(m_useDates, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_useDates, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    connect(m_useAmounts, &QCheckBox::toggled, m_amountFrom, &QWidget::setEnabled);
    connect(m_useAmounts, &QCheckBox::toggled, m_amountTo, &QWidget::setEnabled);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    int row = 0;
    // put places the label in column 0, then either two widgets in columns 1 and 2 or one widget
    // spanning both, and moves to the next row. For example, put(m_useDates, m_from, m_to) fills
    // one row with the check box acting as the label.
    auto put = [&](QWidget *label, QWidget *a, QWidget *b = nullptr) {
        g->addWidget(label, row, 0, Qt::AlignRight);
        if (b) {
            g->addWidget(a, row, 1);
            g->addWidget(b, row, 2);
        } else {
            g->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    put(label(QStringLiteral("单据类型")), m_kind);
    put(m_useDates, m_from, m_to);
    put(m_useAmounts, m_amountFrom, m_amountTo);
    put(label(QStringLiteral("单据编号")), m_serial);
    put(m_partnerLabel, m_partner);
    put(label(QStringLiteral("帐户名称")), m_accounts);
    put(label(QStringLiteral("收支种类")), m_reason);
    put(label(QStringLiteral("款项类别")), m_type);
    put(label(QStringLiteral("款项凭证")), m_token);
    put(label(QStringLiteral("业务员")), m_clerk);
    put(label(QStringLiteral("备注信息")), m_remark);

    // Each tool button shows a 32-pixel standard icon with its text below and is at least 90 by
    // 60.
    auto button = [this](const QString &name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(90, 60);
        return b;
    };
    auto *ok = button(QStringLiteral("ButtonOK"), QStringLiteral("查找"), QStyle::SP_FileDialogContentsView);
    auto *cancel =
        button(QStringLiteral("ButtonCancel"), QStringLiteral("取消"), QStyle::SP_DialogCancelButton);
    connect(ok, &QToolButton::clicked, this, &TFormMoneyReport::confirm);
    // Enter searches from any box, as in the goods-bill search.
    bindKey(this, ok, QKeySequence(Qt::Key_Enter));
    bindKeyToNamed(this, QKeySequence(Qt::Key_Return), ok->objectName(), [this] { return this; });
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(buttons);
}

// Resets the texts and checks, sets the period to the current calendar month and reloads every
// pick list from the database. A failed read is reported, and the lists are still filled with
// whatever was returned.
void TFormMoneyReport::prepare()
{
    const Session &s = m_ctx.session;
    // Partner type 0 labels the box as supplier; any other value labels it as customer.
    m_partnerLabel->setText(s.partnerType == 0 ? QStringLiteral("供应商名称") : QStringLiteral("客户名称"));
    for (QLineEdit *e : {m_amountFrom, m_amountTo, m_serial, m_remark})
        e->clear();
    const QDate today = QDate::currentDate();
    // For example, on 15 March the range becomes 1 March to 31 March. The first of next month
    // minus one day gives the month's last day whatever its length.
    const QDate first(today.year(), today.month(), 1);
    m_from->setDate(first);
    m_to->setDate(first.addMonths(1).addDays(-1));
    // setChecked(false) emits nothing when the box is already unchecked, so toggled(false) is
    // emitted by hand to disable the paired fields on every call.
    for (QCheckBox *c : {m_useDates, m_useAmounts}) {
        c->setChecked(false);
        emit c->toggled(false);
    }

    // Every PickLists read reports through the one Outcome o, and shown() puts up its failure
    // after the reads that use it.
    Outcome o;
    PickLists lists(m_ctx.db, o);
    auto shown = [&] {
        if (!o)
            m_ctx.prompt.failure(o);
    };
    m_accounts->clear();
    m_accounts->addItem(kAll);
    // A failed account read gets its own message instead of the generic failure. The list still
    // leads with 所有, which is selected as the current row.
    const QStringList accounts = lists.accounts(s.accountFilter, true);
    if (!o)
        m_ctx.prompt.error(QStringLiteral("帐户读入失败"));
    m_accounts->addItems(accounts);
    m_accounts->setCurrentRow(0);
    m_clerk->clear();
    m_clerk->addItems(lists.clerks());
    shown();
    // After addItems an editable combo shows its first item, so the edit text is cleared to start
    // the clerk box empty.
    m_clerk->setEditText(QString());
    // Parameter lists 1, 2 and 3 fill the money-kind, type and voucher boxes in that order. Each
    // box leads with 所有 and is reset to it.
    for (auto [box, type] : {std::pair{m_reason, 1}, std::pair{m_type, 2}, std::pair{m_token, 3}}) {
        box->clear();
        box->addItem(kAll);
        box->addItems(lists.parameters(type));
        shown();
        box->setCurrentIndex(0);
    }
    QStringList partners = lists.partners(s.partnerType, s.customerFilter);
    // In the finance module the partner list holds two partner types. Type 1 is followed by the
    // type-0 partners, and any other type is followed by the type-1 partners.
    if (s.module == modules::kMoney) // the finance module deals with both sides
        partners += lists.partners(s.partnerType == 1 ? 0 : 1, s.customerFilter);
    shown();
    m_partner->clear();
    m_partner->addItems(partners);
    m_partner->setEditText(QString());
    m_kind->setFocus();
}

// Copies every field as shown, including the dates and amounts of unchecked ranges together with
// their flags, and leaves the checking to buildCriteria.
void TFormMoneyReport::confirm()
{
    MoneySearchInput in;
    // The kind goes as an index in the order the items were added: 0 for 所有, 1 for receipts, 2 for
    // payments.
    in.kind = m_kind->currentIndex();
    in.useDates = m_useDates->isChecked();
    in.from = m_from->date();
    in.to = m_to->date();
    in.useAmounts = m_useAmounts->isChecked();
    in.amountFrom = m_amountFrom->text();
    in.amountTo = m_amountTo->text();
    in.serial = m_serial->text();
    in.partner = m_partner->currentText();
    // The account choice counts only when the current item is not "所有".
    const QListWidgetItem *current = m_accounts->currentItem();
    // The list allows several selections, but the current item decides. With 所有 current, {所有} is
    // sent even if other accounts are selected. With account A current and 所有 and B selected, 所有
    // is dropped and {A, B} is sent. If only 所有 remains selected, the result falls back to {所有}.
    if (!current || current->text() == kAll) {
        in.accounts = {kAll};
    } else {
        for (const QListWidgetItem *i : m_accounts->selectedItems())
            if (i->text() != kAll)
                in.accounts << i->text();
        if (in.accounts.isEmpty())
            in.accounts = {kAll};
    }
    in.reason = m_reason->currentText();
    in.type = m_type->currentText();
    in.token = m_token->currentText();
    in.clerk = m_clerk->currentText();
    in.remark = m_remark->text();
    MoneyCriteria c;
    const Outcome o = buildCriteria(in, c);
    // On failure the Outcome names the offending line edit by its object name. The dialog stays
    // open with that box focused and its text selected for retyping. A focus that names no line
    // edit only shows the warning.
    if (!o) {
        m_ctx.prompt.warn(o.message);
        if (auto *w = findChild<QLineEdit *>(o.focus)) {
            w->setFocus();
            w->selectAll();
        }
        return;
    }
    // criteria() keeps its previous value unless this search passed.
    m_criteria = c;
    accept();
}

} // namespace th::money
