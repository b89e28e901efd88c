/*
 * Thin entry points that open the account dialogs and run the month report, and turn each dialog's
 * result into a return value for the caller. newAccount gives the add form a submit callback that
 * creates the account through AccountService under the current user. openAccount loads the account
 * window first, then passes back both its changed flag and any criteria it asked for. The month
 * report goes through runPeriodReport with a query step and a print step.
 */
#include "ui/money/accountactions.h"

#include "core/money/accountservice.h"
#include "core/money/moneyreport.h"
#include "report/catalogue/billreports.h"
#include "ui/money/tformaccount.h"
#include "ui/money/tformaccount2.h"
#include "ui/shared/periodreport.h"

namespace th::money {

bool newAccount(AppContext &ctx, QWidget *parent)
{
    TFormAccount2 form(ctx, parent);
    form.prepareNew();
    form.submit = [&ctx](const QString &name, const QString &base) {
        return AccountService(ctx.db).create(name, base, ctx.session.currentUser);
    };
    return form.exec() == QDialog::Accepted;
}

// changed is reset first, so a failed load reports nothing written. The window's reportWanted is
// returned whether or not the dialog was accepted.
std::optional<MoneyCriteria> openAccount(AppContext &ctx, qint64 accountIndex, QWidget *parent, bool &changed)
{
    changed = false;
    TFormAccount w(ctx, parent);
    if (!w.load(accountIndex))
        return std::nullopt;
    w.exec();
    changed = w.changed;
    return w.reportWanted;
}

bool searchAccounts(AppContext &ctx, QWidget *parent)
{
    TFormAccount3 w(ctx, parent);
    return w.exec() == QDialog::Accepted;
}

report::Job monthReportJob(const AppContext &ctx, const QDate &start, const QDate &end, const RowSet &rows)
{
    return catalogue::monthPrint(ctx.session, start, end, rows);
}

void runMonthReport(AppContext &ctx, QWidget *parent)
{
    // Both filters are captured by value, so the query uses the filters as they were when the
    // report was started.
    const OwnerFilter accounts = ctx.session.accountFilter;
    const OwnerFilter money = ctx.session.moneyFilter;
    runPeriodReport(
        ctx, parent,
        [accounts, money](Database &db, const QDate &start, const QDate &end, const ProgressFn &progress,
                          Outcome &outcome) {
            return monthReport(db, start, end, accounts, money, outcome, progress);
        },
        [&ctx](const QDate &start, const QDate &end, const RowSet &rows) {
            return monthReportJob(ctx, start, end, rows);
        });
}

} // namespace th::money
