/*
 * Builds and runs the partner entry dialog. The caller sets editMode and editCustomerIndex.
 * prepare loads the record (in change mode) and the regions already in use into the boxes. save
 * writes the boxes back through partners::add or partners::update. Line edits are found by object
 * names that equal the field constants, so input, setInput and the error focus in save all use the
 * same keys. The stamp read in prepare goes back with every update.
 */
#include "ui/partners/tformcustomer2.h"

#include "core/partners/partnerwords.h"
#include "ui/history/tformhistory.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/shared/okcancelbuttons.h"
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

using namespace partners;

TFormCustomer2::TFormCustomer2(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormCustomer2"));
    setWindowTitle(QStringLiteral("客户资料输入"));
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("ImagePartner"));
    m_picture->setFixedSize(56, 56);
    m_picture->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    // Each edit is named with its field constant, which is how edit() finds it again later.
    auto newEdit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(280);
        return e;
    };
    auto addEdit = [&](const QString &name, const QString &label) {
        QLineEdit *e = newEdit(name);
        form->addRow(label, e);
        return e;
    };
    m_nameLabel = new QLabel(this);
    // The label of the name row is created empty; prepare fills it with the partner word.
    form->addRow(m_nameLabel, newEdit(field::kName));
    m_region = new QComboBox(this);
    m_region->setObjectName(field::kRegion);
    m_region->setEditable(true);
    // The region box is editable so a new region can be typed, but NoInsert keeps typed text out
    // of the list; prepare fills the list from the regions already in use.
    m_region->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("省份地区："), m_region);
    addEdit(field::kContact, QStringLiteral("联 系 人："));
    addEdit(field::kHandPhone, QStringLiteral("手机号码："));
    addEdit(field::kPhone, QStringLiteral("电话号码："));
    addEdit(field::kFax, QStringLiteral("传真号码："));
    addEdit(field::kEmail, QStringLiteral("电子邮箱："));
    addEdit(field::kAddress, QStringLiteral("联系地址："));
    addEdit(field::kRemark, QStringLiteral("备注信息："));
    // The opening owe is entered as text and passed on as typed; add or update report a problem
    // with it through the outcome.
    QLineEdit *owe = addEdit(field::kOwe, QStringLiteral("起初欠款："));
    owe->setAlignment(Qt::AlignRight);

    QDialogButtonBox *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormCustomer2::save);
    // Who changed this partner and what it said before.
    m_history = buttons->addButton(QStringLiteral("修改记录"), QDialogButtonBox::ActionRole);
    m_history->setObjectName(QStringLiteral("ButtonHistory"));
    connect(m_history, &QPushButton::clicked, this, [this] {
        // The history is keyed by editCustomerIndex and titled with the name as currently typed,
        // not as stored.
        TFormHistory::open(m_ctx, this, history::kKindPartner, editCustomerIndex, edit(field::kName)->text());
    });

    auto *top = new QHBoxLayout;
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(buttons);
    // Ctrl+S saves as "确定" does.
    bindKey(this, findChild<QAbstractButton *>(QStringLiteral("ButtonOK")), keySave());
}

QLineEdit *TFormCustomer2::edit(const QString &name) const
{
    // Searching direct children only works because every edit is parented to the dialog itself; a
    // name with no edit gives null.
    return findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
}

bool TFormCustomer2::prepare()
{
    // A new record takes its type from the session, and anything other than customer means
    // supplier; change mode then uses the type stored in the record.
    m_type = m_ctx.session.partnerType == kTypeCustomer ? kTypeCustomer : kTypeSupplier;
    Outcome o;
    PartnerInput in;
    // Cleared first, so a new record is never saved with a stamp left over from an earlier
    // prepare.
    m_stamp.clear();
    if (!newMode()) {
        const auto p = partners::find(m_ctx.db, editCustomerIndex, o);
        if (!o) {
            m_ctx.prompt.failure(o);
            return false;
        }
        if (!p) {
            m_ctx.prompt.warn(kMsgEditGone);
            return false;
        }
        in = p->input;
        m_type = p->type;
        m_stamp = p->stamp;
    }
    setWindowTitle(partnerWord(m_type) + QStringLiteral("资料输入"));
    m_nameLabel->setText(partnerWord(m_type) + QStringLiteral("名称："));
    m_picture->setPixmap(partnerPicture(m_ctx, m_type));
    // A failure to list regions is shown but does not stop the window from opening.
    const QStringList used = regions(m_ctx.db, o);
    if (!o)
        m_ctx.prompt.failure(o);
    m_region->clear();
    m_region->addItems(used);
    setInput(in);
    // History is offered only when changing an existing record and the session may read history.
    m_history->setVisible(!newMode() && history::mayRead(m_ctx.session));
    edit(field::kName)->setFocus();
    return true;
}

PartnerInput TFormCustomer2::input() const
{
    PartnerInput in;
    in.name = edit(field::kName)->text();
    in.region = m_region->currentText();
    in.contact = edit(field::kContact)->text();
    in.handPhone = edit(field::kHandPhone)->text();
    in.phone = edit(field::kPhone)->text();
    in.fax = edit(field::kFax)->text();
    in.email = edit(field::kEmail)->text();
    in.address = edit(field::kAddress)->text();
    in.remark = edit(field::kRemark)->text();
    in.owe = edit(field::kOwe)->text();
    return in;
}

void TFormCustomer2::setInput(const PartnerInput &in)
{
    edit(field::kName)->setText(in.name);
    m_region->setEditText(in.region);
    edit(field::kContact)->setText(in.contact);
    edit(field::kHandPhone)->setText(in.handPhone);
    edit(field::kPhone)->setText(in.phone);
    edit(field::kFax)->setText(in.fax);
    edit(field::kEmail)->setText(in.email);
    edit(field::kAddress)->setText(in.address);
    edit(field::kRemark)->setText(in.remark);
    edit(field::kOwe)->setText(in.owe);
}

void TFormCustomer2::save()
{
    const PartnerInput in = input();
    const Outcome o = newMode() ? partners::add(m_ctx.db, m_ctx.session, in)
                                : partners::update(m_ctx.db, editCustomerIndex, in, m_stamp);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        // The outcome names the field at fault. Region is a combo box, not a line edit, so it is
        // matched first. Any other name goes through edit(), and an unknown or empty name gives
        // null, so focus stays where it is.
        if (QWidget *w = o.focus == field::kRegion ? static_cast<QWidget *>(m_region) : edit(o.focus))
            w->setFocus();
        return;
    }
    // The success message depends on mode and partner type; the dialog then closes with OK.
    if (newMode())
        m_ctx.prompt.info(addedMessage(m_type, in.name));
    else
        m_ctx.prompt.info(m_type == kTypeCustomer ? kMsgCustomerChanged : kMsgSupplierChanged);
    accept();
}

} // namespace th
