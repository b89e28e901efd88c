/*
 * The goods-bill search dialog: a grid of filters for bill number, date and amount ranges, kind,
 * partner, salesman, state, four product fields and remark. prepare must run before each showing:
 * it resets the inputs, sets the dates to the working month of the session, fills the kind box for
 * the session's partner side and reloads the partner, salesman and product lists from the
 * database. confirm checks both amount fields, then rewrites m_ctx.ui.goodsBillCriteria in place
 * and accepts, which is how the report page and the line detail window get the new search.
 */
#include "ui/goodsreports/tformbillreport.h"

#include "core/common/dates.h"
#include "core/common/picklists.h"
#include "core/goods/goodsbill.h"
#include "core/partners/partnerwords.h"
#include "core/products/productservice.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/okcancelbuttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace th {

namespace {
// The three arrays are parallel: index i names the product column queried for the list, the label
// shown and the box's object name, in the order serial, class, name, type that confirm and
// productBox(i) rely on.
const char *const kProductColumns[4] = {"ProductSerial", "ProductClass", "ProductName", "ProductType"};
const char *const kProductLabels[4] = {"货品编号", "货品类别", "货品名称", "货品规格"};
const char *const kProductObjects[4] = {"BoxSerial", "BoxClass", "BoxName", "BoxType"};

// Editable with NoInsert: the user may type any text to filter by, but typed text is never added
// to the list.
QComboBox *editableBox(QWidget *parent, const QString &name)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(160);
    return b;
}

void fill(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItems(items);
    // Blanking the edit text keeps the box from showing its first item; confirm reads currentText,
    // so without this the first list entry would silently become a filter.
    box->setEditText(QString());
}
} // namespace

TFormBillReport::TFormBillReport(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormBillReport"));
    setWindowTitle(QStringLiteral("货品单据查找"));
    auto *g = new QGridLayout;
    int row = 0;
    auto label = [this, g](const QString &text, int r, int c) { g->addWidget(new QLabel(text, this), r, c); };

    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("EditSerial"));
    label(QStringLiteral("单据编号"), row, 0);
    g->addWidget(m_serial, row++, 1, 1, 3);

    m_useDates = new QCheckBox(QStringLiteral("时间范围"), this);
    m_useDates->setObjectName(QStringLiteral("CheckDate"));
    m_from = datePicker(this, QStringLiteral("DateFrom"), QStringLiteral("开始日期"));
    m_to = datePicker(this, QStringLiteral("DateTo"), QStringLiteral("结束日期"));
    g->addWidget(m_useDates, row, 0);
    g->addWidget(m_from, row, 1);
    g->addWidget(new QLabel(QStringLiteral("到"), this), row, 2, Qt::AlignCenter);
    g->addWidget(m_to, row++, 3);

    m_useAmounts = new QCheckBox(QStringLiteral("金额范围"), this);
    m_useAmounts->setObjectName(QStringLiteral("CheckAmount"));
    m_min = new QLineEdit(this);
    m_min->setObjectName(QStringLiteral("EditMin"));
    m_max = new QLineEdit(this);
    m_max->setObjectName(QStringLiteral("EditMax"));
    g->addWidget(m_useAmounts, row, 0);
    g->addWidget(m_min, row, 1);
    g->addWidget(new QLabel(QStringLiteral("到"), this), row, 2, Qt::AlignCenter);
    g->addWidget(m_max, row++, 3);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("BoxKind"));
    m_partner = editableBox(this, QStringLiteral("BoxPartner"));
    label(QStringLiteral("单据类型"), row, 0);
    g->addWidget(m_kind, row, 1);
    m_partnerLabel = new QLabel(QStringLiteral("客户名称"), this);
    m_partnerLabel->setObjectName(QStringLiteral("LabelPartner"));
    g->addWidget(m_partnerLabel, row, 2);
    g->addWidget(m_partner, row++, 3);

    m_salesman = editableBox(this, QStringLiteral("BoxSalesman"));
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("BoxState"));
    // Index 0 ("所有") stands for no state filter; confirm only copies the text for later indexes.
    m_state->addItems({QStringLiteral("所有"), goods::kStateOpen, goods::kStateSettled});
    label(QStringLiteral("业务员"), row, 0);
    g->addWidget(m_salesman, row, 1);
    label(QStringLiteral("单据状态"), row, 2);
    g->addWidget(m_state, row++, 3);

    for (int i = 0; i < 4; ++i) {
        m_product[i] = editableBox(this, QString::fromLatin1(kProductObjects[i]));
        // Two product fields per grid row: even i uses columns 0 and 1, odd i uses columns 2 and 3
        // and then moves to the next row.
        label(QString::fromUtf8(kProductLabels[i]), row, (i % 2) * 2);
        g->addWidget(m_product[i], row, (i % 2) * 2 + 1);
        if (i % 2)
            ++row;
    }

    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    label(QStringLiteral("单据备注"), row, 0);
    g->addWidget(m_remark, row++, 1, 1, 3);

    // The date pickers follow the check box; prepare also disables them directly because
    // setChecked(false) emits toggled only when the state actually changes.
    connect(m_useDates, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
    });
    connect(m_useAmounts, &QCheckBox::toggled, this, [this](bool on) {
        m_min->setEnabled(on);
        m_max->setEnabled(on);
    });

    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormBillReport::confirm);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(buttons);
}

void TFormBillReport::prepare()
{
    m_min->clear();
    m_max->clear();
    m_remark->clear();
    m_serial->clear();

    const QDate work = m_ctx.session.workingDate;
    // From the first of the working month to the day before the first of the next month, e.g. any
    // working date in a February of a leap year gives the 1st to the 29th.
    const QDate first(work.year(), work.month(), 1);
    m_from->setDate(first);
    m_to->setDate(first.addMonths(1).addDays(-1));
    m_useDates->setChecked(false);
    m_useAmounts->setChecked(false);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    m_min->setEnabled(false);
    m_max->setEnabled(false);

    // The label names the session's partner side plus "名称".
    m_partnerLabel->setText(partnerWord(m_ctx.session.partnerType) + QStringLiteral("名称"));
    m_kind->clear();
    m_kind->addItem(QStringLiteral("所有"));
    // The side's kinds, then the stock adjustments, which both sides list.
    m_kind->addItems(
        goods::sideKinds(m_ctx.session.partnerType == 1 ? goods::Side::Customer : goods::Side::Supplier) +
        goods::adjustmentKinds());
    m_kind->setCurrentIndex(0);

    // A failed list is reported, but the remaining lists still load and the window still opens.
    Outcome o;
    PickLists lists(m_ctx.db, o);
    fill(m_partner, lists.partners(m_ctx.session.partnerType, m_ctx.session.customerFilter));
    if (!o)
        m_ctx.prompt.failure(o);
    fill(m_salesman, lists.clerks());
    if (!o)
        m_ctx.prompt.failure(o);
    for (int i = 0; i < 4; ++i) {
        fill(m_product[i], products::distinctValues(m_ctx.db, QString::fromLatin1(kProductColumns[i]), o));
        if (!o)
            m_ctx.prompt.failure(o);
    }
    m_serial->setFocus();
}

void TFormBillReport::confirm()
{
    goodsreports::BillCriteria &c = m_ctx.ui.goodsBillCriteria;
    // The shared search is rebuilt from empty, so any filter not set below is off.
    c = {};
    std::optional<double> low, high;
    // Both fields are parsed whether or not 金额范围 is ticked, so bad text in either keeps the window
    // open with focus on that field.
    for (auto [input, bound] : {std::pair{m_min, &low}, std::pair{m_max, &high}}) {
        NumberFault fault = NumberFault::None;
        if (!goodsreports::parseAmountBound(input->text(), *bound, &fault)) {
            // An overlarge number gets kMsgTooLarge; any other fault gets the bad-amount message.
            m_ctx.prompt.warn(fault == NumberFault::TooLarge ? kMsgTooLarge : goodsreports::kMsgBadAmount);
            input->setFocus();
            return;
        }
    }
    if (m_useDates->isChecked()) {
        c.useDates = true;
        c.from = m_from->date();
        c.to = m_to->date();
    }
    // The parsed bounds only enter the search when the amount range is ticked.
    if (m_useAmounts->isChecked()) {
        c.minAmount = low;
        c.maxAmount = high;
    }
    // Index 0 ("所有") leaves the kind unset.
    if (m_kind->currentIndex() > 0)
        c.kind = m_kind->currentText();
    // Partner, salesman and product filters take the typed text as it stands, empty meaning no
    // filter.
    c.partner = m_partner->currentText();
    c.salesman = m_salesman->currentText();
    if (m_state->currentIndex() > 0)
        c.state = m_state->currentText();
    c.productSerial = m_product[0]->currentText();
    c.productClass = m_product[1]->currentText();
    c.productName = m_product[2]->currentText();
    c.productType = m_product[3]->currentText();
    c.remark = m_remark->text();
    c.serial = m_serial->text();
    accept();
}

} // namespace th
