/*
 * Defines the change-journal catalogue entry, together with the columns and print job that the
 * journal window also uses. The rows come from history::list, filtered by period, user and kind.
 * The job prints them through History.frf, with a PrintList data set that carries the shown
 * period.
 */
#include "report/catalogue/historyreports.h"

#include "core/common/dates.h"

namespace th::catalogue {

QList<ReportColumn> historyColumns()
{
    // The sequence column is set to an integer kind with no decimals. Every other column,
    // including HistoryTime, is plain text, so no date formatting is applied to the time.
    ReportColumn seq = fieldColumn(QStringLiteral("HistorySeq"), QStringLiteral("序号"));
    seq.kind = ValueKind::Integer;
    seq.decimals = 0;
    return {seq,
            textColumn(QStringLiteral("HistoryTime"), QStringLiteral("时间")),
            textColumn(QStringLiteral("HistoryUser"), QStringLiteral("用户")),
            textColumn(QStringLiteral("HistoryStation"), QStringLiteral("工作站")),
            textColumn(QStringLiteral("HistoryOrigin"), QStringLiteral("窗口或命令")),
            textColumn(QStringLiteral("HistoryAction"), QStringLiteral("操作")),
            textColumn(QStringLiteral("HistoryKind"), QStringLiteral("记录类型")),
            textColumn(QStringLiteral("HistoryLabel"), QStringLiteral("编号或名称")),
            textColumn(QStringLiteral("HistoryChanges"), QStringLiteral("修改内容（原值 → 新值）"))};
}

report::Job historyJob(const Session &session, const QDate &from, const QDate &to, const RowSet &rows)
{
    report::Job job = listJob(session, QStringLiteral("History.frf"), QStringLiteral("操作日志"),
                              QStringLiteral("History"), rows);
    // PrintList carries the period formatted by shownPeriod, which receives both ends as given.
    job.dataSets << report::DataSet{QStringLiteral("PrintList"), printList(shownPeriod(from, to))};
    return job;
}

QList<ReportEntry> historyReports()
{
    ReportEntry e;
    e.name = QStringLiteral("history");
    e.summary = QStringLiteral("操作日志：谁在什么时候改了什么（--from --to，--by 用户，--kind 记录类型）");
    e.example = QStringLiteral("--from 2026-11-01 --to 2026-11-30 --csv history.csv");
    e.takes = Param::Period | Param::Writer | Param::Kind;
    // Period is required, while writer and kind are optional. Their values are copied into the
    // filter as parsed, even when empty.
    e.needs = Param::Period;
    e.columns = [](const ReportParams &) { return historyColumns(); };
    e.rows = [](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        history::Filter f;
        f.from = p.from;
        f.to = p.to;
        f.user = p.writer;
        f.kind = p.kind;
        // The session is passed along with the filter, so the core query may depend on it as well.
        return history::list(s.db, s.session, f, o, progress);
    };
    e.job = [](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return historyJob(s.session, p.from, p.to, rows);
    };
    return {e};
}

} // namespace th::catalogue
