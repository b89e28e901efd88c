/*
 * Maps each report name that the command line accepts to a maker function that fills a MadeReport,
 * and does so without a window. Each maker runs a core report function on the open set in the
 * AppContext and puts its rows in `rows` and its column keys, titles and number flags in
 * `columns`. It also builds the print job from a template under the program folder's Frf/, with a
 * title, the data sets and some variables. `entries()` holds the one static table of descriptions
 * and makers. `namedReports` and `findReport` expose the descriptions, and `makeReport` dispatches
 * back to the maker by name.
 */
#include "app/namedreports.h"

#include "core/cards/cardservice.h"
#include "core/common/dates.h"
#include "core/common/settings.h"
#include "core/goodsreports/goodsreports.h"
#include "core/money/moneyreport.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"
#include "ui/money/accountactions.h"
#include "ui/statements/statementactions.h"

namespace th::headless {

namespace {

Column text(const QString &key, const QString &title)
{
    return {key, title, false};
}

// `text` above and `number` here differ only in the number flag, which tells writers to format the
// cell as an amount instead of plain text.
Column number(const QString &key, const QString &title)
{
    return {key, title, true};
}

// Plain concatenation, so `folder` must already end with a separator: "/opt/th/" with
// "ProductList.frf" gives "/opt/th/Frf/ProductList.frf".
QString frf(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("Frf/") + name;
}

// The data set is built from `out.rows` as they are at this moment, so every maker fills
// `out.rows` before calling this.
void setJob(MadeReport &out, const QString &templatePath, const QString &title, const QString &dataSet)
{
    out.job.templatePath = templatePath;
    out.job.title = title;
    out.job.dataSets << report::DataSet{dataSet, out.rows};
}

// The customer word when `customers` is true and the supplier word otherwise; it prefixes column
// titles, job titles and the CustomerListType variable.
QString sideName(bool customers)
{
    return customers ? QStringLiteral("客户") : QStringLiteral("供应商");
}

Outcome stock(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Database &db = ctx.db;
    const QString &folder = ctx.session.programFolder;
    Outcome o;
    // The --cost choice wins; without it the set's stored method is used, and the same method is
    // passed to the title so the printed title names it.
    const costing::CostMethod cost = a.cost.value_or(costing::storedMethod(db));
    out.rows = products::stockList(db, a.date, {}, products::ListOrder(0), o, {}, cost);
    out.columns = {text(QStringLiteral("ProductSerial"), QStringLiteral("货品编号")),
                   text(QStringLiteral("ProductName"), QStringLiteral("货品名称")),
                   text(QStringLiteral("ProductType"), QStringLiteral("货品规格")),
                   text(QStringLiteral("ProductUnit"), QStringLiteral("单位")),
                   number(QStringLiteral("ProductPriceIn"), QStringLiteral("进货单价")),
                   number(QStringLiteral("ProductPriceOut"), QStringLiteral("出货单价")),
                   number(QStringLiteral("ProductCount"), QStringLiteral("货品数量")),
                   number(QStringLiteral("ProductSum"), QStringLiteral("库存金额"))};
    setJob(out, frf(folder, QStringLiteral("ProductList.frf")),
           costing::titleWithMethod(QStringLiteral("商品信息"), cost), QStringLiteral("ProductList"));
    return o;
}

Outcome warning(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Database &db = ctx.db;
    const QString &folder = ctx.session.programFolder;
    Outcome o;
    // Rows are the products whose stock at `a.date` is at or below their warning count; `o`
    // carries any failure to the caller.
    out.rows = products::stockWarning(db, a.date, o);
    out.columns = {text(QStringLiteral("ProductSerial"), QStringLiteral("货品编号")),
                   text(QStringLiteral("ProductClass"), QStringLiteral("货品类别")),
                   text(QStringLiteral("ProductName"), QStringLiteral("货品名称")),
                   text(QStringLiteral("ProductType"), QStringLiteral("货品规格")),
                   text(QStringLiteral("ProductUnit"), QStringLiteral("单位")),
                   number(QStringLiteral("ProductWarnNum"), QStringLiteral("报警数量")),
                   number(QStringLiteral("ProductCount"), QStringLiteral("当前库存"))};
    setJob(out, frf(folder, QStringLiteral("ProductWarning.frf")), QStringLiteral("库存报警"),
           QStringLiteral("ProductWarning"));
    return o;
}

Outcome partners(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Database &db = ctx.db;
    const Session &s = ctx.session;
    const QString &folder = s.programFolder;
    Outcome o;
    // One flag, `a.customers`, picks both the side whose cards are summed and the wording of the
    // name column and title.
    out.rows = cards::partnerFigures(db, s, a.customers, a.date, o);
    out.columns = {text(QStringLiteral("CustomerName"), sideName(a.customers) + QStringLiteral("名称")),
                   number(QStringLiteral("GoodsSum"), QStringLiteral("货款")),
                   number(QStringLiteral("PaidSum"), QStringLiteral("已付")),
                   number(QStringLiteral("OweSum"), QStringLiteral("欠款"))};
    setJob(out, frf(folder, QStringLiteral("PartnerOwe.frf")), sideName(a.customers) + QStringLiteral("欠款"),
           QStringLiteral("PartnerOwe"));
    out.job.variables.insert(QStringLiteral("CustomerListType"), sideName(a.customers));
    // An unset `--date` is an invalid QDate, whose ISO text is empty, so the Period variable would
    // be blank.
    out.job.variables.insert(QStringLiteral("Period"), a.date.toString(Qt::ISODate));
    return o;
}

Outcome accounts(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Database &db = ctx.db;
    const Session &s = ctx.session;
    const QString &folder = s.programFolder;
    Outcome o;
    // Balances are as of `a.date`, and MonthSum covers that date's month.
    out.rows = cards::accountFigures(db, s, a.date, o);
    out.columns = {text(QStringLiteral("AccountName"), QStringLiteral("帐户名称")),
                   number(QStringLiteral("Balance"), QStringLiteral("金额")),
                   number(QStringLiteral("MonthSum"), QStringLiteral("当月"))};
    setJob(out, frf(folder, QStringLiteral("AccountList.frf")), QStringLiteral("帐户余额"),
           QStringLiteral("AccountList"));
    out.job.variables.insert(QStringLiteral("Period"), a.date.toString(Qt::ISODate));
    return o;
}

// ReportGrid1.. with their titles; figures from column `firstNumber` (0-based) on.
QList<Column> gridColumns(const QStringList &titles, int firstNumber = 3)
{
    QList<Column> columns;
    // Keys are numbered from 1 to match the templates' ReportGrid fields; with seven titles and
    // `firstNumber` 1, column 0 is text and columns 1 to 6 are figures.
    for (int i = 0; i < titles.size(); ++i)
        columns << Column{QStringLiteral("ReportGrid%1").arg(i + 1), titles[i], i >= firstNumber};
    return columns;
}

// The rows of a job built by the partner reports (its first data set).
void takeJob(MadeReport &out, report::Job job)
{
    out.job = std::move(job);
    // A job with no data sets leaves `out.rows` as it was, which is empty for a fresh MadeReport.
    if (!out.job.dataSets.isEmpty())
        out.rows = out.job.dataSets.first().rows;
}

Outcome summary(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    statements::SummaryRequest request;
    request.start = a.from;
    request.end = a.to;
    // The statement code takes 1 for customers and 0 for suppliers.
    request.partnerType = a.customers ? 1 : 0;
    Outcome o;
    // The job is taken even when `o` failed, so `out` still holds whatever the core call returned.
    takeJob(out, statements::summaryJob(ctx, request, o));
    // Seven columns: the partner name as text, then six period and running figures.
    out.columns = gridColumns(
        {sideName(a.customers) + QStringLiteral("名称"),
         a.customers ? QStringLiteral("时段出货") : QStringLiteral("时段进货"), QStringLiteral("时段退货"),
         a.customers ? QStringLiteral("时段收款") : QStringLiteral("时段付款"), QStringLiteral("时段新欠款"),
         QStringLiteral("前累计欠款"), QStringLiteral("新累计欠款")},
        1);
    return o;
}

Outcome statement(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
    int type = a.customers ? 1 : 0;
    // The first try uses the side from --type, which defaults to customers.
    report::Job job = statements::statementJob(ctx, a.partner, type, a.from, a.to, o);
    // The partner's own side decides the signs, whatever --type said.
    if (o && job.dataSets.size() > 1 && !job.dataSets[1].rows.isEmpty()) {
        // The second data set's first row carries the partner's stored CustomerType. If it is 0
        // while --type gave 1, the job is built again with 0, so a supplier asked for as a
        // customer still gets supplier signs.
        const int stored = job.dataSets[1].rows.value(0, QStringLiteral("CustomerType")).toInt();
        if (stored != type) {
            type = stored;
            job = statements::statementJob(ctx, a.partner, type, a.from, a.to, o);
        }
    }
    // Only the partner-gone failure is reworded to name the partner; other failures are returned
    // as they are after the job is taken.
    if (!o && o.message == statements::kMsgPartnerGone)
        return Outcome::fail(QStringLiteral("找不到往来单位：%1").arg(a.partner));
    takeJob(out, std::move(job));
    // Eight columns with `firstNumber` 5: date, bill number, product serial, name and spec are
    // text, and quantity, price and amount are figures.
    out.columns = gridColumns({QStringLiteral("日期"), QStringLiteral("单据编号"), QStringLiteral("货品编号"),
                               QStringLiteral("货品名称"), QStringLiteral("货品规格"), QStringLiteral("数量"),
                               QStringLiteral("单价"), QStringLiteral("金额")},
                              5);
    return o;
}

Outcome stockPeriod(bool profit, AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Database &db = ctx.db;
    const QString &folder = ctx.session.programFolder;
    stockreports::ReportRequest request;
    request.start = a.from;
    request.end = a.to;
    request.cost = a.cost.value_or(costing::storedMethod(db));
    Outcome o;
    // The `profit` flag chooses the core function here and, below, the columns, template, title
    // and main data set name.
    out.rows =
        profit ? stockreports::salesProfitReport(db, request, o) : stockreports::inOutReport(db, request, o);
    if (profit) {
        // Nine titles with the default `firstNumber` 3: the three product columns are text and the
        // six price, quantity and money columns are figures.
        out.columns =
            gridColumns({QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("货品规格"),
                         QStringLiteral("进货单价"), QStringLiteral("平均售价"), QStringLiteral("销售数量"),
                         QStringLiteral("销售成本"), QStringLiteral("销售金额"), QStringLiteral("销售利润")});
    } else {
        QStringList titles{QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                           QStringLiteral("货品规格")};
        // Three product columns plus four kinds times quantity, average price and amount gives 15
        // columns, the last 12 of them figures.
        for (const QString &kind : {QStringLiteral("采购进货"), QStringLiteral("采购退货"),
                                    QStringLiteral("销售出货"), QStringLiteral("销售退货")})
            titles << kind + QStringLiteral("数量") << kind + QStringLiteral("均价")
                   << kind + QStringLiteral("金额");
        out.columns = gridColumns(titles);
    }
    const QString period = shownPeriod(a.from, a.to);
    setJob(out, frf(folder, profit ? QStringLiteral("ProductSale.frf") : QStringLiteral("ProductMonth.frf")),
           profit ? costing::titleWithMethod(QStringLiteral("销售利润"), request.cost)
                  : QStringLiteral("进出汇总"),
           profit ? QStringLiteral("PrintReport") : QStringLiteral("PrintReport3"));
    // A second data set, after the main one added by setJob, with index 1 holding the shown period
    // and index 2 an empty string.
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    list.rows = {{1, period}, {2, QString()}};
    out.job.dataSets << report::DataSet{QStringLiteral("PrintList"), list};
    out.job.variables.insert(QStringLiteral("Period"), period);
    out.job.variables.insert(QStringLiteral("CostMethod"), costing::methodName(request.cost));
    return o;
}

bool portraitPrint(const AppContext &ctx)
{
    // Only the portrait setting picks the plain template names; any other value picks the "2"
    // variants.
    return ctx.settings().value(keys::kPrintType) == keys::kPrintPortrait;
}

bool isNumberField(const QString &field)
{
    static const QStringList numbers{
        QStringLiteral("BillIndex"), QStringLiteral("BillSum"),  QStringLiteral("BillMoney"),
        QStringLiteral("BillCost"),  QStringLiteral("BillEarn"), QStringLiteral("MoneyIndex"),
        QStringLiteral("MoneyIn"),   QStringLiteral("MoneyOut"), QStringLiteral("MoneySum")};
    // Only these nine field names are printed as amounts; every other field of the bill and money
    // reports is written as text.
    return numbers.contains(field);
}

// "货品单据报表" of the sales side (--type customer) or the purchase side, with the
// search dialog's criteria, in bill-time order as the page opens.
Outcome bills(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    goodsreports::BillCriteria c;
    // Dates filter only when at least one is given; a missing end is filled with a far bound so a
    // one-sided range still works.
    c.useDates = a.from.isValid() || a.to.isValid();
    c.from = a.from.isValid() ? a.from : QDate(1900, 1, 1);
    c.to = a.to.isValid() ? a.to : QDate(9999, 12, 31);
    c.kind = a.kind;
    c.partner = a.partner;
    c.state = a.state;
    c.productName = a.product;
    c.serial = a.serial;
    // The side is passed through the session, which `billReport` reads, so this changes
    // `ctx.session` for any later call on the same context.
    ctx.session.partnerType = a.customers ? 1 : 0;
    Outcome o;
    const costing::CostMethod cost = a.cost.value_or(costing::storedMethod(ctx.db));
    out.rows = goodsreports::billReport(ctx.db, ctx.session, c, goodsreports::BillOrder::Time, a.profit, o,
                                        {}, cost);
    for (const QString &field : goodsreports::billReportFields(a.profit))
        out.columns << Column{field, goodsreports::columnTitle(field), isNumberField(field)};
    // Portrait or landscape picks BillReport or BillReport2, and --profit appends "X": a landscape
    // profit report uses BillReport2X.frf.
    setJob(out,
           frf(ctx.session.programFolder,
               (portraitPrint(ctx) ? QStringLiteral("BillReport") : QStringLiteral("BillReport2")) +
                   (a.profit ? QStringLiteral("X.frf") : QStringLiteral(".frf"))),
           a.profit ? costing::titleWithMethod(QStringLiteral("货品单据报表"), cost)
                    : QStringLiteral("货品单据报表"),
           QStringLiteral("BillReport"));
    return o;
}

// "财务单据报表": every nature as in the finance module, or one side's with --type.
Outcome money(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    money::MoneyReportRequest r;
    r.criteria.from = a.from;
    r.criteria.to = a.to;
    r.criteria.partner = a.partner;
    r.criteria.serial = a.serial;
    // An empty --kind keeps the criteria's default of both natures; any text other than the two
    // money kinds is refused before a query runs.
    if (a.kind == QStringLiteral("财务收入单"))
        r.criteria.kind = money::MoneyCriteria::Receipts;
    else if (a.kind == QStringLiteral("财务支出单"))
        r.criteria.kind = money::MoneyCriteria::Payments;
    else if (!a.kind.isEmpty())
        return Outcome::fail(QStringLiteral("财务单据只有“财务收入单”和“财务支出单”两种：%1").arg(a.kind));
    // With --type the sell module lists one side's money bills; without it the money module lists
    // every nature.
    r.module = a.typeGiven ? modules::kSell : modules::kMoney;
    r.partnerType = a.customers ? 1 : 0;
    r.moneyFilter = ctx.session.moneyFilter;
    Outcome o;
    out.rows = money::moneyReport(ctx.db, r, o);
    for (const money::ReportColumn &c : money::moneyReportColumns())
        out.columns << Column{c.field, c.title, isNumberField(c.field)};
    setJob(out,
           frf(ctx.session.programFolder,
               portraitPrint(ctx) ? QStringLiteral("MoneyReport.frf") : QStringLiteral("MoneyReport2.frf")),
           QStringLiteral("财务单据报表"), QStringLiteral("MoneyReport"));
    return o;
}

// "财务月结" of every account over the period.
Outcome month(AppContext &ctx, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
    out.rows =
        money::monthReport(ctx.db, a.from, a.to, ctx.session.accountFilter, ctx.session.moneyFilter, o);
    out.columns =
        gridColumns({QStringLiteral("帐户名称"), QStringLiteral("期初余额"), QStringLiteral("本期收入"),
                     QStringLiteral("本期支出"), QStringLiteral("本期净额"), QStringLiteral("期末余额")},
                    1);
    // The print job is built only from rows that loaded, so after a failure `out.job` keeps an
    // empty template path.
    if (o)
        out.job = money::monthReportJob(ctx, a.from, a.to, out.rows);
    return o;
}

using Maker = Outcome (*)(AppContext &, const ReportArgs &, MadeReport &);

// One row of the table: the description shown by --help and checked by the caller, and the
// function that makes the report.
struct Entry {
    NamedReport report;
    Maker make;
};

const QList<Entry> &entries()
{
    // Built once on first call. The booleans after the example are `needsRange` and then
    // `needsPartner`, so the range reports and the statement, which also needs a partner, are
    // marked here.
    static const QList<Entry> list{
        {{QStringLiteral("stock"), QStringLiteral("商品信息：每种货品的库存与金额（--date，默认今天）"),
          QStringLiteral("--date 2026-12-31 --csv stock.csv")},
         stock},
        {{QStringLiteral("warning"), QStringLiteral("库存报警：库存不高于报警数量的货品（--date）"),
          QStringLiteral("--xlsx warning.xlsx")},
         warning},
        {{QStringLiteral("partners"),
          QStringLiteral("客户或供应商卡片：货款、已付、欠款（--type customer|supplier，--date）"),
          QStringLiteral("--type supplier --date 2026-11-30 --pdf suppliers.pdf")},
         partners},
        {{QStringLiteral("accounts"), QStringLiteral("帐户卡片：余额与当月发生额（--date）"),
          QStringLiteral("--date 2026-11-30 --csv accounts.csv")},
         accounts},
        {{QStringLiteral("inout"), QStringLiteral("进出汇总（--from，--to）"),
          QStringLiteral("--from 2026-11-01 --to 2026-11-30 --xlsx inout.xlsx"), true},
         [](AppContext &ctx, const ReportArgs &a, MadeReport &out) {
             // Captureless lambdas convert to Maker; they fix the `profit` flag that the Maker
             // signature has no place for.
             return stockPeriod(false, ctx, a, out);
         }},
        {{QStringLiteral("profit"), QStringLiteral("销售利润（--from，--to）"),
          QStringLiteral("--from 2026-11-01 --to 2026-11-30 --pdf profit.pdf"), true},
         [](AppContext &ctx, const ReportArgs &a, MadeReport &out) {
             return stockPeriod(true, ctx, a, out);
         }},
        {{QStringLiteral("bills"),
          QStringLiteral("货品单据报表（--type，--from，--to，--kind，--partner，--state，--product，--"
                         "serial，--profit）"),
          QStringLiteral(
              "--type customer --from 2026-11-01 --to 2026-11-30 --partner 佳和 --profit --csv bills.csv")},
         bills},
        {{QStringLiteral("money"),
          QStringLiteral("财务单据报表（--from，--to，--kind "
                         "财务收入单|财务支出单，--partner，--serial；--type 只列一方）"),
          QStringLiteral("--from 2026-11-01 --to 2026-11-30 --kind 财务收入单 --xlsx money.xlsx")},
         money},
        {{QStringLiteral("month"),
          QStringLiteral("财务月结：每个帐户的期初、收入、支出与期末（--from，--to）"),
          QStringLiteral("--from 2026-11-01 --to 2026-11-30 --pdf month.pdf"), true},
         month},
        {{QStringLiteral("summary"),
          QStringLiteral("统计报表：所有客户或供应商的时段出货、退货、收付款与欠款（--type，--from，--to）"),
          QStringLiteral("--type customer --from 2026-01-01 --to 2026-12-31 --pdf summary.pdf"), true},
         summary},
        {{QStringLiteral("statement"), QStringLiteral("一个往来单位的时段对帐单（--partner，--from，--to）"),
          QStringLiteral("--partner 佳和超市 --from 2026-11-01 --to 2026-11-30 --pdf statement.pdf"), true,
          true},
         statement},
    };
    return list;
}

} // namespace

const QList<NamedReport> &namedReports()
{
    // Copied once from `entries()` in the same order, so references and pointers into it stay
    // valid for the program's life.
    static const QList<NamedReport> list = [] {
        QList<NamedReport> l;
        for (const Entry &e : entries())
            l << e.report;
        return l;
    }();
    return list;
}

// Linear search that returns the first name match, or null when no report has that name.
const NamedReport *findReport(const QString &name)
{
    for (const NamedReport &r : namedReports())
        if (r.name == name)
            return &r;
    return nullptr;
}

Outcome makeReport(const NamedReport &report, AppContext &ctx, const ReportArgs &args, MadeReport &out)
{
    // Matches by name instead of address, so a copied NamedReport still dispatches to its maker.
    for (const Entry &e : entries())
        if (e.report.name == report.name)
            return e.make(ctx, args, out);
    return Outcome::fail(QStringLiteral("未知的报表：") + report.name);
}

} // namespace th::headless
