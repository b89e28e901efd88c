#pragma once
// The lists and reports that the command line can write without a window: each
// name maps to the core function its window calls, the column titles the window
// shows and the template it prints through.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace th::headless {

// What the options of the command asked for; unset dates are invalid QDates.
struct ReportArgs {
    QDate date;                              // --date (stock, warning, partners, accounts)
    QDate from, to;                          // --from / --to
    bool customers = true;                   // --type customer | supplier
    bool typeGiven = false;                  // --type was on the command line
    QString partner;                         // --partner
    QString kind;                            // --kind (bill or money kind)
    QString state;                           // --state
    QString product;                         // --product (name part)
    QString serial;                          // --serial (bill number part)
    bool profit = false;                     // --profit
    std::optional<costing::CostMethod> cost; // --cost; the set's setting when absent
};

struct Column {
    QString key;   // column of the row set
    QString title; // the grid's or the template's title
    bool number = false;
};

struct MadeReport {
    RowSet rows;
    QList<Column> columns;
    report::Job job; // for --pdf
};

struct NamedReport {
    QString name;
    QString summary; // one line of --help
    QString example; // options after "--report NAME --set FILE"
    bool needsRange = false;
    bool needsPartner = false;
};

const QList<NamedReport> &namedReports();
const NamedReport *findReport(const QString &name);

// Runs the report's core function on the open set of `ctx` (whose program
// folder holds Frf/), as the signed-in user of its session.
Outcome makeReport(const NamedReport &report, AppContext &ctx, const ReportArgs &args, MadeReport &out);

} // namespace th::headless
