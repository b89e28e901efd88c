/*
 * Implements the catalogue's shared helpers and its registry. reports() joins every area's entries
 * into one static list on first use. findReport and reportColumns look entries up there by name.
 * makeReport runs an entry's rows function and then, only if that succeeds, its job function. The
 * column helpers fix each column's kind and shown decimals, and fieldColumn and numberedColumns
 * work the kind out from the field table or from the title.
 */
#include "report/catalogue/reportcatalogue.h"

#include "core/common/settings.h"
#include "report/catalogue/ageingreport.h"
#include "report/catalogue/billreports.h"
#include "report/catalogue/historyreports.h"
#include "report/catalogue/partnerreports.h"
#include "report/catalogue/productreports.h"

namespace th::catalogue {

costing::CostMethod costMethod(Database &db, const ReportParams &params)
{
    // value_or takes its argument by value, so storedMethod reads the database even when a method
    // was asked for.
    return params.cost.value_or(costing::storedMethod(db));
}

bool ReportColumn::figure() const
{
    // Text, date and unknown kinds are not figures.
    return kind == ValueKind::Amount || kind == ValueKind::Quantity || kind == ValueKind::Integer;
}

ReportColumn textColumn(const QString &key, const QString &title)
{
    // A decimals value of -1 keeps whatever places the value has.
    return {key, title, ValueKind::Text, -1};
}

ReportColumn amountColumn(const QString &key, const QString &title)
{
    return {key, title, ValueKind::Amount, 2};
}

ReportColumn quantityColumn(const QString &key, const QString &title)
{
    return {key, title, ValueKind::Quantity, -1};
}

ReportColumn dateColumn(const QString &key, const QString &title)
{
    return {key, title, ValueKind::Date, -1};
}

// A field the table knows keeps that kind; record numbers become integers shown with no decimals.
ReportColumn fieldColumn(const QString &key, const QString &title)
{
    switch (fieldKind(key)) {
    case ValueKind::Integer:
        return {key, title, ValueKind::Integer, 0};
    case ValueKind::Amount:
        return amountColumn(key, title);
    case ValueKind::Quantity:
        return quantityColumn(key, title);
    case ValueKind::Date:
        return dateColumn(key, title);
    case ValueKind::Text:
        return textColumn(key, title);
    case ValueKind::Unknown:
        break;
    }
    // An unknown field becomes a date only when titleKind reads its title as a date; otherwise it
    // becomes text.
    return titleKind(title, false) == ValueKind::Date ? dateColumn(key, title) : textColumn(key, title);
}

QList<ReportColumn> numberedColumns(const QStringList &titles, int firstFigure)
{
    QList<ReportColumn> columns;
    for (int i = 0; i < titles.size(); ++i) {
        // The keys are 1-based: the first title is ReportGrid1.
        const QString key = QStringLiteral("ReportGrid%1").arg(i + 1);
        // Integer, text and unknown kinds all fall to the default branch and become text columns.
        switch (titleKind(titles[i], i >= firstFigure)) {
        case ValueKind::Date:
            columns << dateColumn(key, titles[i]);
            break;
        case ValueKind::Quantity:
            columns << quantityColumn(key, titles[i]);
            break;
        case ValueKind::Amount:
            columns << amountColumn(key, titles[i]);
            break;
        default:
            columns << textColumn(key, titles[i]);
        }
    }
    return columns;
}

QString templatePath(const Session &session, const QString &file)
{
    // Joins by plain concatenation, so programFolder must already end with a separator.
    return session.programFolder + QStringLiteral("Frf/") + file;
}

RowSet printList(const QString &period, const QString &title)
{
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    // Row 1 holds the period and row 2 the title; the title is empty when the caller gives none.
    list.rows = {{1, period}, {2, title}};
    return list;
}

report::Job listJob(const Session &session, const QString &file, const QString &title, const QString &dataSet,
                    const RowSet &rows)
{
    report::Job job;
    job.templatePath = templatePath(session, file);
    job.title = title;
    job.dataSets << report::DataSet{dataSet, rows};
    return job;
}

bool portraitPrint(const Session &session)
{
    // Returns true only when the stored print type equals the portrait value; a missing or
    // different setting gives false.
    return Settings(session.settingsFile).value(keys::kPrintType) == keys::kPrintPortrait;
}

const QList<ReportEntry> &reports()
{
    // One line per area; each area's file holds its entries.
    static const QList<ReportEntry> list = productReports() + cardReports() + periodStockReports() +
                                           billReports() + partnerReports() + ageingReports() +
                                           historyReports();
    return list;
}

const ReportEntry *findReport(const QString &name)
{
    // Linear search by name; if two entries share a name, the first one wins.
    for (const ReportEntry &r : reports())
        if (r.name == name)
            return &r;
    return nullptr;
}

QList<ReportColumn> reportColumns(const QString &name, const ReportParams &params)
{
    const ReportEntry *r = findReport(name);
    return r ? r->columns(params) : QList<ReportColumn>{};
}

MadeReport makeReport(const ReportEntry &entry, ReportSource &source, const ReportParams &params,
                      Outcome &outcome, const ProgressFn &progress)
{
    MadeReport made;
    // The outcome is reset first, so a failure left in it by the caller does not stop the job. If
    // the rows fail, made.job stays a default Job with no template.
    outcome = Outcome::success();
    made.rows = entry.rows(source, params, outcome, progress);
    if (outcome)
        made.job = entry.job(source, params, made.rows, outcome);
    return made;
}

} // namespace th::catalogue
