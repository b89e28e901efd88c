/*
 * Builds the partner search dialog: a region combo plus eight line edits, each mapped by index
 * onto one PartnerSearch text member through texts. prepare titles the window and the name label
 * by the session's partner type, loads the regions in use and restores the last texts from the
 * session. confirm gathers the boxes into a fresh PartnerSearch, remembers it, applies it to the
 * session and accepts. prepare should run before exec so the boxes hold the remembered texts.
 */
#include "ui/partners/tformcustomer5.h"

#include "core/partners/partnersearch.h"
#include "core/partners/partnerservice.h"
#include "core/partners/partnerwords.h"
#include "ui/shared/okcancelbuttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace th {

using namespace partners;

namespace {
// The boxes after the region, in the search's order, with the editor's labels.
const char *kLabels[8] = {nullptr,      "联 系 人：", "手机号码：", "电话号码：",
                          "传真号码：", "电子邮箱：", "联系地址：", "备注信息："};
// Object names of the eight edits, index-aligned with kLabels and texts; kLabels[0] is empty
// because the name row uses m_nameLabel, whose text depends on the partner type.
const QString *kNames[8] = {&field::kName, &field::kContact, &field::kHandPhone, &field::kPhone,
                            &field::kFax,  &field::kEmail,   &field::kAddress,   &field::kRemark};

// Returns the member of s at position i, in the same order as m_edits; i must lie in 0..7 since
// the array is indexed unchecked.
QString *texts(PartnerSearch &s, int i)
{
    QString *all[8] = {&s.name, &s.contact, &s.handPhone, &s.phone, &s.fax, &s.email, &s.address, &s.remark};
    return all[i];
}
} // namespace

TFormCustomer5::TFormCustomer5(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormCustomer5"));
    setWindowTitle(QStringLiteral("客户信息搜索"));
    auto *form = new QFormLayout;
    m_region = new QComboBox(this);
    m_region->setObjectName(field::kRegion);
    m_region->setEditable(true);
    // Editable with NoInsert: any region text can be typed for the search without being added to
    // the list.
    m_region->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 8; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(*kNames[i]);
        m_edits[i]->setMinimumWidth(260);
    }
    m_nameLabel = new QLabel(QStringLiteral("客户名称："), this);
    // Screen order differs from index order: name and contact come first, then the region, then
    // edits 2 to 7.
    form->addRow(m_nameLabel, m_edits[0]);
    form->addRow(QString::fromUtf8(kLabels[1]), m_edits[1]);
    form->addRow(QStringLiteral("省份地区："), m_region);
    for (int i = 2; i < 8; ++i)
        form->addRow(QString::fromUtf8(kLabels[i]), m_edits[i]);
    // Tab order follows the rows, contact to region to mobile, rather than the order the widgets
    // were created in.
    setTabOrder(m_edits[1], m_region);
    setTabOrder(m_region, m_edits[2]);
    QDialogButtonBox *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormCustomer5::confirm);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(buttons);
}

void TFormCustomer5::prepare()
{
    const QString side = partnerWord(m_ctx.session.partnerType);
    setWindowTitle(side + QStringLiteral("信息搜索"));
    m_nameLabel->setText(side + QStringLiteral("名称："));
    Outcome o;
    const QStringList used = regions(m_ctx.db, o);
    // A failed region query is shown, but prepare goes on with the returned list so the other
    // boxes are still filled.
    if (!o)
        m_ctx.prompt.failure(o);
    m_region->clear();
    m_region->addItems(used);
    // Cleared after addItems so the region starts blank instead of showing the first item; only
    // the eight texts are restored from the last search.
    m_region->setEditText(QString());
    PartnerSearch &last = rememberedPartnerSearch(m_ctx.session);
    for (int i = 0; i < 8; ++i)
        m_edits[i]->setText(*texts(last, i));
    m_edits[0]->setFocus();
}

void TFormCustomer5::confirm()
{
    PartnerSearch s;
    s.region = m_region->currentText();
    for (int i = 0; i < 8; ++i)
        *texts(s, i) = m_edits[i]->text();
    // Stored before applying so the next prepare shows these texts again.
    rememberedPartnerSearch(m_ctx.session) = s;
    applyPartnerSearch(m_ctx.session, m_ctx.db.dialect(), s);
    accept();
}

} // namespace th
