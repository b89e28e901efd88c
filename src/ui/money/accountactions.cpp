#include "ui/money/accountactions.h"

#include "core/common/dates.h"
#include "core/money/accountservice.h"
#include "core/money/moneyreport.h"
#include "core/statements/statements.h"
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
    report::Job job;
    if (rows.isEmpty())
        return job;
    const Session &s = ctx.session;
    const QString period = shownPeriod(start, end);
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    list.rows = {{1, period}, {2, QString()}};
    job.templatePath = s.programFolder + QStringLiteral("Frf/MoneyMonth.frf");
    job.title = QStringLiteral("财务月结");
    job.dataSets << report::DataSet{QStringLiteral("PrintReport"), rows}
                 << report::DataSet{QStringLiteral("PrintList"), list};
    job.variables.insert(QStringLiteral("CustomerListType"), statements::partnerListType(s.partnerType));
    job.variables.insert(QStringLiteral("Period"), period);
    return job;
}

void runMonthReport(AppContext &ctx, QWidget *parent)
{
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
