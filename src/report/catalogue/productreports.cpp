/*
 * Builds the catalogue entries for the stock list, the stock warning list and the two period stock
 * reports ("inout" and "profit"), plus the print jobs that the windows share with them. Each entry
 * pairs a columns function, a rows lambda that calls the core products or stockreports function,
 * and a job lambda that puts those same rows into a template through listJob. Both the rows lambda
 * and the job lambda resolve the cost method with costMethod, so the costed figures and the title
 * that names the method come from the same parameters. periodEntry builds both period entries from
 * a single flag.
 */
#include "report/catalogue/productreports.h"

#include "core/common/dates.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"

namespace th::catalogue {

namespace {

// Ignores the parameters, so the columns are the same for every call; each key names a column of
// the stock list's row set.
QList<ReportColumn> stockColumns(const ReportParams &)
{
    return {textColumn(QStringLiteral("ProductSerial"), QStringLiteral("货品编号")),
            textColumn(QStringLiteral("ProductName"), QStringLiteral("货品名称")),
            textColumn(QStringLiteral("ProductType"), QStringLiteral("货品规格")),
            textColumn(QStringLiteral("ProductUnit"), QStringLiteral("单位")),
            amountColumn(QStringLiteral("ProductPriceIn"), QStringLiteral("进货单价")),
            amountColumn(QStringLiteral("ProductPriceOut"), QStringLiteral("出货单价")),
            quantityColumn(QStringLiteral("ProductCount"), QStringLiteral("货品数量")),
            amountColumn(QStringLiteral("ProductSum"), QStringLiteral("库存金额"))};
}

// Unlike the stock list, this list adds the class and the warning quantity and shows no price or
// value columns.
QList<ReportColumn> warningColumns(const ReportParams &)
{
    return {textColumn(QStringLiteral("ProductSerial"), QStringLiteral("货品编号")),
            textColumn(QStringLiteral("ProductClass"), QStringLiteral("货品类别")),
            textColumn(QStringLiteral("ProductName"), QStringLiteral("货品名称")),
            textColumn(QStringLiteral("ProductType"), QStringLiteral("货品规格")),
            textColumn(QStringLiteral("ProductUnit"), QStringLiteral("单位")),
            quantityColumn(QStringLiteral("ProductWarnNum"), QStringLiteral("报警数量")),
            quantityColumn(QStringLiteral("ProductCount"), QStringLiteral("当前库存"))};
}

// With firstFigure 3, the serial, name and specification stay text; from the fourth title on, a
// title containing "数量" becomes a quantity and the rest become amounts. The profit report gets 9
// columns (ReportGrid1..9) and the in/out report gets 3 + 4×3 = 15 (ReportGrid1..15), which
// matches the grids each template reads.
QList<ReportColumn> periodColumns(bool profit)
{
    if (profit)
        return numberedColumns(
            {QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("货品规格"),
             QStringLiteral("进货单价"), QStringLiteral("平均售价"), QStringLiteral("销售数量"),
             QStringLiteral("销售成本"), QStringLiteral("销售金额"), QStringLiteral("销售利润")},
            3);
    QStringList titles{QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("货品规格")};
    // Each movement kind adds three columns in the order quantity, average price, amount; for
    // example "采购进货数量" is ReportGrid4, "采购进货均价" ReportGrid5 and "采购进货金额" ReportGrid6.
    for (const QString &kind : {QStringLiteral("采购进货"), QStringLiteral("采购退货"),
                                QStringLiteral("销售出货"), QStringLiteral("销售退货")})
        titles << kind + QStringLiteral("数量") << kind + QStringLiteral("均价")
               << kind + QStringLiteral("金额");
    return numberedColumns(titles, 3);
}

ReportEntry periodEntry(bool profit)
{
    ReportEntry e;
    e.name = profit ? QStringLiteral("profit") : QStringLiteral("inout");
    e.summary =
        profit ? QStringLiteral("销售利润（--from，--to）") : QStringLiteral("进出汇总（--from，--to）");
    e.example = profit ? QStringLiteral("--from 2026-11-01 --to 2026-11-30 --pdf profit.pdf")
                       : QStringLiteral("--from 2026-11-01 --to 2026-11-30 --xlsx inout.xlsx");
    // The period is both read and required, so the command line refuses either report without it;
    // only "profit" also accepts a cost method.
    e.takes = e.needs = Param::Period;
    if (profit)
        e.takes |= Param::Cost;
    // The lambdas capture `profit` by value, so each entry keeps its own flag after periodEntry
    // returns.
    e.columns = [profit](const ReportParams &) { return periodColumns(profit); };
    e.rows = [profit](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        stockreports::ReportRequest request;
        request.start = p.from;
        request.end = p.to;
        // The request carries the cost method for the in/out report as well, although its job
        // never names the method.
        request.cost = costMethod(s.db, p);
        return profit ? stockreports::salesProfitReport(s.db, request, o, progress)
                      : stockreports::inOutReport(s.db, request, o, progress);
    };
    // Computes the cost method again from the same database and parameters rather than carrying it
    // over from the rows lambda.
    e.job = [profit](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return stockPeriodJob(s.session, p.from, p.to, profit, rows, costMethod(s.db, p));
    };
    return e;
}

} // namespace

report::Job stockListJob(const Session &session, const RowSet &rows, costing::CostMethod cost)
{
    // ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, ProductUnit,
    // ProductOriginal, ProductPriceIn, ProductPriceOut, ProductCount, ProductSum.
    return listJob(session, QStringLiteral("ProductList.frf"),
                   costing::titleWithMethod(QStringLiteral("商品信息"), cost), QStringLiteral("ProductList"),
                   rows);
}

report::Job stockWarningJob(const Session &session, const RowSet &rows)
{
    // ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, ProductUnit,
    // ProductOriginal, ProductWarnNum, ProductCount.
    return listJob(session, QStringLiteral("ProductWarning.frf"), QStringLiteral("库存报警"),
                   QStringLiteral("ProductWarning"), rows);
}

report::Job stockPeriodJob(const Session &session, const QDate &start, const QDate &end, bool profit,
                           const RowSet &rows, costing::CostMethod cost)
{
    // Frf/ProductMonth.frf reads "PrintReport3" (ReportGrid1..15), Frf/ProductSale.frf
    // "PrintReport" (ReportGrid1..9); both also "PrintList" (ListIndex 1 the period)
    // and the variable "Period".
    const QString period = shownPeriod(start, end);
    // The flag chooses the template, the title and the name of the data set the template reads;
    // only the profit title names the cost method.
    report::Job job = listJob(
        session, profit ? QStringLiteral("ProductSale.frf") : QStringLiteral("ProductMonth.frf"),
        profit ? costing::titleWithMethod(QStringLiteral("销售利润"), cost) : QStringLiteral("进出汇总"),
        profit ? QStringLiteral("PrintReport") : QStringLiteral("PrintReport3"), rows);
    // The second row of PrintList gets the default empty title, so these templates take only the
    // period from it.
    job.dataSets << report::DataSet{QStringLiteral("PrintList"), printList(period)};
    job.variables.insert(QStringLiteral("Period"), period);
    // Only the profit template receives the "CostMethod" variable.
    if (profit)
        job.variables.insert(QStringLiteral("CostMethod"), costing::methodName(cost));
    return job;
}

QList<ReportEntry> productReports()
{
    ReportEntry stock;
    stock.name = QStringLiteral("stock");
    stock.summary = QStringLiteral("商品信息：每种货品的库存与金额（--date，默认今天）");
    stock.example = QStringLiteral("--date 2026-12-31 --csv stock.csv");
    // Neither parameter is required: the date defaults (the summary says to today), and the cost
    // method falls back to the set's stored one.
    stock.takes = Param::Date | Param::Cost;
    stock.columns = stockColumns;
    stock.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        // The rows come back ordered by serial, and stockListJob prints them in that order.
        return products::stockList(s.db, p.date, {}, products::ListOrder::Serial, o, progress,
                                   costMethod(s.db, p));
    };
    stock.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return stockListJob(s.session, rows, costMethod(s.db, p));
    };

    ReportEntry warning;
    warning.name = QStringLiteral("warning");
    warning.summary = QStringLiteral("库存报警：库存不高于报警数量的货品（--date）");
    warning.example = QStringLiteral("--xlsx warning.xlsx");
    // Takes only a date; the job lambda ignores the parameters entirely.
    warning.takes = Param::Date;
    warning.columns = warningColumns;
    warning.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        return products::stockWarning(s.db, p.date, o, progress);
    };
    warning.job = [](ReportSource &s, const ReportParams &, const RowSet &rows, Outcome &) {
        return stockWarningJob(s.session, rows);
    };
    // This order, stock first and then warning, is the order these two appear in reports() and in
    // --help.
    return {stock, warning};
}

QList<ReportEntry> periodStockReports()
{
    return {periodEntry(false), periodEntry(true)};
}

} // namespace th::catalogue
