/*
 * Builds the product picker behind a partner's special price. The filter boxes and the refresh
 * button feed priceChoices, whose rows fill the grid. A double-click or "添加" leads to add, which
 * asks a price for the current row and closes with OK. prepare must run after construction to fill
 * the filters and the first list. Callers read chosenProductIndex and chosenPrice only after the
 * dialog is accepted.
 */
#include "ui/partners/tformcustomer4.h"

#include "core/partners/priceservice.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/shared/rowsetmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

using namespace partners;

TFormCustomer4::TFormCustomer4(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormCustomer4"));
    setWindowTitle(QStringLiteral("FormCustomer4"));
    // Starts from the session's partner type, so the list price shown follows the signed-in side
    // unless the caller sets partnerType before prepare.
    partnerType = ctx.session.partnerType;
    resize(760, 480);
    auto *heading = new QLabel(QStringLiteral("货品报价管理"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f4e99;"));
    m_filters = new ProductFilterBoxes(this);
    auto *refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("ButtonRefresh"));
    refresh->setText(QStringLiteral("刷新"));
    refresh->setToolTip(QStringLiteral("刷新列表"));
    connect(refresh, &QToolButton::clicked, this, &TFormCustomer4::refresh);
    m_model = makePriceModel(this, true);
    m_grid = makePriceGrid(this, m_model, QStringLiteral("GridProducts"));
    // A double-click runs the same add as the button, so it too asks for a price before accepting.
    connect(m_grid, &QTableView::doubleClicked, this, &TFormCustomer4::add);
    auto *add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName(QStringLiteral("ButtonAdd"));
    // As the default button, Enter in the dialog triggers "添加".
    add->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(add, &QPushButton::clicked, this, &TFormCustomer4::add);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filters, 1);
    filterRow->addWidget(refresh);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(heading);
    l->addLayout(filterRow);
    l->addWidget(m_grid, 1);
    l->addLayout(buttons);
}

void TFormCustomer4::prepare()
{
    // The filters reload before the first refresh, so the list is built from the reloaded filter
    // texts.
    m_filters->reload(m_ctx);
    refresh();
}

void TFormCustomer4::refresh()
{
    Outcome o;
    m_model->setRows(priceChoices(m_ctx.db, partnerType, m_filters->search(), o));
    // A failed query is only reported; the grid keeps whatever rows priceChoices returned and the
    // window stays open.
    if (!o)
        m_ctx.prompt.failure(o);
}

void TFormCustomer4::add()
{
    const int row = currentRow(m_grid);
    // No current row means no price is asked and the outputs stay unchanged.
    if (row < 0) {
        m_ctx.prompt.warn(kMsgChooseProduct);
        return;
    }
    const auto price = askPrice(m_ctx, QStringLiteral("增加报价"));
    // An empty optional (the price dialog cancelled) leaves this dialog open.
    if (!price)
        return;
    // The outputs are written only once a price is given, just before accept closes with
    // QDialog::Accepted.
    chosenProductIndex = m_model->value(row, QStringLiteral("ProductIndex")).toLongLong();
    chosenPrice = *price;
    accept();
}

} // namespace th
