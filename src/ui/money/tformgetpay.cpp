/*
 * Provides the money bill editor: a fixed-size dialog with a banner, a grid of bill fields, and
 * save, delete, cancel, print and history buttons. The caller sets the public edit fields and
 * calls load. load fills the lists from MoneyBillService and then either reads the stored bill or
 * presets a new one with a proposed serial; after that the caller runs exec. save gathers the
 * fields through input, lets the service check and write them, and accepts the dialog on success.
 * remove and print act on the stored bill index, and changed tells the caller whether a row was
 * written or deleted.
 */
#include "ui/money/tformgetpay.h"

#include "core/common/billnumbers.h"
#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "report/billprint.h"
#include "ui/goods/billbanner.h"
#include "ui/history/tformhistory.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/editorflows.h"
#include "ui/shared/editpasswordprompt.h"
#include "ui/shared/shortcutkeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace th::money {

namespace {
// Makes the large buttons with text under the icon; the tooltip doubles as the caption.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &tip, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setText(tip);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(96, 62);
    return b;
}
// Editable boxes use NoInsert so typed text stays in the edit line and is not added to the list;
// the partner and clerk boxes can take names that are not listed this way.
QComboBox *listBox(QWidget *parent, const QString &name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(150);
    return c;
}
} // namespace

TFormGetPay::TFormGetPay(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormGetPay"));
    // The title is only the object name; the banner set in load carries the visible heading.
    setWindowTitle(QStringLiteral("FormGetPay"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("ImageHeader"));
    m_banner->setFixedSize(560, 64);
    top->addWidget(m_banner);
    m_print = pictureButton(this, QStringLiteral("ButtonPrint"), QStringLiteral("打印"),
                            QIcon::fromTheme(QStringLiteral("document-print"),
                                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    top->addWidget(m_print, 0, Qt::AlignTop);
    // Who changed this money bill and what it said before.
    m_history = pictureButton(this, QStringLiteral("ButtonHistory"), QStringLiteral("修改记录"),
                              style()->standardIcon(QStyle::SP_FileDialogListView));
    top->addWidget(m_history, 0, Qt::AlignTop);
    top->addStretch(1);
    root->addLayout(top);

    m_serial = new QLineEdit(this);
    m_serial->setObjectName(kFocusSerial);
    m_account = listBox(this, kFocusAccount, false);
    m_date = datePicker(this, QStringLiteral("DateCreate"), QStringLiteral("录入时间"));
    m_partner = listBox(this, kFocusPartner, true);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(kFocusAmount);
    m_amount->setAlignment(Qt::AlignRight);
    m_reason = listBox(this, kFocusReason, false);
    m_type = listBox(this, kFocusType, false);
    m_token = listBox(this, kFocusToken, false);
    m_clerk = listBox(this, QStringLiteral("ComboClerk"), true);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    m_partnerLabel = new QLabel(QStringLiteral("客户名称"), this);
    m_partnerLabel->setObjectName(QStringLiteral("LabelPartner"));

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    // Each column takes two grid columns, the label at col*2 and the field at col*2+1; for example
    // put(1,2,...) places the label in grid column 4 and the field in column 5.
    auto put = [&](int row, int col, QWidget *label, QWidget *field) {
        g->addWidget(label, row, col * 2, Qt::AlignRight);
        g->addWidget(field, row, col * 2 + 1);
    };
    put(0, 0, new QLabel(QStringLiteral("单据编号"), this), m_serial);
    put(0, 1, new QLabel(QStringLiteral("帐户名称"), this), m_account);
    put(0, 2, new QLabel(QStringLiteral("录入时间"), this), m_date);
    put(1, 0, m_partnerLabel, m_partner);
    put(1, 1, new QLabel(QStringLiteral("金额"), this), m_amount);
    put(1, 2, new QLabel(QStringLiteral("收支种类"), this), m_reason);
    put(2, 0, new QLabel(QStringLiteral("款项类别"), this), m_type);
    put(2, 1, new QLabel(QStringLiteral("凭证"), this), m_token);
    put(2, 2, new QLabel(QStringLiteral("业务员"), this), m_clerk);
    g->addWidget(new QLabel(QStringLiteral("备注"), this), 3, 0, Qt::AlignRight);
    // The remark spans the five grid columns after its label, the full width of the three pairs
    // above.
    g->addWidget(m_remark, 3, 1, 1, 5);
    root->addLayout(g);

    auto *bottom = new QHBoxLayout;
    m_save = pictureButton(this, QStringLiteral("ButtonSave"), QStringLiteral("保存"),
                           style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_delete = pictureButton(this, QStringLiteral("ButtonDelete"), QStringLiteral("删除"),
                             style()->standardIcon(QStyle::SP_TrashIcon));
    m_cancel = pictureButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("取消"),
                             style()->standardIcon(QStyle::SP_DialogCancelButton));
    bottom->addStretch(1);
    bottom->addWidget(m_save);
    bottom->addWidget(m_delete);
    bottom->addWidget(m_cancel);
    bottom->addStretch(1);
    root->addLayout(bottom);

    connect(m_save, &QToolButton::clicked, this, &TFormGetPay::save);
    connect(m_delete, &QToolButton::clicked, this, &TFormGetPay::remove);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_print, &QToolButton::clicked, this, &TFormGetPay::print);
    connect(m_history, &QToolButton::clicked, this, [this] {
        TFormHistory::open(m_ctx, this, history::kKindMoney, editMoneyIndex, m_serial->text());
    });
    bindCommonKeys(this);
}

// Selects the exact text if the list has it; otherwise the box keeps its current item, so a stored
// value missing from the list shows whatever fill selected.
void TFormGetPay::choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

bool TFormGetPay::load()
{
    // Reset so that a reused editor does not report an earlier save.
    changed = false;
    const Session &ses = m_ctx.session;
    const bool finance = ses.module == modules::kMoney;
    // The finance module says "收支对象"; otherwise partnerType 0 gives the supplier wording and any
    // other value the customer wording.
    m_partnerLabel->setText(finance                ? QStringLiteral("收支对象")
                            : ses.partnerType == 0 ? QStringLiteral("供应商名称")
                                                   : QStringLiteral("客户名称"));
    // Only the supervisor may pick a clerk; for anyone else a new bill takes the current user's
    // name.
    m_clerk->setEnabled(ses.currentUser == kUserSupervisor);
    // Any kind other than payment counts as a receipt for the banner file; for example a new
    // payment uses "NewPay.bmp" and an edited receipt "EditGet.bmp".
    const bool receipt = editKind != kKindPayment;
    const QString file = (isNewMode() ? QStringLiteral("New") : QStringLiteral("Edit")) +
                         (receipt ? QStringLiteral("Get.bmp") : QStringLiteral("Pay.bmp"));
    const QPixmap banner = goods::billBanner(
        ses.programFolder, file, editKind,
        isNewMode() ? QStringLiteral("新增财务单据") : QStringLiteral("查看 / 修改财务单据"), QSize(560, 64));
    m_banner->setFixedSize(banner.size());
    m_banner->setPixmap(banner);

    MoneyBillService s(m_ctx.db, QDate::currentDate());
    m_proposed.clear();
    Outcome read;
    // Every list read shares `read`; after filling a box, fill shows its message if it is in
    // error, then selects the first item, or none for an empty list.
    auto fill = [&](QComboBox *box, const QStringList &items) {
        box->clear();
        box->addItems(items);
        if (!read)
            m_ctx.prompt.error(read.message);
        box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    };
    fill(m_account, s.accounts(ses.accountFilter, read));
    fill(m_reason, s.parameters(1, read));
    fill(m_type, s.parameters(2, read));
    fill(m_token, s.parameters(3, read));
    QStringList partners = s.partners(ses.partnerType, ses.customerFilter, read);
    // In the finance module the partners of the other type are added as well: partnerType 1 also
    // pulls type 0, and any other value pulls type 1. The second read is skipped when the first
    // one failed.
    if (finance && read) // the finance module deals with both sides
        partners += s.partners(ses.partnerType == 1 ? 0 : 1, ses.customerFilter, read);
    fill(m_partner, partners);
    fill(m_clerk, s.clerks(read));

    m_partner->setEnabled(!lockCustomer);
    // A preset account locks the account box and is cleared at once, so the next load of the same
    // editor starts unlocked.
    if (!presetAccountName.isEmpty()) {
        choose(m_account, presetAccountName);
        m_account->setEnabled(false);
        presetAccountName.clear();
    } else {
        m_account->setEnabled(true);
        if (m_account->count() > 0)
            m_account->setCurrentIndex(0);
    }

    if (!isNewMode()) {
        // A missing bill read without error shows kMsgEditGone, and a failed read shows its own
        // message; either way load returns false and the caller must not exec.
        const auto m = s.load(editMoneyIndex, read);
        if (!m) {
            m_ctx.prompt.warn(read.ok ? kMsgEditGone : read.message);
            return false;
        }
        m_stamp = m->stamp;
        choose(m_account, m->accountName);
        // An invalid stored date falls back to the session's working date.
        m_date->setDate(m->date.isValid() ? m->date : ses.workingDate);
        choose(m_reason, m->reason);
        // The amount is shown without its sign, since the kind carries the direction; a stored sum
        // of -150 shows as 150.
        m_amount->setText(amountText(qAbs(m->sum)));
        choose(m_type, m->type);
        choose(m_token, m->token);
        // setEditText rather than choose, so a partner or clerk that is no longer listed still
        // shows its stored name.
        m_partner->setEditText(m->partner);
        m_remark->setText(m->remark);
        m_serial->setText(m->serial);
        m_clerk->setEditText(m->clerk);
        m_delete->setVisible(true);
        m_print->setVisible(true);
        m_history->setVisible(history::mayRead(ses));
    } else {
        m_date->setDate(ses.workingDate);
        m_partner->setEditText(presetCustomerName);
        m_amount->setText(presetAmount);
        m_remark->setText(presetRemark);
        m_clerk->setEditText(ses.currentUser == kUserSupervisor ? QString() : ses.currentUser);
        m_delete->setVisible(false);
        m_print->setVisible(false);
        m_history->setVisible(false);
        // A preset partner key overrides the preset name. A name found in the list is selected,
        // one not listed is typed into the edit line, and an empty name leaves the preset name in
        // place.
        if (presetCustomerIndex != 0) {
            const QString name = s.partnerName(presetCustomerIndex, read);
            if (!read)
                m_ctx.prompt.error(read.message);
            const int i = m_partner->findText(name);
            if (i >= 0)
                m_partner->setCurrentIndex(i);
            else if (!name.isEmpty())
                m_partner->setEditText(name);
        }
        // The serial is proposed for the kind and the date set above; m_proposed keeps it and goes
        // to the service with each save as in.proposed.
        m_proposed = s.proposeSerial(editKind, m_date->date(), read);
        m_serial->setText(m_proposed);
        if (!read)
            m_ctx.prompt.error(read.message);
    }
    m_amount->setFocus();
    return true;
}

MoneyInput TFormGetPay::input() const
{
    MoneyInput in;
    in.kind = editKind;
    // A box with no selection (index -1) gives an empty string for the service check to refuse;
    // the editable partner and clerk boxes give their typed text instead.
    in.account = m_account->currentIndex() >= 0 ? m_account->currentText() : QString();
    in.date = m_date->date();
    in.partner = m_partner->currentText();
    in.amount = m_amount->text();
    in.reason = m_reason->currentIndex() >= 0 ? m_reason->currentText() : QString();
    in.type = m_type->currentIndex() >= 0 ? m_type->currentText() : QString();
    in.token = m_token->currentIndex() >= 0 ? m_token->currentText() : QString();
    in.remark = m_remark->text();
    in.serial = m_serial->text();
    in.clerk = m_clerk->currentText();
    in.linkedBill = linkedBillIndex;
    in.proposed = m_proposed;
    return in;
}

void TFormGetPay::focusInput(const QString &objectName)
{
    // An empty name does nothing; a line edit also gets its text selected so that typing replaces
    // it.
    if (objectName.isEmpty())
        return;
    if (auto *w = findChild<QWidget *>(objectName)) {
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    }
}

void TFormGetPay::save()
{
    MoneyBillService s(m_ctx.db, QDate::currentDate());
    const MoneyInput in = input();
    if (Outcome o = s.check(in); !o) {
        m_ctx.prompt.warn(o.message);
        focusInput(o.focus);
        return;
    }
    // When the partner cannot be read, nothing is asked.
    Outcome read;
    // The question is asked only when the service says the partner needs it; answering no leaves
    // the dialog open and nothing written.
    if (s.needsFinanceConfirmation(m_ctx.session.module, in.partner, read) &&
        !m_ctx.prompt.question(kQuestionFinance, kTitleFinance))
        return;
    if (isNewMode()) {
        const Outcome o = s.saveNew(in, m_ctx.session.module, m_ctx.session.partnerType);
        if (!o) {
            // After a failed new save, a serial offered again by the service replaces the shown
            // one so that the next save uses it.
            if (!s.reproposed().isEmpty())
                m_serial->setText(s.reproposed());
            m_ctx.prompt.failure(o);
            focusInput(o.focus);
            return;
        }
        // The window closes now: the main window tells of a number that went
        // to another bill first.
        if (!s.renumbered().isEmpty() && m_ctx.showStatusNote)
            m_ctx.showStatusNote(billnumbers::kMsgRenumbered.arg(in.serial, s.renumbered()));
        changed = true;
        m_ctx.prompt.info(o.message);
        // The added-bill hook is optional and is called only when set.
        if (m_ctx.moneyBillAdded)
            m_ctx.moneyBillAdded();
        accept();
        return;
    }
    // An edit needs the edit right or, failing that, the edit password; new bills skip this check.
    if (!m_ctx.session.rights.edit && !askEditPassword(m_ctx))
        return;
    const Outcome o = s.saveEdited(editMoneyIndex, in, m_stamp);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        focusInput(o.focus);
        return;
    }
    changed = true;
    m_ctx.prompt.info(o.message);
    accept();
}

void TFormGetPay::remove()
{
    // A new bill has no row to delete.
    if (isNewMode())
        return;
    MoneyBillService s(m_ctx.db);
    // runDelete gets the missing-right flag, an existence probe, the gone message, the
    // confirmation text and title, and the delete action; only a true result marks changed and
    // closes the dialog.
    if (!runDelete(m_ctx,
                   {!m_ctx.session.rights.remove, [&](Outcome &o) { return s.exists(editMoneyIndex, o); },
                    kMsgDeleteGone, QStringLiteral("确实要删除该记录吗？"), QStringLiteral("删除警告"),
                    [&] { return s.remove(editMoneyIndex); }}))
        return;
    changed = true;
    accept();
}

void TFormGetPay::print()
{
    // Prints the stored bill by editMoneyIndex; load hides the print button for new bills.
    previewPrint(m_ctx, report::printMoneyBill, editMoneyIndex, this);
}

} // namespace th::money
