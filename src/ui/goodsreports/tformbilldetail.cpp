/*
 * Lists every line of the bills matched by the shared goods-bill search held in
 * m_ctx.ui.goodsBillCriteria, sorted by the field and direction chosen in the two boxes. runQuery
 * copies the search and session, runs goodsreports::billDetail on a worker through runBillList,
 * then rebuilds the model without the first result column, applies the fixed widths and writes a
 * count plus two totals into the footer. The search button edits the same TFormBillReport the
 * report page uses, so a search made here also changes what the report lists. Opening a bill in
 * its editor sets the public changed flag, re-lists and reselects the bill. prepare is the entry
 * point when the window opens.
 */
#include "ui/goodsreports/tformbilldetail.h"

#include "core/common/numbers.h"
#include "core/goodsreports/goodsreports.h"
#include "ui/goodsreports/billgridmodel.h"
#include "ui/goodsreports/billlistsupport.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/products/productgrid.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/shortcutkeys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {
// Grid widths of the fourteen columns (the record number is not shown).
const int kWidths[14] = {75, 90, 70, 110, 60, 70, 70, 100, 80, 40, 60, 60, 70, 100};
} // namespace

TFormBillDetail::TFormBillDetail(AppContext &ctx, TFormBillReport *search, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), m_ctx(ctx),
      m_search(search)
{
    setObjectName(QStringLiteral("TFormBillDetail"));
    setWindowTitle(QStringLiteral("单据进出货明细"));
    auto *find = barButton(this, QStyle::SP_FileDialogContentsView, QStringLiteral("查找单据"),
                           QStringLiteral("ButtonSearch"));
    auto *print =
        barButton(this, QStyle::SP_FileIcon, QStringLiteral("打印列表"), QStringLiteral("ButtonPrint"));
    auto *quit = barButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("退出窗口"),
                           QStringLiteral("ButtonClose"));
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("BoxOrder"));
    m_order->addItems(goodsreports::detailOrderNames());
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("BoxDirection"));
    m_direction->addItems({QStringLiteral("按升序排"), QStringLiteral("按降序排")});

    auto *bar = listBar(this, {find, print, quit}, QStringLiteral("排序方式："), {m_order, m_direction});

    m_grid = billGrid(this, QStringLiteral("GridBillDetail"), m_model);

    auto *l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(m_grid, 1);
    resize(1000, 560);

    connect(find, &QPushButton::clicked, this, &TFormBillDetail::search);
    connect(print, &QPushButton::clicked, this, &TFormBillDetail::printList);
    connect(quit, &QPushButton::clicked, this, &TFormBillDetail::accept);
    // Connected only after both boxes were filled, so adding their items in the constructor does
    // not start a query; from here on every change of order or direction re-lists.
    connect(m_order, &QComboBox::currentIndexChanged, this, &TFormBillDetail::runQuery);
    connect(m_direction, &QComboBox::currentIndexChanged, this, &TFormBillDetail::runQuery);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &TFormBillDetail::openSelected);
    bindCommonKeys(this);
}

void TFormBillDetail::prepare()
{
    changed = false;
    runQuery();
}

void TFormBillDetail::runQuery()
{
    // Copied, as are the order, direction and session below, so the worker lambda holds its own
    // values instead of references into m_ctx or the widgets.
    const goodsreports::BillCriteria criteria = m_ctx.ui.goodsBillCriteria;
    // An empty box reports index -1; it is clamped to 0 so the first order is used.
    const int order = qMax(0, m_order->currentIndex());
    const bool descending = m_direction->currentIndex() == 1;
    const Session session = m_ctx.session; // a copy for the worker
    Outcome o;
    const auto rows = runBillList(
        m_ctx, this,
        [session, criteria, order, descending](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return goodsreports::billDetail(db, session, criteria, order, descending, outcome, progress);
        },
        o);
    // No rows came back: the grid, footer and m_run keep whatever the previous successful query
    // left.
    if (!rows)
        return;
    m_run = true;
    QVector<BillGridModel::Column> columns;
    // The first result column is skipped, so grid column i shows result column i + 1, and widths
    // are applied by position: kWidths must keep one entry per shown column, in the order
    // billDetail returns them.
    for (const QString &field : rows->columns.mid(1)) {
        BillGridModel::Column c{field, goodsreports::columnTitle(field, true)};
        // Quantities are signed, so negative stock numbers show in red.
        c.redWhenNegative = field == QLatin1String("StoreNumber");
        columns << c;
    }
    m_model->reset(columns, *rows);
    for (int i = 0; i < columns.size(); ++i)
        m_grid->view()->setColumnWidth(i, kWidths[i]);

    // Cleared before the empty check so an empty result shows no stale count or totals.
    m_grid->clearFooter();
    if (rows->isEmpty())
        return;
    m_grid->setFooter(0, QStringLiteral("共 %1 记录").arg(rows->size()), Qt::blue);
    for (const char *field : {"StoreNumber", "StoreSum"}) {
        // src counts the skipped first column; the total goes under grid column src - 1, e.g. a
        // field at result column 9 sums under grid column 8.
        const int src = rows->columnIndex(QString::fromLatin1(field));
        Money sum;
        for (int r = 0; r < rows->size(); ++r)
            sum += Money::fromDouble(rows->cell(r, src).toDouble());
        m_grid->setFooter(src - 1, amountText(sum), Qt::blue);
    }
}

void TFormBillDetail::search()
{
    // Re-lists only when askSearch returns true; the window's new search stays the shared one
    // either way.
    if (askSearch(m_search))
        runQuery();
}

void TFormBillDetail::printList()
{
    // Nothing to print until a query has succeeded once.
    if (!m_run)
        return;
    products::previewReport(m_ctx, this, QStringLiteral("BillReport3.frf"), QStringLiteral("单据进出货明细"),
                            QStringLiteral("BillReport3"), m_model->rows());
}

void TFormBillDetail::openSelected()
{
    QTableView *view = m_grid->view();
    const qint64 bill = selectedBill(m_ctx, view, m_model);
    // A value of zero or less means no bill is under the cursor, so nothing opens.
    if (bill <= 0)
        return;
    // The row is taken before the list is rebuilt and is handed to selectBillRow with the bill
    // number after the re-list.
    const int row = view->currentIndex().row();
    // When openBillInEditor returns false the list is not re-run and changed keeps its value.
    if (!openBillInEditor(m_ctx, bill, this))
        return;
    changed = true;
    runQuery();
    selectBillRow(view, m_model, bill, row);
}

} // namespace th
