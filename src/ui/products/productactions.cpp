/*
 * Turns the product windows and stock reports into plain calls. The editor and search dialogs live
 * on the stack, run modally and reduce to a bool for the caller. Both stock reports share one
 * row-gathering helper, used by the period report runner and by the job builders. stockReportJob
 * has two forms: one gathers rows itself and stops on a failed outcome, the other turns already
 * gathered rows into a catalogue job.
 */
#include "ui/products/productactions.h"

#include "core/stockreports/stockreports.h"
#include "report/catalogue/productreports.h"
#include "ui/products/tformproduct.h"
#include "ui/products/tformproductsearch.h"
#include "ui/shared/periodreport.h"

namespace th::products {

bool newProduct(AppContext &ctx, QWidget *parent)
{
    TFormProduct form(ctx, parent);
    // When prepare fails the editor is never shown and the call reports no change.
    if (!form.prepare(QStringLiteral("新增")))
        return false;
    const int r = form.exec();
    // A cancelled editor still counts as saved if it added any product while open, so callers
    // refresh.
    return r == QDialog::Accepted || form.addedAny();
}

bool editProduct(AppContext &ctx, qint64 productIndex, QWidget *parent)
{
    TFormProduct form(ctx, parent);
    if (!form.prepare(QStringLiteral("修改"), productIndex))
        return false;
    const int r = form.exec();
    // Likewise a deletion made inside the editor counts as a change even when the window is closed
    // without OK.
    return r == QDialog::Accepted || form.deleted();
}

bool searchProducts(AppContext &ctx, QWidget *parent)
{
    TFormProductSearch form(ctx, parent);
    form.prepare();
    return form.exec() == QDialog::Accepted;
}

namespace {

RowSet stockReportRows(Database &db, const stockreports::ReportRequest &request, bool profit,
                       Outcome &outcome, const ProgressFn &progress)
{
    // profit picks the sales profit report, otherwise the in/out report; both take the same
    // request and progress callback.
    return profit ? stockreports::salesProfitReport(db, request, outcome, progress)
                  : stockreports::inOutReport(db, request, outcome, progress);
}

} // namespace

report::Job stockReportJob(AppContext &ctx, const stockreports::ReportRequest &request, bool profit,
                           Outcome &outcome)
{
    // No progress callback is passed, since this form runs without windows.
    const RowSet rows = stockReportRows(ctx.db, request, profit, outcome, {});
    // A failed gathering yields a default Job rather than one built over partial rows.
    return outcome ? stockReportJob(ctx, request, profit, rows) : report::Job{};
}

report::Job stockReportJob(AppContext &ctx, const stockreports::ReportRequest &request, bool profit,
                           const RowSet &rows)
{
    // No rows give a default Job, whose empty template path tells callers that no product matched.
    if (rows.isEmpty())
        return {};
    return catalogue::stockPeriodJob(ctx.session, request.start, request.end, profit, rows, request.cost);
}

void runStockReport(AppContext &ctx, QWidget *parent, bool profit, int sortField, int sortDirection)
{
    stockreports::ReportRequest base;
    base.sortField = sortField;
    base.sortDirection = sortDirection;
    base.search = rememberedSearch(ctx.session);
    // The search and cost method are read once here, so every period the runner asks for uses the
    // same ones.
    base.cost = costing::storedMethod(ctx.db);
    // Captured by value; each callback builds a request for the dates the runner hands it, e.g. a
    // chosen month fills only start and end.
    auto request = [base](const QDate &start, const QDate &end) {
        stockreports::ReportRequest r = base;
        r.start = start;
        r.end = end;
        return r;
    };
    runPeriodReport(
        ctx, parent,
        [request, profit](Database &db, const QDate &start, const QDate &end, const ProgressFn &progress,
                          Outcome &outcome) {
            return stockReportRows(db, request(start, end), profit, outcome, progress);
        },
        [&ctx, request, profit](const QDate &start, const QDate &end, const RowSet &rows) {
            return stockReportJob(ctx, request(start, end), profit, rows);
        });
}

} // namespace th::products
