#pragma once
// What the goods-bill report page and the line detail window share: running a
// list with progress, opening the bill of a grid row and finding the row again.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QStyle>
#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

namespace th {

class BillGridModel;
class FooterGrid;
class TFormBillReport;

// A button of the bar over a list.
QPushButton *barButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &text,
                       const QString &name);
// The bar over a list: the buttons, then the order label and its boxes.
QHBoxLayout *listBar(QWidget *parent, const QList<QWidget *> &buttons, const QString &orderLabel,
                     const QList<QWidget *> &boxes);
// A grid with a footer over a new BillGridModel, titles widening on click.
FooterGrid *billGrid(QWidget *parent, const QString &name, BillGridModel *&model);
// The search window, opened afresh; true on OK (the session's search changed).
bool askSearch(TFormBillReport *search);

using BillListFn = std::function<RowSet(Database &db, const ProgressFn &progress, Outcome &outcome)>;

// Runs a list on a worker with its own connection, the progress window and
// "取消"; nullopt on failure (shown) or cancel.
std::optional<RowSet> runBillList(AppContext &ctx, QWidget *parent, const BillListFn &work, Outcome &outcome);

// The BillIndex of the selected grid row, or 0 (after "请先选中需要查看的记录") when none.
qint64 selectedBill(AppContext &ctx, QTableView *view, const BillGridModel *model);
// Opens the bill in the editor; true when it reports a change.
bool openBillInEditor(AppContext &ctx, qint64 billIndex, QWidget *parent);
// Selects the row of `billIndex` (the first one, from `nearRow` on when several
// rows belong to it), else the row at `nearRow`, and scrolls to it.
void selectBillRow(QTableView *view, const BillGridModel *model, qint64 billIndex, int nearRow);

} // namespace th
