/*
 * Shows and edits one partner's product price list. prepare loads the partner by
 * priceCustomerIndex, reloads the product filters and fills the grid. Each add, change, delete or
 * clear writes through the price service and then calls refresh, which reads the list again with
 * the current filter. Rows are identified by their PriceIndex field, which the model serves
 * whether or not it is shown. Adding goes through chooseProduct, which the constructor points at a
 * chooser dialog.
 */
#include "ui/partners/tformcustomer3.h"

#include "core/partners/partnerwords.h"
#include "core/partners/priceservice.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/partners/tformcustomer4.h"
#include "ui/products/productgrid.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/rowsetmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

using namespace partners;

TFormCustomer3::TFormCustomer3(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormCustomer3"));
    resize(820, 520);
    // chooseProduct starts as defaultChooser; addPrice reaches the chooser only through it,
    // expecting product and price filled and true when a choice was made.
    chooseProduct = [this](qint64 &product, double &price) { return defaultChooser(product, price); };
    auto *heading = new QLabel(QStringLiteral("客户价格管理"), this);
    heading->setObjectName(QStringLiteral("LabelHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f4e99;"));
    m_filters = new ProductFilterBoxes(this);
    auto tool = [this](const QString &name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(text);
        return b;
    };
    QToolButton *refresh =
        tool(QStringLiteral("ButtonRefresh"), QStringLiteral("刷新列表"), QStyle::SP_BrowserReload);
    QToolButton *excel =
        tool(QStringLiteral("ButtonExport"), QStringLiteral("导出Excel"), QStyle::SP_DialogSaveButton);
    QToolButton *print =
        tool(QStringLiteral("ButtonPrint"), QStringLiteral("打印报价单"), QStyle::SP_FileIcon);
    connect(refresh, &QToolButton::clicked, this, &TFormCustomer3::refresh);
    connect(excel, &QToolButton::clicked, this, &TFormCustomer3::exportList);
    connect(print, &QToolButton::clicked, this, &TFormCustomer3::print);

    m_model = makePriceModel(this, false);
    m_grid = makePriceGrid(this, m_model, QStringLiteral("GridPrices"));
    // Double-clicking a row runs the same change as the change button, on the current row.
    connect(m_grid, &QTableView::doubleClicked, this, &TFormCustomer3::changePrice);

    auto *buttons = new QHBoxLayout;
    const struct {
        const char *name;
        const char *text;
        void (TFormCustomer3::*slot)();
    } actions[] = {{"ButtonAdd", "添加报价", &TFormCustomer3::addPrice},
                   {"ButtonChange", "修改报价", &TFormCustomer3::changePrice},
                   {"ButtonDelete", "删除报价", &TFormCustomer3::deletePrice},
                   {"ButtonClear", "清空报价", &TFormCustomer3::clearPrices}};
    // Each table entry becomes a button with its object name and text, wired to its member slot.
    for (const auto &a : actions) {
        auto *b = new QPushButton(QString::fromUtf8(a.text), this);
        b->setObjectName(QString::fromLatin1(a.name));
        connect(b, &QPushButton::clicked, this, a.slot);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("退出窗口"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filters, 1);
    filterRow->addWidget(refresh);
    filterRow->addWidget(excel);
    filterRow->addWidget(print);
    auto *l = new QVBoxLayout(this);
    l->addWidget(heading);
    l->addLayout(filterRow);
    l->addWidget(m_grid, 1);
    l->addLayout(buttons);
}

bool TFormCustomer3::prepare()
{
    Outcome o;
    m_partner = partners::find(m_ctx.db, priceCustomerIndex, o, kMsgOpenFailed);
    // A read failure is shown, while a missing partner returns false with no message of its own;
    // in both cases the window should not open.
    if (!o)
        m_ctx.prompt.failure(o);
    if (!m_partner)
        return false;
    setWindowTitle(m_partner->input.name + QStringLiteral(" -- 产品报价单制作"));
    // The heading is found again by object name and gets the partner word in front of 价格管理.
    findChild<QLabel *>(QStringLiteral("LabelHeading"))
        ->setText(partnerWord(m_partner->type) + QStringLiteral("价格管理"));
    m_filters->reload(m_ctx);
    refresh();
    return true;
}

void TFormCustomer3::refresh()
{
    if (!m_partner)
        return;
    Outcome o;
    // The list follows the current search of the filter boxes; setRows runs even on failure, with
    // whatever priceList returned.
    m_model->setRows(priceList(m_ctx.db, m_partner->index, m_filters->search(), o));
    if (!o)
        m_ctx.prompt.failure(o);
}

bool TFormCustomer3::defaultChooser(qint64 &product, double &price)
{
    TFormCustomer4 chooser(m_ctx, this);
    // m_partner is read without a check; addPrice has already found it. The partner type is passed
    // on to the chooser.
    chooser.partnerType = m_partner->type;
    chooser.prepare();
    if (chooser.exec() != QDialog::Accepted)
        return false;
    product = chooser.chosenProductIndex;
    price = chooser.chosenPrice;
    return true;
}

void TFormCustomer3::addPrice()
{
    if (!m_partner)
        return;
    qint64 product = 0;
    double price = 0;
    // Cancelling the chooser leaves the list as it is; after any write attempt the list is
    // refreshed, whether it failed or not.
    if (!chooseProduct(product, price))
        return;
    if (Outcome o = setPrice(m_ctx.db, m_partner->index, product, price); !o)
        m_ctx.prompt.failure(o);
    refresh();
}

void TFormCustomer3::changePrice()
{
    const int row = currentRow(m_grid);
    // A negative row means no current row, so nothing is asked.
    if (row < 0)
        return;
    const auto price = askPrice(m_ctx, QStringLiteral("修改报价"));
    if (!price)
        return;
    // The row's PriceIndex names the price record to change.
    if (Outcome o = partners::changePrice(
            m_ctx.db, m_model->value(row, QStringLiteral("PriceIndex")).toLongLong(), *price);
        !o)
        m_ctx.prompt.failure(o);
    refresh();
}

void TFormCustomer3::deletePrice()
{
    const int row = currentRow(m_grid);
    if (row < 0 || !m_ctx.prompt.question(kMsgAskDeletePrice, kTitleDelete))
        return;
    if (Outcome o = removePrice(m_ctx.db, m_model->value(row, QStringLiteral("PriceIndex")).toLongLong()); !o)
        m_ctx.prompt.failure(o);
    refresh();
}

void TFormCustomer3::clearPrices()
{
    // Clearing needs rows and a confirmation. It collects the PriceIndex of every listed row, so
    // only what the current filter shows is cleared.
    if (m_model->rowCount() == 0 || !m_ctx.prompt.question(kMsgAskClearPrices, kTitleClear))
        return;
    QList<qint64> keys;
    for (int r = 0; r < m_model->rowCount(); ++r)
        keys << m_model->value(r, QStringLiteral("PriceIndex")).toLongLong();
    if (Outcome o = partners::clearPrices(m_ctx.db, keys); !o)
        m_ctx.prompt.failure(o);
    refresh();
}

void TFormCustomer3::exportList()
{
    if (m_model->rowCount() == 0) {
        m_ctx.prompt.warn(kMsgNothingToExport);
        return;
    }
    // The suggested name is the partner name followed by 报价单, or empty when no partner is loaded.
    exportGrid(m_ctx, m_grid, m_partner ? m_partner->input.name + QStringLiteral("报价单") : QString());
}

void TFormCustomer3::print()
{
    if (!m_partner)
        return;
    // Template Frf/PriceList.frf, data set "PriceList": the list as shown.
    products::previewReport(m_ctx, this, QStringLiteral("PriceList.frf"),
                            m_partner->input.name + QStringLiteral(" 产品报价单"),
                            QStringLiteral("PriceList"), m_model->rows(),
                            {{QStringLiteral("CustomerName"), m_partner->input.name}});
}

} // namespace th
