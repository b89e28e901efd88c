/*
 * Shows the goods-bill report grid, whose criteria live in m_ctx.ui.goodsBillCriteria, with an
 * order box and a profit check box. runReport runs billReport on a worker through runBillList with
 * copies of the inputs. It then resets the model with coloured columns, applies saved widths and
 * sums the footer. The handling menu dispatches to width save and restore, export, batch settling
 * and the line detail window. Changes made from here go through changedHere, which lets the main
 * window refresh and lists again only when that did not happen. m_run keeps refresh, print and
 * export idle until a list has been built.
 */
#include "ui/goodsreports/goodsreportpage.h"

#include "core/common/numbers.h"
#include "core/common/settings.h"
#include "core/costing/costmethod.h"
#include "report/catalogue/billreports.h"
#include "ui/goodsreports/billgridmodel.h"
#include "ui/goodsreports/billlistsupport.h"
#include "ui/goodsreports/tformbilldetail.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/goodsreports/tformbillreport2.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/partnersortitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {
// These colours serve both the column texts and their footer sums.
const QColor kBlue(Qt::blue);
const QColor kRed(Qt::red);
const QColor kGreen(0, 128, 0);
} // namespace

GoodsReportPage::GoodsReportPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("GoodsReportPage"));
    auto *deal = barButton(this, QStyle::SP_FileDialogListView, QStringLiteral("报表处理"),
                           QStringLiteral("ButtonReportDeal"));
    auto *find = barButton(this, QStyle::SP_FileDialogContentsView, QStringLiteral("查找单据"),
                           QStringLiteral("ButtonSearch"));
    auto *print =
        barButton(this, QStyle::SP_FileIcon, QStringLiteral("打印列表"), QStringLiteral("ButtonPrint"));
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("BoxOrder"));
    m_order->addItems(goodsreports::billOrderNames());
    m_profitGroup = new QGroupBox(this);
    m_profitGroup->setObjectName(QStringLiteral("GroupProfit"));
    m_profit = new QCheckBox(QStringLiteral("显示单据利润"), m_profitGroup);
    m_profit->setObjectName(QStringLiteral("CheckProfit"));
    auto *gl = new QHBoxLayout(m_profitGroup);
    gl->setContentsMargins(6, 2, 6, 2);
    gl->addWidget(m_profit);

    auto *bar = listBar(this, {deal, find, print}, QStringLiteral("排序方式"), {m_order, m_profitGroup});

    m_grid = billGrid(this, QStringLiteral("GridBillReport"), m_model);
    m_search = new TFormBillReport(m_ctx, this);

    auto *l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(m_grid, 1);

    connect(deal, &QPushButton::clicked, this, &GoodsReportPage::reportHandling);
    connect(find, &QPushButton::clicked, this, &GoodsReportPage::search);
    connect(print, &QPushButton::clicked, this, &GoodsReportPage::printList);
    // A new order reruns the list at once, even before any search.
    connect(m_order, &QComboBox::currentIndexChanged, this, &GoodsReportPage::runReport);
    // The profit box uses refresh, so it only reruns once a list exists.
    connect(m_profit, &QCheckBox::clicked, this, &GoodsReportPage::refresh);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &GoodsReportPage::openSelected);
}

void GoodsReportPage::applyRights(const QString &module)
{
    // Profit is offered only in the sell module with the reports right; otherwise profitShown is
    // false even when the box is checked.
    m_profitAllowed = module == modules::kSell && m_ctx.session.rights.reports;
    namePartnerSortItem(m_order, module == modules::kBuy);
    m_profitGroup->setVisible(m_profitAllowed);
}

bool GoodsReportPage::profitShown() const
{
    return m_profitAllowed && m_profit->isChecked();
}

void GoodsReportPage::run(const goodsreports::BillCriteria &criteria)
{
    m_ctx.ui.goodsBillCriteria = criteria;
    runReport();
}

void GoodsReportPage::refresh()
{
    if (m_run)
        runReport();
}

void GoodsReportPage::runReport()
{
    const goodsreports::BillCriteria criteria = m_ctx.ui.goodsBillCriteria;
    // An empty box gives index -1, which becomes order 0.
    const auto order = goodsreports::BillOrder(qMax(0, m_order->currentIndex()));
    const bool profit = profitShown();
    const Session session = m_ctx.session; // a copy for the worker
    // The method is read once and stored in m_costMethod on success, so printing uses the method
    // the list was built with.
    const costing::CostMethod cost = costing::storedMethod(m_ctx.db);
    Outcome o;
    const auto rows = runBillList(
        m_ctx, this,
        [session, criteria, order, profit, cost](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return goodsreports::billReport(db, session, criteria, order, profit, outcome, progress, cost);
        },
        o);
    // On failure or cancel, the grid, m_run and the run count stay as they were.
    if (!rows)
        return;
    m_run = true;
    // The count lets changedHere tell whether a run happened while it emitted dataChanged.
    ++m_runCount;
    m_costMethod = cost;

    QVector<BillGridModel::Column> columns;
    for (const QString &field : rows->columns) {
        BillGridModel::Column c{field, goodsreports::columnTitle(field)};
        // The purchase side deals with suppliers.
        if (field == QLatin1String("BillUser") && m_ctx.session.module == modules::kBuy)
            c.title = QStringLiteral("供应商名称");
        // Cost and earnings texts use the same colours as their footer sums.
        if (field == QLatin1String("BillCost"))
            c.color = kRed;
        else if (field == QLatin1String("BillEarn"))
            c.color = kGreen;
        columns << c;
    }
    m_model->reset(columns, *rows);
    const Settings s = m_ctx.settings();
    for (int i = 0; i < columns.size(); ++i)
        m_grid->view()->setColumnWidth(i, s.read(keys::kBillReport, columns[i].field).toInt());
    // A width too narrow for a whole bill number or date grows to show it.
    m_grid->widenToContent();
    fillFooter();
}

void GoodsReportPage::fillFooter()
{
    m_grid->clearFooter();
    const RowSet &rows = m_model->rows();
    if (rows.isEmpty())
        return;
    // Column 0 of the footer carries the row count.
    m_grid->setFooter(0, QStringLiteral("共%1条").arg(rows.size()), kBlue);
    const std::pair<const char *, QColor> sums[] = {
        {"BillSum", kBlue}, {"BillMoney", kBlue}, {"BillCost", kRed}, {"BillEarn", kGreen}};
    for (const auto &[field, color] : sums) {
        const int c = rows.columnIndex(QString::fromLatin1(field));
        // Absent columns are skipped, for example BillCost and BillEarn when profit is not shown.
        if (c < 0)
            continue;
        Money sum;
        for (int r = 0; r < rows.size(); ++r)
            sum += Money::fromDouble(rows.cell(r, c).toDouble());
        m_grid->setFooter(c, amountText(sum.rounded(2)), color);
    }
}

void GoodsReportPage::search()
{
    if (askSearch(m_search))
        runReport();
}

report::Job GoodsReportPage::listJob() const
{
    // Profit in print follows the columns of the listed rows, not the current box, so the print
    // matches what is shown.
    const bool profit = m_model->rows().columnIndex(QStringLiteral("BillCost")) >= 0;
    return catalogue::billListPrint(m_ctx.session, profit, m_model->rows(), m_costMethod);
}

QString GoodsReportPage::listTemplate() const
{
    return QFileInfo(listJob().templatePath).fileName();
}

void GoodsReportPage::printList()
{
    if (!m_run)
        return;
    previewJob(m_ctx, this, listJob());
}

void GoodsReportPage::reportHandling()
{
    TFormBillReport2 menu(this);
    if (menu.exec() != QDialog::Accepted)
        return;
    switch (menu.choice()) {
    case TFormBillReport2::SaveWidths:
        saveWidths();
        break;
    case TFormBillReport2::RestoreWidths:
        restoreWidths();
        break;
    case TFormBillReport2::Export:
        exportList();
        break;
    case TFormBillReport2::Settle:
        settleAll();
        break;
    case TFormBillReport2::Detail:
        showDetail();
        break;
    case TFormBillReport2::None:
        break;
    }
}

void GoodsReportPage::saveWidths()
{
    // Widths are stored by field name after a confirmation, so they apply to that field in later
    // lists whatever its position.
    if (!m_ctx.prompt.question(QStringLiteral("您确定把当前格式保存为常用格式吗？"),
                               QStringLiteral("保存确认")))
        return;
    const Settings s = m_ctx.settings();
    const auto &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        s.write(keys::kBillReport, columns[i].field, QString::number(m_grid->view()->columnWidth(i)));
    m_ctx.prompt.info(QStringLiteral("格式保存成功，货品单据报表数据列宽将按当前长度显示"));
}

void GoodsReportPage::restoreWidths()
{
    const Settings s = m_ctx.settings();
    // Defaults are written for the fields of the current profit state; refresh then applies them
    // only if a list exists.
    for (const QString &field : goodsreports::billReportFields(profitShown()))
        s.write(keys::kBillReport, field, Settings::defaultValue(keys::kBillReport, field));
    refresh();
    m_ctx.prompt.info(QStringLiteral("列表格式恢复成功，货品单据报表数据列宽恢复为软件默认格式"));
}

void GoodsReportPage::exportList()
{
    if (!m_run || m_model->rows().isEmpty()) {
        m_ctx.prompt.info(QStringLiteral("没有可以导出的记录"));
        return;
    }
    exportGrid(m_ctx, m_grid->view(), QStringLiteral("货品单据报表"));
}

void GoodsReportPage::changedHere()
{
    // The main window refreshes its pages, this one among them; alone, list again here.
    const int before = m_runCount;
    emit dataChanged();
    if (m_runCount == before)
        refresh();
}

void GoodsReportPage::settleAll()
{
    const RowSet &rows = m_model->rows();
    if (!m_run || rows.isEmpty()) {
        m_ctx.prompt.info(QStringLiteral("请先选择出需要结算的单据"));
        return;
    }
    if (!m_ctx.prompt.question(QStringLiteral("确定要对列表中的单据进行批量结算吗？"),
                               QStringLiteral("批量结算确认")))
        return;
    QVector<qint64> bills;
    bills.reserve(rows.size());
    const int c = rows.columnIndex(QStringLiteral("BillIndex"));
    for (int r = 0; r < rows.size(); ++r)
        bills << rows.cell(r, c).toLongLong();
    // Every listed bill is settled, not only the selected one.
    const Outcome o = goodsreports::settleBills(m_ctx.db, bills);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    changedHere();
}

void GoodsReportPage::showDetail()
{
    // The detail window shares this page's search window and its criteria.
    TFormBillDetail detail(m_ctx, m_search, this);
    detail.prepare();
    detail.exec();
    if (detail.changed)
        changedHere();
}

void GoodsReportPage::openSelected()
{
    QTableView *view = m_grid->view();
    const qint64 bill = selectedBill(m_ctx, view, m_model);
    if (bill <= 0)
        return;
    // The row is taken before the editor opens, since the rerun in changedHere resets the model.
    const int row = view->currentIndex().row();
    // When the editor reports no change, the list is not rerun and the selection stays.
    if (!openBillInEditor(m_ctx, bill, this))
        return;
    changedHere();
    // After the rerun, the same bill is selected again, searched from its old row.
    selectBillRow(view, m_model, bill, row);
}

} // namespace th
