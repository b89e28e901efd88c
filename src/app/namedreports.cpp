#include "app/namedreports.h"

#include "core/cards/cardservice.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"

namespace th::headless {

namespace {

Column text(const QString &key, const QString &title)
{
    return {key, title, false};
}

Column number(const QString &key, const QString &title)
{
    return {key, title, true};
}

QString frf(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("Frf/") + name;
}

void setJob(MadeReport &out, const QString &templatePath, const QString &title, const QString &dataSet)
{
    out.job.templatePath = templatePath;
    out.job.title = title;
    out.job.dataSets << report::DataSet{dataSet, out.rows};
}

QString sideName(bool customers)
{
    return customers ? QStringLiteral("客户") : QStringLiteral("供应商");
}

Outcome stock(Database &db, const Session &, const QString &folder, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
    out.rows = products::stockList(db, a.date, {}, products::ListOrder(0), o);
    out.columns = {text(QStringLiteral("ProductSerial"), QStringLiteral("货品编号")),
                   text(QStringLiteral("ProductName"), QStringLiteral("货品名称")),
                   text(QStringLiteral("ProductType"), QStringLiteral("货品规格")),
                   text(QStringLiteral("ProductUnit"), QStringLiteral("单位")),
                   number(QStringLiteral("ProductPriceIn"), QStringLiteral("进货单价")),
                   number(QStringLiteral("ProductPriceOut"), QStringLiteral("出货单价")),
                   number(QStringLiteral("ProductCount"), QStringLiteral("货品数量")),
                   number(QStringLiteral("ProductSum"), QStringLiteral("库存金额"))};
    setJob(out, frf(folder, QStringLiteral("ProductList.frf")), QStringLiteral("商品信息"),
           QStringLiteral("ProductList"));
    return o;
}

Outcome warning(Database &db, const Session &, const QString &folder, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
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

Outcome partners(Database &db, const Session &s, const QString &folder, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
    out.rows = cards::partnerFigures(db, s, a.customers, a.date, o);
    out.columns = {text(QStringLiteral("CustomerName"), sideName(a.customers) + QStringLiteral("名称")),
                   number(QStringLiteral("GoodsSum"), QStringLiteral("货款")),
                   number(QStringLiteral("PaidSum"), QStringLiteral("已付")),
                   number(QStringLiteral("OweSum"), QStringLiteral("欠款"))};
    setJob(out, frf(folder, QStringLiteral("PartnerOwe.frf")), sideName(a.customers) + QStringLiteral("欠款"),
           QStringLiteral("PartnerOwe"));
    out.job.variables.insert(QStringLiteral("CustomerListType"), sideName(a.customers));
    out.job.variables.insert(QStringLiteral("Period"), a.date.toString(Qt::ISODate));
    return o;
}

Outcome accounts(Database &db, const Session &s, const QString &folder, const ReportArgs &a, MadeReport &out)
{
    Outcome o;
    out.rows = cards::accountFigures(db, s, a.date, o);
    out.columns = {text(QStringLiteral("AccountName"), QStringLiteral("帐户名称")),
                   number(QStringLiteral("Balance"), QStringLiteral("金额")),
                   number(QStringLiteral("MonthSum"), QStringLiteral("当月"))};
    setJob(out, frf(folder, QStringLiteral("AccountList.frf")), QStringLiteral("帐户余额"),
           QStringLiteral("AccountList"));
    out.job.variables.insert(QStringLiteral("Period"), a.date.toString(Qt::ISODate));
    return o;
}

QList<Column> gridColumns(const QStringList &titles)
{
    QList<Column> columns;
    for (int i = 0; i < titles.size(); ++i)
        columns << Column{QStringLiteral("ReportGrid%1").arg(i + 1), titles[i], i >= 3};
    return columns;
}

Outcome stockPeriod(bool profit, Database &db, const QString &folder, const ReportArgs &a, MadeReport &out)
{
    stockreports::ReportRequest request;
    request.start = a.from;
    request.end = a.to;
    Outcome o;
    out.rows =
        profit ? stockreports::salesProfitReport(db, request, o) : stockreports::inOutReport(db, request, o);
    if (profit) {
        out.columns =
            gridColumns({QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("货品规格"),
                         QStringLiteral("进货单价"), QStringLiteral("平均售价"), QStringLiteral("销售数量"),
                         QStringLiteral("销售成本"), QStringLiteral("销售金额"), QStringLiteral("销售利润")});
    } else {
        QStringList titles{QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                           QStringLiteral("货品规格")};
        for (const QString &kind : {QStringLiteral("采购进货"), QStringLiteral("采购退货"),
                                    QStringLiteral("销售出货"), QStringLiteral("销售退货")})
            titles << kind + QStringLiteral("数量") << kind + QStringLiteral("均价")
                   << kind + QStringLiteral("金额");
        out.columns = gridColumns(titles);
    }
    const QString period = stockreports::periodText(a.from, a.to);
    setJob(out, frf(folder, profit ? QStringLiteral("ProductSale.frf") : QStringLiteral("ProductMonth.frf")),
           profit ? QStringLiteral("销售利润") : QStringLiteral("进出汇总"),
           profit ? QStringLiteral("PrintReport") : QStringLiteral("PrintReport3"));
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    list.rows = {{1, period}, {2, QString()}};
    out.job.dataSets << report::DataSet{QStringLiteral("PrintList"), list};
    out.job.variables.insert(QStringLiteral("Period"), period);
    return o;
}

using Maker = Outcome (*)(Database &, const Session &, const QString &, const ReportArgs &, MadeReport &);

struct Entry {
    NamedReport report;
    Maker make;
};

const QList<Entry> &entries()
{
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
         [](Database &db, const Session &, const QString &f, const ReportArgs &a, MadeReport &out) {
             return stockPeriod(false, db, f, a, out);
         }},
        {{QStringLiteral("profit"), QStringLiteral("销售利润（--from，--to）"),
          QStringLiteral("--from 2026-11-01 --to 2026-11-30 --pdf profit.pdf"), true},
         [](Database &db, const Session &, const QString &f, const ReportArgs &a, MadeReport &out) {
             return stockPeriod(true, db, f, a, out);
         }},
    };
    return list;
}

} // namespace

const QList<NamedReport> &namedReports()
{
    static const QList<NamedReport> list = [] {
        QList<NamedReport> l;
        for (const Entry &e : entries())
            l << e.report;
        return l;
    }();
    return list;
}

const NamedReport *findReport(const QString &name)
{
    for (const NamedReport &r : namedReports())
        if (r.name == name)
            return &r;
    return nullptr;
}

Outcome makeReport(const NamedReport &report, Database &db, const Session &session,
                   const QString &programFolder, const ReportArgs &args, MadeReport &out)
{
    for (const Entry &e : entries())
        if (e.report.name == report.name)
            return e.make(db, session, programFolder, args, out);
    return Outcome::fail(QStringLiteral("未知的报表：") + report.name);
}

} // namespace th::headless
