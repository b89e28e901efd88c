/*
 * Defines the ageing-analysis catalogue entry, together with the columns and print job that it
 * shares with the window showing the same rows. The column titles come from the core's
 * ageingTitles for the chosen side. The rows come from the core's ageingReport, filtered by the
 * session's customer filter. The print job is listJob over Ageing.frf, with the side's list type
 * and the shown date as variables.
 */
#include "report/catalogue/ageingreport.h"

#include "core/common/dates.h"
#include "core/statements/ageing.h"
#include "core/statements/statements.h"

namespace th::catalogue {

QList<ReportColumn> ageingColumns(int partnerType)
{
    const QStringList titles = statements::ageingTitles(partnerType);
    // titles[0] names the partner column. The loop below reads up to titles[5], so the core must
    // return at least six titles.
    QList<ReportColumn> columns{textColumn(QStringLiteral("CustomerName"), titles[0])};
    const QStringList keys{QStringLiteral("AgeingTotal"), QStringLiteral("Ageing30"),
                           QStringLiteral("Ageing60"), QStringLiteral("Ageing90"),
                           QStringLiteral("AgeingOver")};
    // The five amount keys take titles 1 to 5 in order: AgeingTotal gets titles[1] and AgeingOver
    // gets titles[5].
    for (int i = 0; i < keys.size(); ++i)
        columns << amountColumn(keys[i], titles[i + 1]);
    return columns;
}

report::Job ageingPrint(const Session &session, int partnerType, const QDate &day, const RowSet &rows)
{
    // Frf/Ageing.frf reads "Ageing" and the variables "CustomerListType" and "Period".
    report::Job job = listJob(session, QStringLiteral("Ageing.frf"), statements::ageingTitle(partnerType),
                              QStringLiteral("Ageing"), rows);
    job.variables.insert(QStringLiteral("CustomerListType"), statements::partnerListType(partnerType));
    job.variables.insert(QStringLiteral("Period"), shownDate(day));
    return job;
}

QList<ReportEntry> ageingReports()
{
    ReportEntry e;
    e.name = QStringLiteral("ageing");
    e.summary = QStringLiteral(
        "帐龄分析：欠款按 0-30、31-60、61-90、90 天以上分段（--type customer|supplier，--date）");
    e.example = QStringLiteral("--type customer --date 2026-11-30 --csv ageing.csv");
    e.takes = Param::Side | Param::Date;
    // The customers flag maps to partner type 1, and anything else maps to 0. The columns, rows
    // and job all use this same mapping, so their titles and figures refer to one side.
    e.columns = [](const ReportParams &p) { return ageingColumns(p.customers ? 1 : 0); };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        statements::AgeingRequest r;
        r.asOf = p.date;
        r.partnerType = p.customers ? 1 : 0;
        // The session's customer filter narrows the partners that the core ages.
        return statements::ageingReport(s.db, s.session.customerFilter, r, o, progress);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return ageingPrint(s.session, p.customers ? 1 : 0, p.date, rows);
    };
    return {e};
}

} // namespace th::catalogue
