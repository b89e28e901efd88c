/*
 * Shows the money-bill report as a grid page. runQuery builds a request from the stored criteria,
 * the sort box and the session, then runs it through runReport with progress. It loads the rows
 * into a RowSetModel and puts the count and money totals in the footer. m_open records whether the
 * last run produced a result, and it gates rerun, printing, export and opening a bill. Column
 * widths come from settings under the money report key, and a delegate records each column's
 * widest painted text so that a header click can widen that column.
 */
#include "ui/money/moneyreportpage.h"

#include "core/common/numbers.h"
#include "core/common/settings.h"
#include "core/money/moneyreport.h"
#include "report/catalogue/billreports.h"
#include "ui/money/moneybillactions.h"
#include "ui/money/tformmoneyreport.h"
#include "ui/money/tformmoneyreport2.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/deferredreload.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/gridwidths.h"
#include "ui/shared/partnersortitem.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace th::money {

namespace {

// Remembers, per column, the widest text drawn so far plus 20 pixels.
class WidestTextDelegate : public QStyledItemDelegate {
public:
    WidestTextDelegate(QVector<int> &marks, QObject *parent) : QStyledItemDelegate(parent), m_marks(marks) {}
    // The cell is painted normally first and its display text measured afterwards. Only cells that
    // are actually painted count, so rows never scrolled into view do not widen a mark. A column
    // beyond the marks vector is ignored.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int c = index.column();
        if (c < 0 || c >= m_marks.size())
            return;
        const int w = option.fontMetrics.horizontalAdvance(index.data().toString()) + 20;
        if (w > m_marks[c])
            m_marks[c] = w;
    }

private:
    QVector<int> &m_marks;
};

// The purchase side deals with suppliers: its partner column says so.
QList<GridColumn> gridColumns(bool supplierSide = false)
{
    QList<GridColumn> out;
    for (const ReportColumn &c : moneyReportColumns()) {
        // Only the three money columns are marked numeric; every column is centred.
        const bool number = c.field == QLatin1String("MoneyIn") || c.field == QLatin1String("MoneyOut") ||
                            c.field == QLatin1String("MoneySum");
        // On the supplier side only the MoneyUser title changes. The field key stays the same, so
        // stored widths keyed by field still match.
        const bool partner = supplierSide && c.field == QLatin1String("MoneyUser");
        out << GridColumn{c.field, partner ? QStringLiteral("供应商名称") : c.title, number, Qt::AlignCenter};
    }
    return out;
}

QList<ColumnWidth> widthColumns()
{
    QList<ColumnWidth> out;
    for (const ReportColumn &c : moneyReportColumns())
        out << ColumnWidth{c.field, c.width};
    return out;
}

// MoneySum's column index, shown red when negative. The footers below use indices 5, 6 and 7 for
// in, out and sum, so they rely on the column order of moneyReportColumns.
constexpr int kSumColumn = 7;
const QString kTitle = QStringLiteral("财务单据报表");

} // namespace

MoneyReportPage::MoneyReportPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MoneyReportPage"));
    auto button = [this](const QString &name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), text, this);
        b->setObjectName(name);
        return b;
    };
    auto *deal =
        button(QStringLiteral("ButtonReportDeal"), QStringLiteral("报表处理"), QStyle::SP_FileDialogListView);
    auto *find =
        button(QStringLiteral("ButtonSearch"), QStringLiteral("查找单据"), QStyle::SP_FileDialogContentsView);
    auto *print = button(QStringLiteral("ButtonPrint"), QStringLiteral("打印列表"), QStyle::SP_FileIcon);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("BoxSort"));
    m_sort->addItems(moneySortItems());
    auto *bar = new QHBoxLayout;
    bar->addWidget(deal);
    bar->addWidget(find);
    bar->addWidget(print);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    bar->addWidget(m_sort);

    m_model = new RowSetModel(this);
    m_model->setColumns(gridColumns());
    m_model->setRedWhenNegative(kSumColumn);
    // One mark per report column, each starting at zero.
    m_widest.fill(0, int(moneyReportColumns().size()));
    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridMoneyReport"));
    m_grid->setModel(m_model);
    m_grid->view()->setItemDelegate(new WidestTextDelegate(m_widest, this));
    applyWidths();

    auto *l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(m_grid, 1);

    connect(deal, &QPushButton::clicked, this, &MoneyReportPage::reportHandling);
    connect(find, &QPushButton::clicked, this, &MoneyReportPage::search);
    connect(print, &QPushButton::clicked, this, &MoneyReportPage::printList);
    // A sort change reruns the report only once it has been run, because rerun checks m_open.
    connect(m_sort, &QComboBox::currentIndexChanged, this, &MoneyReportPage::rerun);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &MoneyReportPage::openSelected);
    connect(m_grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MoneyReportPage::fitColumn);
    // A refresh requested while the page is hidden waits here until the page is shown.
    m_deferred = new DeferredReload(this, [this] { rerun(); });
}

void MoneyReportPage::applyModule(const QString &module)
{
    // Only the purchase module counts as the supplier side. The columns are replaced, so the
    // stored widths are applied again.
    const bool supplierSide = module == modules::kBuy;
    namePartnerSortItem(m_sort, supplierSide);
    m_model->setColumns(gridColumns(supplierSide));
    applyWidths();
}

const RowSet &MoneyReportPage::rows() const
{
    return m_model->rows();
}

void MoneyReportPage::run(const MoneyCriteria &criteria)
{
    // The criteria go into the shared UI state that runQuery reads, so later reruns and sort
    // changes use them.
    m_ctx.ui.moneyCriteria = criteria;
    runQuery();
}

void MoneyReportPage::rerun()
{
    if (m_open)
        runQuery();
}

void MoneyReportPage::rerunWhenShown()
{
    if (m_open)
        m_deferred->request();
}

void MoneyReportPage::runQuery()
{
    // Counted before the report runs, even when it is later cancelled, so openSelected can tell
    // whether a dataChanged handler ran the report.
    ++m_runs;
    const Session &s = m_ctx.session;
    MoneyReportRequest req;
    req.criteria = m_ctx.ui.moneyCriteria;
    req.sort = m_sort->currentIndex();
    req.module = s.module;
    req.partnerType = s.partnerType;
    req.moneyFilter = s.moneyFilter;
    // A pending deferred rerun is dropped, since this run covers it.
    m_deferred->clear();
    Outcome o;
    std::optional<RowSet> r = runReport(
        m_ctx.db, this,
        [req](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return moneyReport(db, req, outcome, progress);
        },
        o);
    // A cancelled run keeps the previous rows, footers and open state.
    if (!r && wasCancelled(o))
        return; // the grid keeps what it showed
    m_grid->clearFooter();
    m_open = r.has_value();
    // On failure the model is emptied and m_open becomes false, so rerun, print and open do
    // nothing until a run succeeds.
    m_model->setRows(r ? std::move(*r) : RowSet{});
    if (!m_open) {
        // A failed report leaves the grid closed.
        m_ctx.prompt.failure(o);
        applyWidths();
        return;
    }
    // The stored widths, then whatever a whole number, date or footer figure needs.
    applyWidths();
    m_grid->widenToContent();
    const RowSet &rows = m_model->rows();
    if (!rows.isEmpty()) {
        Money sums[3];
        const int ci[3] = {rows.columnIndex(QStringLiteral("MoneyIn")),
                           rows.columnIndex(QStringLiteral("MoneyOut")),
                           rows.columnIndex(QStringLiteral("MoneySum"))};
        for (const QVariantList &row : rows.rows)
            for (int i = 0; i < 3; ++i)
                sums[i] += Money::fromDouble(row.value(ci[i]).toDouble());
        // Footer 0 shows the row count, for example 共3条 for three rows. No footer is set when
        // there are no rows.
        m_grid->setFooter(0, QStringLiteral("共%1条").arg(rows.size()), Qt::blue);
        m_grid->setFooter(5, amountText(sums[0]), Qt::blue);
        m_grid->setFooter(6, amountText(sums[1]), Qt::red);
        m_grid->setFooter(7, amountText(sums[2]), Qt::black);
    }
}

void MoneyReportPage::applyWidths()
{
    applyStoredWidths(m_ctx.settings(), keys::kMoneyReport, m_grid->view()->horizontalHeader(),
                      widthColumns());
}

void MoneyReportPage::fitColumn(int column)
{
    // Columns without a mark are ignored. The section only grows to the mark and never shrinks.
    if (column < 0 || column >= m_widest.size())
        return;
    QHeaderView *h = m_grid->view()->horizontalHeader();
    if (h->sectionSize(column) < m_widest[column])
        h->resizeSection(column, m_widest[column]);
}

void MoneyReportPage::search()
{
    // Created once and kept between showings; prepare runs before every showing.
    if (!m_search)
        m_search = new TFormMoneyReport(m_ctx, this);
    m_search->prepare();
    if (m_search->exec() == QDialog::Accepted)
        run(m_search->criteria());
}

void MoneyReportPage::reportHandling()
{
    TFormMoneyReport2 w(this);
    // The three callbacks are passed in the order save widths, restore widths, export.
    w.execAndRun({[this] { saveWidths(); }, [this] { restoreWidths(); }, [this] { exportList(); }});
}

void MoneyReportPage::saveWidths()
{
    saveGridWidths(m_ctx, keys::kMoneyReport, m_grid->view()->horizontalHeader(), widthColumns());
}

void MoneyReportPage::restoreWidths()
{
    // The default widths are written into settings first. An open report is then rerun, which
    // applies them and widens to content; otherwise they are only applied.
    storeDefaultWidths(m_ctx.settings(), keys::kMoneyReport, widthColumns());
    if (m_open)
        runQuery();
    else
        applyWidths();
    m_ctx.prompt.info(restoredWidthsMessage(keys::kMoneyReport));
}

void MoneyReportPage::exportList()
{
    // There is nothing to export when no report ran or the report returned no rows.
    if (!m_open || rows().isEmpty()) {
        m_ctx.prompt.info(kMsgNothingToExport);
        return;
    }
    exportGrid(m_ctx, m_grid->view(), kTitle);
}

void MoneyReportPage::printList()
{
    if (!m_open)
        return;
    // The model's rows are printed in their current order.
    previewJob(m_ctx, this, catalogue::moneyListPrint(m_ctx.session, rows()));
}

void MoneyReportPage::openSelected()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QVariant key = m_model->value(row, QStringLiteral("MoneyIndex"));
    // A missing current cell, a closed report and a row whose MoneyIndex is null all get the same
    // select-a-record message.
    if (!m_open || row < 0 || key.isNull()) {
        m_ctx.prompt.info(kMsgSelectRecord);
        return;
    }
    if (!money::openMoneyBill(m_ctx, key.toLongLong(), this))
        return;
    // If a dataChanged handler ran the report, m_runs grew and the report is not run a second time
    // here.
    const int before = m_runs;
    emit dataChanged();
    if (m_runs == before) // nobody re-ran the report on the refresh
        runQuery();
    // Back to the same row, when it is still there.
    if (row < m_model->rowCount())
        m_grid->view()->selectRow(row);
}

} // namespace th::money
