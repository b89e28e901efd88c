#pragma once
// The catalogue of lists and reports: for each its name, the parameters it
// takes, its columns (title and kind), the core function that gathers its rows
// and the printed form (template, data sets, variables) over those rows. The
// windows, the command line and its help all read it, so a report's columns are
// written once. docs/report-catalogue.md says how to add one.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/common/valuekind.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "report/reportengine.h"

#include <QDate>
#include <QFlags>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace th::catalogue {

// What a report is asked for; a date not given is an invalid QDate.
struct ReportParams {
    QDate date;             // the day of a stock or balance list
    QDate from, to;         // the period, both days included
    bool customers = true;  // the sales side (customers) or the purchase side (suppliers)
    bool sideGiven = false; // the side was chosen, not defaulted
    QString partner;        // one partner's name
    QString kind;           // a bill or money kind
    QString state;          // a bill state
    QString product;        // part of a product name
    QString serial;         // part of a bill number
    bool profit = false;    // with cost and profit columns
    // The cost method of the cost figures; the set's own choice when none is given.
    std::optional<costing::CostMethod> cost;
    QString writer; // the user who made a change (the change journal)
};

// The cost method a report costs by: the one asked for, or the set's.
costing::CostMethod costMethod(Database &db, const ReportParams &params);

// The parameters a report reads; the command line offers them and refuses a
// report whose required ones are missing.
enum class Param {
    Date = 0x1,
    Period = 0x2,
    Side = 0x4,
    Partner = 0x8,
    Kind = 0x10,
    State = 0x20,
    Product = 0x40,
    Serial = 0x80,
    Profit = 0x100,
    Cost = 0x200,
    Writer = 0x400,
};
Q_DECLARE_FLAGS(Params, Param)

struct ReportColumn {
    QString key;   // the row set's column
    QString title; // the grid's header, the CSV's and the sheet's first row
    ValueKind kind = ValueKind::Text;
    // Places shown: amounts two, whole numbers none; -1 keeps the places a
    // value has (quantities).
    int decimals = -1;

    // Counted figures (amounts, quantities, record numbers), shown as numbers.
    bool figure() const;
};

ReportColumn textColumn(const QString &key, const QString &title);
ReportColumn amountColumn(const QString &key, const QString &title);
ReportColumn quantityColumn(const QString &key, const QString &title);
ReportColumn dateColumn(const QString &key, const QString &title);
// A stored field whose kind the account set's field table knows (record numbers,
// amounts, dates); any other field is text, or a date when its title says so.
ReportColumn fieldColumn(const QString &key, const QString &title);
// The numbered columns ReportGrid1.. of period reports: the kind goes by the
// title ("日期" dates, "数量" quantities), the rest from `firstFigure` on are amounts.
QList<ReportColumn> numberedColumns(const QStringList &titles, int firstFigure);

// The connection a report reads (the caller's thread's own) and the process
// state it reads with: the user's owner filters, the program folder.
struct ReportSource {
    Database &db;
    const Session &session;
};

// A report's rows with the printed form over them.
struct MadeReport {
    RowSet rows;
    report::Job job; // no template when there is nothing to print
};

struct ReportEntry {
    QString name;    // the command line's --report NAME
    QString summary; // one line of --help
    QString example; // options after "--report NAME --set FILE" in --help
    Params takes;    // parameters read
    Params needs;    // of those, the ones without a default
    std::function<QList<ReportColumn>(const ReportParams &)> columns;
    // The core function behind the report.
    std::function<RowSet(ReportSource &, const ReportParams &, Outcome &, const ProgressFn &)> rows;
    // The printed form over the rows: template, data sets and variables. May
    // read more of the set (a partner's own row) and fail.
    std::function<report::Job(ReportSource &, const ReportParams &, const RowSet &, Outcome &)> job;
};

// Every report, in the order --help lists them.
const QList<ReportEntry> &reports();
const ReportEntry *findReport(const QString &name);
// The columns of a report for the given parameters; empty for an unknown name.
QList<ReportColumn> reportColumns(const QString &name, const ReportParams &params = {});

// Gathers the rows and builds the printed form.
MadeReport makeReport(const ReportEntry &entry, ReportSource &source, const ReportParams &params,
                      Outcome &outcome, const ProgressFn &progress = {});

// Helpers for the entries.
// Frf/NAME under the program folder.
QString templatePath(const Session &session, const QString &file);
// The data set "PrintList" that period templates read: ListIndex 1 the period, 2 the title.
RowSet printList(const QString &period, const QString &title = {});
// A template over one data set of rows.
report::Job listJob(const Session &session, const QString &file, const QString &title, const QString &dataSet,
                    const RowSet &rows);
// Whether the printed reports go portrait (the settings' "纵向打印").
bool portraitPrint(const Session &session);

} // namespace th::catalogue

Q_DECLARE_OPERATORS_FOR_FLAGS(th::catalogue::Params)
