/*
 * Defines three catalogue entries: the goods bill list, the money bill list and the money month
 * report. It also defines the print jobs that the report pages use as well. Each entry declares
 * the parameters it takes or needs and supplies three lambdas. The column lambda builds the grid.
 * The rows lambda calls the goodsreports or money core. The job lambda calls billListPrint,
 * moneyListPrint or monthPrint. The print functions pick a portrait or landscape template through
 * portraitPrint and wrap the rows with listJob. monthPrint also adds a PrintList data set and the
 * period variables.
 */
#include "report/catalogue/billreports.h"

#include "core/common/dates.h"
#include "core/goodsreports/goodsreports.h"
#include "core/money/moneyreport.h"
#include "core/statements/statements.h"

namespace th::catalogue {

namespace {

// The sales side (--type customer) or the purchase side, with the search
// dialog's criteria, in bill-time order as the page opens.
ReportEntry billsEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("bills");
    e.summary = QStringLiteral("货品单据报表（--type，--from，--to，--kind，--partner，--state，--product，--"
                               "serial，--profit）");
    e.example = QStringLiteral(
        "--type customer --from 2026-11-01 --to 2026-11-30 --partner 佳和 --profit --csv bills.csv");
    // Cost is accepted together with Profit. costMethod(s.db, p) is called in both the rows and
    // the job lambdas, so the printed title names the same method that computed the figures.
    e.takes = Param::Side | Param::Period | Param::Kind | Param::Partner | Param::State | Param::Product |
              Param::Serial | Param::Profit | Param::Cost;
    e.columns = [](const ReportParams &p) {
        // The columns follow billReportFields(p.profit), so the grid gains the profit fields only
        // when --profit is given, which matches what billReport returns.
        QList<ReportColumn> columns;
        for (const QString &field : goodsreports::billReportFields(p.profit))
            columns << fieldColumn(field, goodsreports::columnTitle(field));
        return columns;
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        goodsreports::BillCriteria c;
        // useDates is set when either end is given. A missing end is replaced by a far-past or
        // far-future bound so that a one-sided range still filters. For example, --from alone runs
        // from that day onward without limit.
        c.useDates = p.from.isValid() || p.to.isValid();
        c.from = p.from.isValid() ? p.from : QDate(1900, 1, 1);
        c.to = p.to.isValid() ? p.to : QDate(9999, 12, 31);
        c.kind = p.kind;
        c.partner = p.partner;
        c.state = p.state;
        c.productName = p.product;
        c.serial = p.serial;
        // A copy of the session carries the requested side, so this query changes partnerType
        // without touching s.session.
        Session side = s.session;
        side.partnerType = p.customers ? 1 : 0;
        return goodsreports::billReport(s.db, side, c, goodsreports::BillOrder::Time, p.profit, o, progress,
                                        costMethod(s.db, p));
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return billListPrint(s.session, p.profit, rows, costMethod(s.db, p));
    };
    return e;
}

// Every nature as in the finance module, or one side's when the side is given.
ReportEntry moneyEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("money");
    e.summary = QStringLiteral("财务单据报表（--from，--to，--kind "
                               "财务收入单|财务支出单，--partner，--serial；--type 只列一方）");
    e.example = QStringLiteral("--from 2026-11-01 --to 2026-11-30 --kind 财务收入单 --xlsx money.xlsx");
    e.takes = Param::Side | Param::Period | Param::Kind | Param::Partner | Param::Serial;
    e.columns = [](const ReportParams &) {
        QList<ReportColumn> columns;
        for (const money::ReportColumn &c : money::moneyReportColumns())
            columns << fieldColumn(c.field, c.title);
        return columns;
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        money::MoneyReportRequest r;
        r.criteria.from = p.from;
        r.criteria.to = p.to;
        r.criteria.partner = p.partner;
        r.criteria.serial = p.serial;
        // Only two kind names are accepted. Any other non-empty kind fails the outcome and returns
        // no rows before the core runs. An empty kind leaves criteria.kind at its default.
        if (p.kind == QStringLiteral("财务收入单"))
            r.criteria.kind = money::MoneyCriteria::Receipts;
        else if (p.kind == QStringLiteral("财务支出单"))
            r.criteria.kind = money::MoneyCriteria::Payments;
        else if (!p.kind.isEmpty()) {
            o = Outcome::fail(QStringLiteral("财务单据只有“财务收入单”和“财务支出单”两种：%1").arg(p.kind));
            return RowSet{};
        }
        // When --type is given, the report uses the sell module and that side's partner type. When
        // it is not, it uses the money module, which covers every nature.
        r.module = p.sideGiven ? modules::kSell : modules::kMoney;
        r.partnerType = p.customers ? 1 : 0;
        r.moneyFilter = s.session.moneyFilter;
        return money::moneyReport(s.db, r, o, progress);
    };
    e.job = [](ReportSource &s, const ReportParams &, const RowSet &rows, Outcome &) {
        return moneyListPrint(s.session, rows);
    };
    return e;
}

// Every account over the period.
ReportEntry monthEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("month");
    e.summary = QStringLiteral("财务月结：每个帐户的期初、收入、支出与期末（--from，--to）");
    e.example = QStringLiteral("--from 2026-11-01 --to 2026-11-30 --pdf month.pdf");
    // The month report both takes and requires a period.
    e.takes = e.needs = Param::Period;
    e.columns = [](const ReportParams &) {
        return numberedColumns({QStringLiteral("帐户名称"), QStringLiteral("期初余额"),
                                QStringLiteral("本期收入"), QStringLiteral("本期支出"),
                                QStringLiteral("本期净额"), QStringLiteral("期末余额")},
                               1);
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        return money::monthReport(s.db, p.from, p.to, s.session.accountFilter, s.session.moneyFilter, o,
                                  progress);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return monthPrint(s.session, p.from, p.to, rows);
    };
    return e;
}

} // namespace

report::Job billListPrint(const Session &session, bool withProfit, const RowSet &rows,
                          costing::CostMethod cost)
{
    // The file name combines two choices: "BillReport" for portrait or "BillReport2" for
    // landscape, then "X.frf" with profit or ".frf" without. Landscape with profit gives
    // "BillReport2X.frf". The data-set name stays "BillReport" in every case.
    const QString file =
        (portraitPrint(session) ? QStringLiteral("BillReport") : QStringLiteral("BillReport2")) +
        (withProfit ? QStringLiteral("X.frf") : QStringLiteral(".frf"));
    const QString title = QStringLiteral("货品单据报表");
    // Only the profit form puts the cost method into the title.
    return listJob(session, file, withProfit ? costing::titleWithMethod(title, cost) : title,
                   QStringLiteral("BillReport"), rows);
}

report::Job moneyListPrint(const Session &session, const RowSet &rows)
{
    return listJob(session,
                   portraitPrint(session) ? QStringLiteral("MoneyReport.frf")
                                          : QStringLiteral("MoneyReport2.frf"),
                   QStringLiteral("财务单据报表"), QStringLiteral("MoneyReport"), rows);
}

report::Job monthPrint(const Session &session, const QDate &start, const QDate &end, const RowSet &rows)
{
    report::Job job;
    // With no rows this returns a default Job with no template, so there is nothing to print.
    if (rows.isEmpty())
        return job;
    const QString period = shownPeriod(start, end);
    job = listJob(session, QStringLiteral("MoneyMonth.frf"), QStringLiteral("财务月结"),
                  QStringLiteral("PrintReport"), rows);
    // The period string is computed once and used for both the PrintList data set and the Period
    // variable.
    job.dataSets << report::DataSet{QStringLiteral("PrintList"), printList(period)};
    // CustomerListType comes from the session's partnerType, not from any report parameter.
    job.variables.insert(QStringLiteral("CustomerListType"),
                         statements::partnerListType(session.partnerType));
    job.variables.insert(QStringLiteral("Period"), period);
    return job;
}

QList<ReportEntry> billReports()
{
    return {billsEntry(), moneyEntry(), monthEntry()};
}

} // namespace th::catalogue
