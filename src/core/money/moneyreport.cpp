/*
 * Builds the money-bill list, the month report and the search criteria from the dialog's typed
 * inputs. moneyReport joins MoneyTable to Account, adds the criteria's clauses and the owner
 * filter, picks one of six orders and copies every row into a RowSet while reporting progress.
 * monthReport asks accountRows for each visible account's opening, in and out figures in one query
 * and turns them into text lines plus a total. Both report progress through cancelled, which turns
 * a stop from the callback into a kMsgCancelled failure and an early return.
 */
#include "core/money/moneyreport.h"

#include "core/common/numbers.h"
#include "core/db/collation.h"
#include "core/money/moneybillservice.h"

#include <QSqlRecord>

namespace th::money {

namespace {

// Rows read between two progress reports (and cancel checks).
constexpr int kProgressStep = 2000;

// One line of the month report before formatting; accountRows has already rounded each Money to
// two places.
struct AccountRow {
    qint64 index;
    QString name;
    Money opening; // opening amount + money before the period
    Money in;      // money in over the period
    Money out;     // money out over the period
};

// Every account the filter lets through, in key order, with its figures for the
// period [start, before). Each sum is a range of the money index on account and
// date: the opening sum is read from the index alone, the period's from the rows
// of the period only; one grouped pass over every money row costs far more.
bool accountRows(Database &db, const OwnerFilter &accountFilter, const OwnerFilter &moneyFilter,
                 const QDate &start, const QDate &before, QVector<AccountRow> &out, Outcome &outcome)
{
    const Dialect &d = db.dialect();
    // Wraps one correlated sum subquery for each account row. The moneyFilter's values are
    // appended to binds when sum is called, so a subquery's range values must be pushed before the
    // call and the filter values follow them, matching the placeholder order in the text.
    const auto sum = [&](const QString &column, const QString &range, Binds &binds) {
        return QStringLiteral("(Select ") + d.sumScaled(column) +
               QStringLiteral(" From MoneyTable Where (MoneyAccount = Account.AccountIndex) And ") + range +
               QStringLiteral(" And (MoneyIndex > 1)") + moneyFilter.sql(binds) + QStringLiteral(")");
    };
    const QString s = toSqlDate(start);
    const QString b = toSqlDate(before);
    const QString period = QStringLiteral("(MoneyCreateTime >= ?) And (MoneyCreateTime < ?)");
    // Bind order mirrors the text: start for the opening range, then the filter's values, then
    // start and before for each period sum, and the account filter's values last.
    Binds binds{s};
    QString sql = QStringLiteral("Select AccountIndex, AccountName, AccountBase, ") +
                  sum(QStringLiteral("MoneySum"), QStringLiteral("(MoneyCreateTime < ?)"), binds);
    binds << s << b;
    sql += QStringLiteral(", ") + sum(QStringLiteral("MoneyIn"), period, binds);
    binds << s << b;
    sql += QStringLiteral(", ") + sum(QStringLiteral("MoneyOut"), period, binds);
    sql += QStringLiteral(" From Account Where (AccountIndex > 1)") + accountFilter.sql(binds) +
           QStringLiteral(" Order By AccountIndex");
    Query q(db);
    if (!q.open(sql, binds)) {
        outcome = q.outcome();
        return false;
    }
    while (q.next()) {
        const QSqlQuery &r = q.raw();
        // Opening is AccountBase rounded to two places plus the rounded sum of MoneySum before
        // start; in and out are rounded sums over the period. Every account that passes the filter
        // yields one line, whether it has money rows or not.
        out.append(
            {r.value(0).toLongLong(), r.value(1).toString(),
             Money::fromDouble(r.value(2).toDouble()).rounded(2) + Dialect::fromScaled(r.value(3)).rounded(2),
             Dialect::fromScaled(r.value(4)).rounded(2), Dialect::fromScaled(r.value(5)).rounded(2)});
    }
    return true;
}

// Returns true only when the callback asks to stop, and only then sets outcome to the
// kMsgCancelled failure; a run that continues leaves outcome untouched.
bool cancelled(const ProgressFn &progress, int percent, Outcome &outcome)
{
    if (reportProgress(progress, percent))
        return false;
    outcome = Outcome::fail(kMsgCancelled);
    return true;
}

} // namespace

// Built on the first call and shared afterwards; this order is the grid's column order, not the
// query's.
const QList<ReportColumn> &moneyReportColumns()
{
    static const QList<ReportColumn> columns{
        {QStringLiteral("MoneyIndex"), QStringLiteral("记录号"), 50},
        {QStringLiteral("MoneySerial"), QStringLiteral("单据编号"), 60},
        {QStringLiteral("MoneyCreateTime"), QStringLiteral("录入时间"), 70},
        {QStringLiteral("AccountName"), QStringLiteral("帐户名称"), 90},
        {QStringLiteral("MoneyUser"), QStringLiteral("客户名称"), 116},
        {QStringLiteral("MoneyIn"), QStringLiteral("收入"), 60},
        {QStringLiteral("MoneyOut"), QStringLiteral("支出"), 60},
        {QStringLiteral("MoneySum"), QStringLiteral("合计"), 65},
        {QStringLiteral("MoneyPower"), QStringLiteral("业务员"), 50},
        {QStringLiteral("MoneyType"), QStringLiteral("类别"), 40},
        {QStringLiteral("MoneyToken"), QStringLiteral("凭证"), 40},
        {QStringLiteral("MoneyReason"), QStringLiteral("收支种类"), 60},
        {QStringLiteral("MoneyRemark"), QStringLiteral("备注信息"), 128}};
    return columns;
}

QStringList moneySortItems()
{
    return {QStringLiteral("按时间排"), QStringLiteral("按帐户排"), QStringLiteral("按金额排"),
            QStringLiteral("按编号排"), QStringLiteral("按客户排"), QStringLiteral("按业务员排")};
}

RowSet moneyReport(Database &db, const MoneyReportRequest &request, Outcome &outcome,
                   const ProgressFn &progress)
{
    // Names (account, partner, salesman) in Chinese order; the time and the key
    // break ties so that the list keeps a stable order.
    const Dialect &d = db.dialect();
    const QString tail = QStringLiteral(",MoneyCreateTime,MoneyIndex");
    // Indexed by the sort choice, in the order of moneySortItems. Each order after the first ends
    // with time and then key, so equal names or amounts keep one fixed order.
    const QString orders[] = {
        QStringLiteral(" Order By MoneyCreateTime,MoneyIndex"),
        QStringLiteral(" Order By ") + orderByName(d, QStringLiteral("AccountName")) + tail,
        QStringLiteral(" Order By MoneySum Desc") + tail,
        QStringLiteral(" Order By MoneySerial") + tail,
        QStringLiteral(" Order By ") + orderByName(d, QStringLiteral("MoneyUser")) + tail,
        QStringLiteral(" Order By ") + orderByName(d, QStringLiteral("MoneyPower")) + tail,
    };
    // Starts as success, so only a failed open or a cancel changes it.
    outcome = Outcome::success();
    RowSet r;
    if (cancelled(progress, 0, outcome))
        return r;
    Binds binds;
    QString sql = QStringLiteral(
        "Select MoneyIndex,MoneyCreateTime,MoneySerial,MoneyKind,AccountName,MoneyUser,MoneyIn,MoneyOut,"
        "MoneySum,MoneyReason,MoneyType,MoneyToken,MoneyRemark,MoneyPower From Account,MoneyTable Where "
        "(AccountIndex = MoneyAccount) And (MoneyIndex > 1)");
    // Criteria binds come first, then the money filter's, then the nature, the same order as their
    // clauses in the text.
    sql += request.criteria.sql(db.dialect(), binds);
    sql += request.moneyFilter.sql(binds);
    // Outside the finance module, only bills of the requested partner nature are listed.
    if (request.module != modules::kMoney) {
        sql += QStringLiteral(" And (MoneyNature = ?)");
        binds << request.partnerType;
    }
    // A sort out of range falls back to the nearest end: -1 sorts by time and 9 sorts by salesman.
    sql += orders[qBound(0, request.sort, 5)];
    Query q(db);
    if (!q.open(sql, binds)) {
        outcome = q.outcome();
        return r;
    }
    // Column names come from the query's record, so they follow the Select list and not
    // moneyReportColumns.
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i)
        r.columns << rec.fieldName(i);
    // A cancel from here on returns an empty RowSet, dropping the columns and rows read so far.
    if (cancelled(progress, 10, outcome))
        return {};
    const int n = int(r.columns.size());
    int percent = 10;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.raw().value(i);
        r.rows.append(std::move(row));
        // The row count is not known beforehand: creep towards 90.
        if (r.rows.size() % kProgressStep == 0) {
            // Each step closes a quarter of the gap to 90 with integer division: 10, 30, 45, 56,
            // 64, and so on. Once the gap falls below 4 the step is 0, so progress stops at 87 and
            // never reaches 90.
            percent += (90 - percent) / 4;
            if (cancelled(progress, percent, outcome))
                return {};
        }
    }
    if (cancelled(progress, 100, outcome))
        return {};
    return r;
}

Outcome buildCriteria(const MoneySearchInput &in, MoneyCriteria &criteria)
{
    // An amount box may hold one leading minus; the rest must be a number.
    NumberFault fault = NumberFault::None;
    // Returns true with no value when the box is blank after normalizing, true with the value when
    // it reads, and false when readTypedNumber refuses it, which leaves fault set for refused.
    auto amount = [&fault](const QString &text, std::optional<double> &value) {
        value.reset();
        if (normalizedNumberText(text).isEmpty())
            return true;
        value = readTypedNumber(text, &fault, true);
        return value.has_value();
    };
    // TooLarge gets its own message and any other fault gets the bad-amount one; focus names the
    // box to select.
    auto refused = [&fault](const QString &focus) {
        return Outcome::fail(fault == NumberFault::TooLarge ? kMsgTooLarge : kMsgBadAmount, focus);
    };
    std::optional<double> above;
    std::optional<double> below;
    // Both boxes are read even when amounts are unused, so a malformed box is refused either way,
    // the lower box first.
    if (!amount(in.amountFrom, above))
        return refused(kFocusAmountFrom);
    if (!amount(in.amountTo, below))
        return refused(kFocusAmountTo);

    MoneyCriteria c;
    if (in.useDates) {
        c.from = in.from;
        c.to = in.to;
    }
    if (in.useAmounts) {
        c.amountAbove = above;
        c.amountBelow = below;
    }
    // An empty list, or one holding kAll anywhere, leaves accounts empty, which adds no account
    // clause.
    if (!in.accounts.contains(kAll))
        c.accounts = in.accounts;
    c.clerk = in.clerk;
    // kAll means no condition: it becomes an empty string, which sql() skips.
    auto choice = [](const QString &v) { return v == kAll ? QString() : v; };
    c.reason = choice(in.reason);
    c.type = choice(in.type);
    c.token = choice(in.token);
    c.partner = in.partner;
    // Kinds out of range are clamped to AllKinds or Payments.
    c.kind = qBound(0, in.kind, 2);
    c.remark = in.remark;
    c.serial = in.serial;
    criteria = c;
    return Outcome::success();
}

// The columns are set before any read, so a cancel at 25 or 50, a failed read or no account still
// returns the nine column names with no rows.
RowSet monthReport(Database &db, const QDate &start, const QDate &end, const OwnerFilter &accountFilter,
                   const OwnerFilter &moneyFilter, Outcome &outcome, const ProgressFn &progress)
{
    outcome = Outcome::success();
    RowSet r;
    for (int i = 1; i <= 9; ++i)
        r.columns << QStringLiteral("ReportGrid%1").arg(i);
    if (cancelled(progress, 25, outcome))
        return r;
    QVector<AccountRow> accounts;
    // The period is [start, end + 1): with start on the 1st and end on the 30th, before is the
    // 31st. If end is before start, qMax makes the period [start, start), so in and out are zero
    // and only the openings show.
    if (!accountRows(db, accountFilter, moneyFilter, start, qMax(start, end.addDays(1)), accounts, outcome) ||
        accounts.isEmpty())
        return r;
    if (cancelled(progress, 50, outcome))
        return r;
    // The five figures are opening, in, out, net = in − out, and closing = opening + net; totals
    // add each account's figures column by column.
    Money totals[5];
    auto line = [](const QString &name, const Money f[5]) {
        QVariantList row{name};
        for (int i = 0; i < 5; ++i)
            row << amountText(f[i]);
        // Three blanks pad the line to nine cells: the name, five amounts and three empty cells.
        row << QString() << QString() << QString();
        return row;
    };
    for (const AccountRow &a : accounts) {
        const Money net = a.in - a.out;
        const Money f[5] = {a.opening, a.in, a.out, net, a.opening + net};
        for (int i = 0; i < 5; ++i)
            totals[i] += f[i];
        r.rows << line(a.name, f);
    }
    r.rows << line(kTotalLine, totals);
    if (cancelled(progress, 100, outcome))
        return {};
    return r;
}

} // namespace th::money
