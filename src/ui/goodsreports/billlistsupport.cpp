/*
 * Free helpers shared by the bill list windows. They build bar buttons, the bar layout and a grid
 * over a new BillGridModel with title auto-width. They run a list through runReport and show
 * failures, read the BillIndex of the current row, open a bill in the editor and find its row
 * again after a reload.
 */
#include "ui/goodsreports/billlistsupport.h"

#include "ui/goods/goodsactions.h"
#include "ui/goodsreports/billgridmodel.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/reportrunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace th {

std::optional<RowSet> runBillList(AppContext &ctx, QWidget *parent, const BillListFn &work, Outcome &outcome)
{
    std::optional<RowSet> rows = runReport(ctx.db, parent, work, outcome);
    if (!outcome) {
        // A failed or cancelled run leaves the grid as it was.
        if (!wasCancelled(outcome))
            ctx.prompt.failure(outcome);
        return std::nullopt;
    }
    return rows;
}

QPushButton *barButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &text, const QString &name)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    b->setObjectName(name);
    return b;
}

QHBoxLayout *listBar(QWidget *parent, const QList<QWidget *> &buttons, const QString &orderLabel,
                     const QList<QWidget *> &boxes)
{
    auto *bar = new QHBoxLayout;
    for (QWidget *b : buttons)
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(orderLabel, parent));
    for (QWidget *b : boxes)
        bar->addWidget(b);
    bar->addStretch(1);
    return bar;
}

FooterGrid *billGrid(QWidget *parent, const QString &name, BillGridModel *&model)
{
    // The model is parented to the widget and handed back through the reference so the caller can
    // reset it.
    model = new BillGridModel(parent);
    auto *grid = new FooterGrid(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    installTitleAutoWidth(grid->view(), model);
    return grid;
}

bool askSearch(TFormBillReport *search)
{
    // prepare runs before each exec, so the window opens refreshed every time.
    search->prepare();
    return search->exec() == QDialog::Accepted;
}

qint64 selectedBill(AppContext &ctx, QTableView *view, const BillGridModel *model)
{
    const QModelIndex current = view->currentIndex();
    // An invalid index or a BillIndex of 0 or less prompts the user; callers treat any value of 0
    // or below as none.
    const qint64 bill =
        current.isValid() ? model->value(current.row(), QStringLiteral("BillIndex")).toLongLong() : 0;
    if (bill <= 0)
        ctx.prompt.info(QStringLiteral("请先选中需要查看的记录"));
    return bill;
}

bool openBillInEditor(AppContext &ctx, qint64 billIndex, QWidget *parent)
{
    return goods::openGoodsBill(ctx, billIndex, parent);
}

void selectBillRow(QTableView *view, const BillGridModel *model, qint64 billIndex, int nearRow)
{
    const int n = model->rowCount();
    if (n == 0)
        return;
    int row = -1;
    // The first pass scans from nearRow to the end, the second from row 0. Example with 10 rows
    // and nearRow 4: a bill on rows 2 and 7 selects row 7, and a bill only on row 2 is found by
    // the second pass.
    for (int pass = 0; pass < 2 && row < 0; ++pass)
        for (int r = pass == 0 ? qBound(0, nearRow, n - 1) : 0; r < n; ++r)
            if (model->value(r, QStringLiteral("BillIndex")).toLongLong() == billIndex) {
                row = r;
                break;
            }
    // When the bill is gone the row is clamped: nearRow 15 with 10 rows selects row 9.
    if (row < 0)
        row = qBound(0, nearRow, n - 1);
    const QModelIndex idx = model->index(row, 0);
    view->setCurrentIndex(idx);
    view->scrollTo(idx);
}

} // namespace th
