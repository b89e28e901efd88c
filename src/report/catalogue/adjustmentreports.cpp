/*
 * Builds the two stock-adjustment entries of the catalogue, the counts and the write-offs, from
 * one factory that a single flag switches. Each entry has three lambdas. Its column lambda turns
 * the stockcount core's columns into typed report columns. Its rows lambda runs the matching core
 * report over the period, and over the kind too for write-offs. Its job lambda passes those rows
 * to adjustmentListJob. adjustmentListJob uses the same flag to pick the template and the data-set
 * name. It adds a Period variable that still reads sensibly when the start or the end is missing.
 */
#include "report/catalogue/adjustmentreports.h"

#include "core/common/dates.h"
#include "core/stockcount/adjustmentreports.h"

namespace th::catalogue {

namespace {

// The core's columns with their kinds: dates, amounts (sums, values, prices),
// other figures as quantities, the rest text.
QList<ReportColumn> columnsOf(const QList<stockcount::ReportColumn> &columns)
{
    QList<ReportColumn> out;
    for (const stockcount::ReportColumn &c : columns) {
        // The tests run in order. A field ending in Date or Time becomes a date column whatever
        // its number flag says, and a field that is not a number becomes text before any amount
        // suffix is checked. For example, a number field ending in Price becomes an amount column,
        // while a number field with any other ending becomes a quantity column.
        const QString &k = c.field;
        if (k.endsWith(QLatin1String("Date")) || k.endsWith(QLatin1String("Time")))
            out << dateColumn(k, c.title);
        else if (!c.number)
            out << textColumn(k, c.title);
        else if (k.endsWith(QLatin1String("Sum")) || k.endsWith(QLatin1String("Value")) ||
                 k.endsWith(QLatin1String("Price")))
            out << amountColumn(k, c.title);
        else
            out << quantityColumn(k, c.title);
    }
    return out;
}

// The lambdas capture writeOffs by value, so each returned entry keeps its own choice after this
// function returns.
ReportEntry adjustmentEntry(bool writeOffs)
{
    ReportEntry e;
    e.name = writeOffs ? QStringLiteral("writeoffs") : QStringLiteral("counts");
    e.summary =
        writeOffs ? QStringLiteral("报损明细：报损报溢单的每一行，按货品、原因（--from，--to，--kind 原因）")
                  : QStringLiteral("盘点报告：每次盘点的盘盈、盘亏与净差额（--from，--to）");
    e.example = writeOffs
                    ? QStringLiteral("--from 2026-11-01 --to 2026-11-30 --kind 破损 --xlsx writeoffs.xlsx")
                    : QStringLiteral("--from 2026-01-01 --to 2026-12-31 --pdf counts.pdf");
    e.takes = Param::Period;
    // Only the write-off entry accepts Kind; the counts entry takes the period alone.
    if (writeOffs)
        e.takes |= Param::Kind;
    e.columns = [writeOffs](const ReportParams &) {
        return columnsOf(writeOffs ? stockcount::writeOffReportColumns() : stockcount::countReportColumns());
    };
    // The period is passed to the core exactly as parsed, so an end that was not given stays an
    // invalid QDate. Only the write-off report receives p.kind.
    e.rows = [writeOffs](ReportSource &s, const ReportParams &p, Outcome &o, const ProgressFn &progress) {
        const stockcount::Period period{p.from, p.to};
        return writeOffs ? stockcount::writeOffReport(s.db, period, p.kind, o, progress)
                         : stockcount::countReport(s.db, period, o, progress);
    };
    // The outcome goes unused here: the job only wraps rows that were already fetched.
    e.job = [writeOffs](ReportSource &s, const ReportParams &p, const RowSet &rows, Outcome &) {
        return adjustmentListJob(s.session, writeOffs, p.from, p.to, rows);
    };
    return e;
}

} // namespace

report::Job adjustmentListJob(const Session &session, bool writeOffs, const QDate &from, const QDate &to,
                              const RowSet &rows)
{
    // Frf/WriteOffList.frf reads "WriteOffs", Frf/StockCountList.frf "Counts"; both
    // the variable "Period".
    report::Job job = listJob(
        session, writeOffs ? QStringLiteral("WriteOffList.frf") : QStringLiteral("StockCountList.frf"),
        writeOffs ? QStringLiteral("报损明细") : QStringLiteral("盘点报告"),
        writeOffs ? QStringLiteral("WriteOffs") : QStringLiteral("Counts"), rows);
    // When both ends are valid, shownPeriod formats them. Otherwise each end is printed on its own
    // and the two are joined with " 至 ": a missing start reads "最早" and a missing end reads "最近".
    // For example, with only `to` given the result is "最早 至 " followed by the shown `to` date.
    job.variables.insert(QStringLiteral("Period"),
                         from.isValid() && to.isValid()
                             ? shownPeriod(from, to)
                             : (from.isValid() ? shownDate(from) : QStringLiteral("最早")) +
                                   QStringLiteral(" 至 ") +
                                   (to.isValid() ? shownDate(to) : QStringLiteral("最近")));
    return job;
}

QList<ReportEntry> adjustmentReports()
{
    // The counts entry comes first, then the write-offs entry.
    return {adjustmentEntry(false), adjustmentEntry(true)};
}

} // namespace th::catalogue
