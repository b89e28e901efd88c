/*
 * Runs the "商品信息" stock page. reload calls products::stockList through runReport with the working
 * date, remembered search, chosen order and stored cost method, keeps the rows in m_rows and fills
 * the footers. m_open records whether the last run produced a row set at all; printing, export,
 * editing and labels check it before reading m_rows. Column widths live under one settings key
 * with eight defaults. The sort box and the search do not reload here; they emit dataChanged so
 * the owner refreshes.
 */
#include "ui/products/stocklistpage.h"

#include "core/common/numbers.h"
#include "core/common/settings.h"
#include "core/products/productservice.h"
#include "report/catalogue/productreports.h"
#include "ui/products/productactions.h"
#include "ui/products/tformlabels.h"
#include "ui/products/tformproduct3.h"
#include "ui/products/tformproductreport2.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/deferredreload.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/gridwidths.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {
// Default pixel widths of the eight columns, in gridColumns order; widthColumns and defaultWidth
// both read them.
const int kDefaults[8] = {83, 150, 130, 50, 70, 70, 70, 80};

QList<ColumnWidth> widthColumns()
{
    QList<ColumnWidth> out;
    for (int i = 0; i < 8; ++i)
        out << ColumnWidth{StockListPage::columnKeys()[i], kDefaults[i]};
    return out;
}
} // namespace

const QStringList &StockListPage::columnKeys()
{
    // Built once on the first call from the "stock" grid columns and reused afterwards.
    static const QStringList keys = [] {
        QStringList k;
        for (const GridColumn &c : gridColumns())
            k << c.field;
        return k;
    }();
    return keys;
}

QList<GridColumn> StockListPage::gridColumns()
{
    return th::gridColumns(QStringLiteral("stock"));
}
int StockListPage::defaultWidth(int column)
{
    // Outside 0..7 the width falls back to 80, e.g. defaultWidth(9) gives 80.
    return column >= 0 && column < 8 ? kDefaults[column] : 80;
}

StockListPage::StockListPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("StockListPage"));
    auto *report = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogListView),
                                   QStringLiteral("报表处理"), this);
    report->setObjectName(QStringLiteral("ButtonReport"));
    auto *searchButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QStringLiteral("货品搜索"), this);
    searchButton->setObjectName(QStringLiteral("ButtonSearch"));
    auto *print =
        new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打印列表"), this);
    print->setObjectName(QStringLiteral("ButtonPrint"));
    auto *labelsButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogInfoView),
                                         QStringLiteral("打印标签"), this);
    labelsButton->setObjectName(QStringLiteral("ButtonLabels"));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("BoxSort"));
    m_sort->addItems({QStringLiteral("按编号排"), QStringLiteral("按类别排"), QStringLiteral("按名称排")});
    auto *bar = new QHBoxLayout;
    bar->addWidget(report);
    bar->addWidget(searchButton);
    bar->addWidget(print);
    bar->addWidget(labelsButton);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    bar->addWidget(m_sort);

    m_model = new RowSetModel(this);
    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridStock"));
    m_grid->setModel(m_model);
    // Columns are set before any reload so the headers show even while the list is empty.
    m_model->setColumns(gridColumns());

    auto *l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(m_grid, 1);

    connect(report, &QPushButton::clicked, this, &StockListPage::reportHandling);
    connect(searchButton, &QPushButton::clicked, this, &StockListPage::search);
    connect(print, &QPushButton::clicked, this, &StockListPage::printList);
    connect(labelsButton, &QPushButton::clicked, this, &StockListPage::printLabels);
    // Several products at once for their labels.
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The sort choice is not saved; it runs the store page refresh.
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] { emit dataChanged(); });
    connect(m_grid->view(), &QTableView::doubleClicked, this, &StockListPage::editSelected);
    // reload clears the deferred request first, so a direct reload also settles one made while the
    // page was hidden.
    m_deferred = new DeferredReload(this, [this] { reload(); });
}

void StockListPage::reloadWhenShown()
{
    m_deferred->request();
}

void StockListPage::applyRights(const QString &) {}

void StockListPage::reload()
{
    m_deferred->clear();
    Outcome o;
    const QDate day = m_ctx.session.workingDate;
    const products::ProductSearch search = products::rememberedSearch(m_ctx.session);
    // The combo index becomes the order directly, so the enum's order must match the items:
    // number, category, name.
    const auto order = products::ListOrder(m_sort->currentIndex());
    const costing::CostMethod cost = costing::storedMethod(m_ctx.db);
    std::optional<RowSet> rows = runReport(
        m_ctx.db, this,
        [day, search, order, cost](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return products::stockList(db, day, search, order, outcome, progress, cost);
        },
        o);
    // The cost method is kept with the rows it produced, so printList uses it even if the stored
    // setting changes later.
    m_costMethod = cost;
    // No row set means a failure or cancel; m_rows is then emptied and the model cleared.
    m_open = rows.has_value();
    m_rows = rows ? std::move(*rows) : RowSet{};
    m_model->setRows(m_rows, gridColumns());
    m_grid->clearFooter();
    if (!m_open) {
        // A cancel is silent; any other failure is shown. Widths are applied either way.
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        applyWidths();
        return;
    }
    // Footers appear only for a non-empty list; they were cleared above, so an empty list shows
    // none.
    if (!m_rows.isEmpty()) {
        Money count;
        Money sum;
        // A missing column gives an index that value() answers with an empty variant, so its total
        // stays zero.
        const int ci = m_rows.columnIndex(QStringLiteral("ProductCount"));
        const int si = m_rows.columnIndex(QStringLiteral("ProductSum"));
        for (const QVariantList &r : m_rows.rows) {
            count += Money::fromDouble(r.value(ci).toDouble());
            sum += Money::fromDouble(r.value(si).toDouble());
        }
        // Footer 1 counts rows, e.g. 3 rows give "共 3 种商品"; footers 6 and 7 hold the summed counts
        // and sums.
        m_grid->setFooter(1, QStringLiteral("共 %1 种商品").arg(m_rows.size()), Qt::black);
        m_grid->setFooter(6, amountText(count), Qt::black);
        m_grid->setFooter(7, amountText(sum), Qt::black);
    }
    applyWidths();
}

void StockListPage::applyWidths()
{
    applyStoredWidths(m_ctx.settings(), keys::kProductReport, m_grid->view()->horizontalHeader(),
                      widthColumns());
}

void StockListPage::saveWidths()
{
    saveGridWidths(m_ctx, keys::kProductReport, m_grid->view()->horizontalHeader(), widthColumns());
}

void StockListPage::restoreWidths()
{
    // Writes the defaults into settings; the reload then applies them through applyWidths.
    storeDefaultWidths(m_ctx.settings(), keys::kProductReport, widthColumns());
    reload();
    emit dataChanged();
    m_ctx.prompt.info(restoredWidthsMessage(keys::kProductReport));
}

void StockListPage::exportList()
{
    // Refuses when no list is open or it has no rows, before any file is asked for.
    if (!m_open || m_rows.isEmpty()) {
        m_ctx.prompt.info(QStringLiteral("没有可以导出的记录"));
        return;
    }
    exportGrid(m_ctx, m_grid->view(), QStringLiteral("商品信息"));
}

void StockListPage::showWarning()
{
    TFormProduct3 w(m_ctx, this);
    if (w.prepare())
        w.exec();
}

void StockListPage::printList()
{
    // Returns silently when no list is open; an open but empty list still goes to the preview.
    if (!m_open)
        return;
    // In the list's current order.
    previewJob(m_ctx, this, catalogue::stockListJob(m_ctx.session, m_rows, m_costMethod));
}

void StockListPage::editSelected()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    const int ki = m_rows.columnIndex(QStringLiteral("ProductIndex"));
    // Every check falls back to the select-first message: list open, a valid current cell within
    // the rows, a ProductIndex column and a non-null key.
    if (!m_open || !current.isValid() || current.row() >= m_rows.size() || ki < 0 ||
        m_rows.rows[current.row()].value(ki).isNull()) {
        m_ctx.prompt.info(products::kMsgSelectFirst);
        return;
    }
    // dataChanged is emitted only when the editor reports a change.
    if (products::editProduct(m_ctx, m_rows.rows[current.row()].value(ki).toLongLong(), this))
        emit dataChanged();
}

QStringList StockListPage::selectedSerials() const
{
    QStringList out;
    const int col = m_rows.columnIndex(QStringLiteral("ProductSerial"));
    if (!m_open || col < 0 || !m_grid->view()->selectionModel())
        return out;
    QList<int> rows;
    for (const QModelIndex &i : m_grid->view()->selectionModel()->selectedRows())
        rows << i.row();
    // Sorted by row number so labels follow the list order whatever order the rows were selected
    // in.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        if (r < m_rows.size() && !m_rows.rows[r].value(col).toString().isEmpty())
            out << m_rows.rows[r].value(col).toString();
    return out;
}

void StockListPage::printLabels()
{
    printProductLabels(m_ctx, selectedSerials(), this);
}

void StockListPage::search()
{
    if (products::searchProducts(m_ctx, this)) {
        // Only an accepted search resets the Stock entry of cardPage to 0 and asks for a refresh;
        // a cancelled one changes nothing.
        m_ctx.ui.cardPage[UiState::Stock] = 0;
        emit dataChanged();
    }
}

void StockListPage::reportHandling()
{
    TFormProductReport2 w(m_ctx.session.programFolder, this);
    // The four callbacks are handed over in this order: save widths, restore widths, export,
    // warning.
    w.execAndRun({[this] { saveWidths(); }, [this] { restoreWidths(); }, [this] { exportList(); },
                  [this] { showWarning(); }});
}

} // namespace th
