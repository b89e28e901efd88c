/*
 * Defines four catalogue entries: the partner cards, the account cards, the period summary and the
 * single-partner statement. It also defines the print jobs shared with the pages that show those
 * rows. The card entries read their figures from the cards core and build their jobs inline on
 * PartnerOwe.frf or AccountList.frf. The summary and statement entries go through summaryPrint and
 * statementPrint. partnerPrint is the common builder for statements and bill details. It moves the
 * rows and the partner record into named data sets and adds a PrintList carrying the period and
 * title. The statement entry looks the partner up twice, once for the rows and once for the job,
 * and each time it takes the side from the stored record.
 */
#include "report/catalogue/partnerreports.h"

#include "core/cards/cardservice.h"
#include "core/common/dates.h"

namespace th::catalogue {

namespace {

QString sideName(bool customers)
{
    return customers ? QStringLiteral("客户") : QStringLiteral("供应商");
}

// The report arrives as an rvalue, and its rows and partner are moved into data sets, leaving r
// moved-from. The caller therefore has to hand over a temporary or a moved value.
report::Job partnerPrint(const Session &session, statements::PartnerReport &&r, const QString &dataSet,
                         const QString &file, const QString &title, const QDate &start, const QDate &end,
                         int partnerType)
{
    report::Job job;
    job.templatePath = templatePath(session, file);
    job.title = title;
    job.dataSets << report::DataSet{dataSet, std::move(r.rows)}
                 << report::DataSet{QStringLiteral("Customer"), std::move(r.partner)}
                 << report::DataSet{QStringLiteral("PrintList"), printList(shownPeriod(start, end), title)};
    job.variables.insert(QStringLiteral("CustomerListType"), statements::partnerListType(partnerType));
    return job;
}

// A partner's statement goes by the partner's own side, whatever side was asked.
int storedSide(const RowSet &partner)
{
    // Reads CustomerType from the first row of the partner record and uses it as the side.
    return partner.value(0, QStringLiteral("CustomerType")).toInt();
}

// The command line names the partner; "gone" reads as "not found" there.
void namePartner(const QString &name, Outcome &o)
{
    // Only a failed outcome whose message equals the core's partner-gone message is reworded with
    // the given name. Every other failure, and every success, is left as it was.
    if (!o && o.message == statements::kMsgPartnerGone)
        o = Outcome::fail(QStringLiteral("找不到往来单位：%1").arg(name));
}

ReportEntry partnersEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("partners");
    e.summary = QStringLiteral("客户或供应商卡片：货款、已付、欠款（--type customer|supplier，--date）");
    e.example = QStringLiteral("--type supplier --date 2026-11-30 --pdf suppliers.pdf");
    e.takes = Param::Side | Param::Date;
    // The first title is the side name followed by "名称", so the customer side shows "客户名称" and the
    // supplier side shows "供应商名称".
    e.columns = [](const ReportParams &p) {
        return QList<ReportColumn>{
            textColumn(QStringLiteral("CustomerName"), sideName(p.customers) + QStringLiteral("名称")),
            amountColumn(QStringLiteral("GoodsSum"), QStringLiteral("货款")),
            amountColumn(QStringLiteral("PaidSum"), QStringLiteral("已付")),
            amountColumn(QStringLiteral("OweSum"), QStringLiteral("欠款"))};
    };
    // Progress is ignored here, and partnerFigures receives the customers flag directly instead of
    // a partner type.
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &) {
        return cards::partnerFigures(s.db, s.session, p.customers, p.date, o);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        report::Job job;
        job.templatePath = templatePath(s.session, QStringLiteral("PartnerOwe.frf"));
        job.title = sideName(p.customers) + QStringLiteral("欠款");
        job.dataSets << report::DataSet{QStringLiteral("PartnerOwe"), rows};
        // Unlike the other jobs, this one sets CustomerListType to the plain side name rather than
        // to partnerListType, and Period to the ISO form of the date.
        job.variables.insert(QStringLiteral("CustomerListType"), sideName(p.customers));
        job.variables.insert(QStringLiteral("Period"), p.date.toString(Qt::ISODate));
        return job;
    };
    return e;
}

ReportEntry accountsEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("accounts");
    e.summary = QStringLiteral("帐户卡片：余额与当月发生额（--date）");
    e.example = QStringLiteral("--date 2026-11-30 --csv accounts.csv");
    e.takes = Param::Date;
    e.columns = [](const ReportParams &) {
        return QList<ReportColumn>{textColumn(QStringLiteral("AccountName"), QStringLiteral("帐户名称")),
                                   amountColumn(QStringLiteral("Balance"), QStringLiteral("金额")),
                                   amountColumn(QStringLiteral("MonthSum"), QStringLiteral("当月"))};
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &) {
        return cards::accountFigures(s.db, s.session, p.date, o);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        report::Job job;
        job.templatePath = templatePath(s.session, QStringLiteral("AccountList.frf"));
        job.title = QStringLiteral("帐户余额");
        job.dataSets << report::DataSet{QStringLiteral("AccountList"), rows};
        // Period is the ISO date of the card date, and no list type is set for accounts.
        job.variables.insert(QStringLiteral("Period"), p.date.toString(Qt::ISODate));
        return job;
    };
    return e;
}

// Both the rows lambda and the job lambda build their request here, so the two share the same
// dates and side.
statements::SummaryRequest summaryRequest(const ReportParams &p)
{
    statements::SummaryRequest request;
    request.start = p.from;
    request.end = p.to;
    request.partnerType = p.customers ? 1 : 0;
    return request;
}

ReportEntry summaryEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("summary");
    e.summary =
        QStringLiteral("统计报表：所有客户或供应商的时段出货、退货、收付款与欠款（--type，--from，--to）");
    e.example = QStringLiteral("--type customer --from 2026-01-01 --to 2026-12-31 --pdf summary.pdf");
    e.takes = Param::Side | Param::Period;
    e.needs = Param::Period;
    e.columns = [](const ReportParams &p) {
        return numberedColumns({sideName(p.customers) + QStringLiteral("名称"),
                                p.customers ? QStringLiteral("时段出货") : QStringLiteral("时段进货"),
                                QStringLiteral("时段退货"),
                                p.customers ? QStringLiteral("时段收款") : QStringLiteral("时段付款"),
                                QStringLiteral("时段新欠款"), QStringLiteral("前累计欠款"),
                                QStringLiteral("新累计欠款")},
                               1);
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        return statements::summary(s.db, s.session.customerFilter, summaryRequest(p), o, progress);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return summaryPrint(s.session, summaryRequest(p), rows);
    };
    return e;
}

ReportEntry statementEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("statement");
    e.summary = QStringLiteral("一个往来单位的时段对帐单（--partner，--from，--to）");
    e.example = QStringLiteral("--partner 佳和超市 --from 2026-11-01 --to 2026-11-30 --pdf statement.pdf");
    e.takes = e.needs = Param::Partner | Param::Period;
    e.columns = [](const ReportParams &) {
        return numberedColumns({QStringLiteral("日期"), QStringLiteral("单据编号"),
                                QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                                QStringLiteral("货品规格"), QStringLiteral("数量"), QStringLiteral("单价"),
                                QStringLiteral("金额")},
                               5);
    };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        // The partner record is fetched first, and the statement runs only if that lookup
        // succeeded. It uses the side stored on the record, because this entry does not take
        // --type. If the lookup fails, empty rows are returned.
        const RowSet partner = statements::partnerRecord(s.db, p.partner, o);
        statements::PartnerReport r;
        if (o)
            r = statements::statement(s.db, p.partner, storedSide(partner), p.from, p.to, o, progress);
        // This runs after both calls, so a partner-gone failure from either the lookup or the
        // statement is reworded with the name.
        namePartner(p.partner, o);
        return r.rows;
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &o) {
        // The job fetches the partner record again, because the rows passed in do not include it,
        // and then pairs that record with those rows.
        statements::PartnerReport r{statements::partnerRecord(s.db, p.partner, o), rows};
        namePartner(p.partner, o);
        // A failed lookup produces an empty Job, and the outcome carries the reworded message.
        if (!o)
            return report::Job{};
        // The side is read before r is moved into statementPrint; after the move, r.partner can no
        // longer be relied on.
        const int side = storedSide(r.partner);
        return statementPrint(s.session, std::move(r), side, p.from, p.to);
    };
    return e;
}

} // namespace

// Uses the PrintReport data set on CustomerSale.frf, titled by the core's statement title for the
// side.
report::Job statementPrint(const Session &session, statements::PartnerReport report, int partnerType,
                           const QDate &start, const QDate &end)
{
    return partnerPrint(session, std::move(report), QStringLiteral("PrintReport"),
                        QStringLiteral("CustomerSale.frf"), statements::statementTitle(partnerType), start,
                        end, partnerType);
}

// Same builder as statementPrint, but with the PrintReport2 data set on CustomerSale2.frf and the
// bill-detail title.
report::Job billDetailPrint(const Session &session, statements::PartnerReport report, int partnerType,
                            const QDate &start, const QDate &end)
{
    return partnerPrint(session, std::move(report), QStringLiteral("PrintReport2"),
                        QStringLiteral("CustomerSale2.frf"), statements::billDetailTitle(partnerType), start,
                        end, partnerType);
}

report::Job summaryPrint(const Session &session, const statements::SummaryRequest &request, RowSet rows)
{
    // With no rows this returns an empty job with no template.
    if (rows.isEmpty())
        return {};
    report::Job job;
    const bool customers = request.partnerType == 1;
    // Partner type 1 selects CustomerMonth.frf; any other value selects SupplierMonth.frf.
    job.templatePath = templatePath(session, customers ? QStringLiteral("CustomerMonth.frf")
                                                       : QStringLiteral("SupplierMonth.frf"));
    job.title = QStringLiteral("统计报表");
    job.dataSets << report::DataSet{QStringLiteral("PrintReport"), std::move(rows)}
                 << report::DataSet{QStringLiteral("PrintList"),
                                    printList(shownPeriod(request.start, request.end))};
    job.variables.insert(QStringLiteral("CustomerListType"),
                         statements::partnerListType(request.partnerType));
    return job;
}

report::Job partnerListPrint(const Session &session, int partnerType, RowSet rows)
{
    report::Job job;
    job.templatePath = templatePath(session, QStringLiteral("CustomerList.frf"));
    // The title is the side's list type followed by "列表", and the rows are moved into the
    // "Customer" data set.
    job.title = statements::partnerListType(partnerType) + QStringLiteral("列表");
    job.dataSets << report::DataSet{QStringLiteral("Customer"), std::move(rows)};
    job.variables.insert(QStringLiteral("CustomerListType"), statements::partnerListType(partnerType));
    return job;
}

// The card entries (partners, then accounts) are returned separately from the period reports
// below.
QList<ReportEntry> cardReports()
{
    return {partnersEntry(), accountsEntry()};
}

// The summary entry comes first, then the statement entry.
QList<ReportEntry> partnerReports()
{
    return {summaryEntry(), statementEntry()};
}

} // namespace th::catalogue
