/*
 * Builds the goods-bill reports. billReport lists matching bills, optionally with cost and profit,
 * and billDetail lists matching lines joined to their bills. Both build their SQL from the
 * criteria through sideAndOwner and read it through fetchRows and readRows, which report progress
 * and stop on cancel. Progress goes to 5 at the start, 10 once the query is open, toward 95 while
 * rows arrive, and 100 at the end; with the moving average the read takes the first half and the
 * costing pass takes 50 to 99. settleBills marks bills settled in one transaction and journals
 * each of them.
 */
#include "core/goodsreports/goodsreports.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/costing/averagecost.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/history/journal.h"

#include <QHash>
#include <QSqlRecord>
#include <cmath>

namespace th::goodsreports {

namespace {

// How often the row loops ask whether to go on.
constexpr int kRowsPerStep = 512;

// The bills of the module's side the user may see, narrowed by the bill criteria.
QString sideAndOwner(const Session &session, const BillCriteria &criteria, const Dialect &d, Binds &binds)
{
    // The bill criteria come first, then the session's bill filter, then the kind list. Each piece
    // appends its binds as it adds its SQL, so the binds follow the placeholders in order.
    const SqlCondition bill = criteria.billCondition(d);
    QString sql = bill.sql;
    binds << bill.binds;
    sql += session.billFilter.sql(binds);
    // The side's own kinds and the stock adjustments, which belong to no side.
    const QStringList kinds =
        goods::sideKinds(session.partnerType == 1 ? goods::Side::Customer : goods::Side::Supplier) +
        goods::adjustmentKinds();
    // One placeholder is added per kind: three kinds give "BillKind IN (?,?,?)" with the three
    // kinds bound in the same order.
    QStringList marks;
    for (const QString &k : kinds) {
        marks << QStringLiteral("?");
        binds << k;
    }
    sql += QStringLiteral(" And (BillKind IN (") + marks.join(QLatin1Char(',')) + QStringLiteral("))");
    return sql;
}

// Reads the rows of an open query, asking `progress` between 10 and 95 as it goes.
bool readRows(Query &q, RowSet &set, const ProgressFn &progress, Outcome &outcome)
{
    // The column count is read once. Each row then holds one value per selected column, in select
    // order, so RowSet columns match by position.
    const int n = q.raw().record().count();
    int seen = 0;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.raw().value(i);
        set.rows << row;
        if (++seen % kRowsPerStep == 0) {
            // The row count is not known ahead: the bar closes in on 95 as rows come.
            const int percent = 95 - int(85.0 * kRowsPerStep / (seen + kRowsPerStep));
            if (!reportProgress(progress, percent)) {
                outcome = Outcome::fail(kMsgCancelled);
                // On cancel the rows read so far are dropped, so a caller gets either the whole
                // result or none.
                set.rows.clear();
                return false;
            }
        }
    }
    return true;
}

// Runs the statement and reads its rows into `set`; false on failure or cancel.
bool fetchRows(Database &db, const QString &sql, const Binds &binds, RowSet &set, const ProgressFn &progress,
               Outcome &outcome)
{
    Query q(db);
    if (!q.open(sql, binds)) {
        outcome = q.outcome();
        return false;
    }
    // The value 10 is reported only after the statement has opened, so the time the statement
    // takes to run counts as the first step.
    if (!reportProgress(progress, 10)) {
        outcome = Outcome::fail(kMsgCancelled);
        return false;
    }
    return readRows(q, set, progress, outcome);
}

bool started(const ProgressFn &progress, Outcome &outcome)
{
    outcome = Outcome::success();
    // The value 5 is reported before any SQL runs; a refusal here ends the report with
    // kMsgCancelled.
    if (reportProgress(progress, 5))
        return true;
    outcome = Outcome::fail(kMsgCancelled);
    return false;
}

} // namespace

QStringList billReportFields(bool withProfit)
{
    // The order matters: the profit columns are inserted at index 7, right after BillMoney at
    // index 6.
    QStringList f{QStringLiteral("BillIndex"),      QStringLiteral("BillSerial"), QStringLiteral("BillKind"),
                  QStringLiteral("BillCreateTime"), QStringLiteral("BillUser"),   QStringLiteral("BillSum"),
                  QStringLiteral("BillMoney")};
    if (withProfit)
        f << QStringLiteral("BillCost") << QStringLiteral("BillEarn");
    return f << QStringLiteral("BillPower") << QStringLiteral("BillState") << QStringLiteral("BillRemark");
}

QStringList billOrderNames()
{
    return {QStringLiteral("按时间排"), QStringLiteral("按类型排"), QStringLiteral("按金额排"),
            QStringLiteral("按编号排"), QStringLiteral("按客户排"), QStringLiteral("按业务员排")};
}

RowSet billReport(Database &db, const Session &session, const BillCriteria &criteria, BillOrder order,
                  bool withProfit, Outcome &outcome, const ProgressFn &progress, costing::CostMethod cost)
{
    RowSet set;
    // The columns start without profit and switch to the profit list only after the rows have been
    // read in the withProfit branch.
    set.columns = billReportFields(false);
    const bool average = withProfit && cost == costing::CostMethod::Average;
    if (!started(progress, outcome))
        return set;

    const Dialect &d = db.dialect();
    Binds binds;
    QString sql = QStringLiteral("SELECT BillIndex, BillSerial, BillKind, BillCreateTime, BillUser, BillSum, "
                                 "BillMoney, BillPower, BillState, BillRemark");
    // Only the purchase-price cost uses this subquery. Its CostSum column comes last in each row
    // and is removed with takeLast below. The inner JOIN means a line whose number matches no
    // product adds nothing to the cost.
    if (withProfit && !average)
        // Over all lines of the bill, whatever the product search matched.
        // Each line's cost exact, in units of 1e-8 (a bill's cost up to 92 thousand million).
        sql += QStringLiteral(", (SELECT %1 FROM Store JOIN Product ON "
                              "ProductSerial = StoreSerial WHERE StoreBill = Bill.BillIndex AND "
                              "ProductIndex > 1) AS CostSum")
                   .arg(d.sumOf(d.scaled(QStringLiteral("ProductPriceIn")) + QStringLiteral(" * ") +
                                d.scaled(QStringLiteral("StoreNumber"))));
    const SqlCondition lines = criteria.lineCondition(d);
    // A product search over a long period reads the matching lines once; a
    // short period probes the lines of each of its few bills instead.
    const bool readLinesOnce =
        criteria.hasLineFields() && (!criteria.useDates || criteria.from.daysTo(criteria.to) > 366);
    // Either form keeps only bills that have a line matching lineCondition. With no line fields
    // this means any line at all, so a bill without lines is never listed.
    sql +=
        (readLinesOnce ? QStringLiteral(" FROM Bill WHERE (BillIndex > 1) AND BillIndex IN (SELECT StoreBill "
                                        "FROM Store WHERE StoreBill IS NOT NULL")
                       : QStringLiteral(" FROM Bill WHERE (BillIndex > 1) AND EXISTS (SELECT 1 FROM Store "
                                        "WHERE StoreBill = Bill.BillIndex")) +
        lines.sql + QLatin1Char(')');
    binds << lines.binds;
    // The side and owner SQL follows the line subquery, and its binds follow lines.binds, matching
    // the placeholder order.
    sql += sideAndOwner(session, criteria, d, binds);
    // Names (kind, partner, clerk) in Chinese order.
    const QString orders[] = {
        QStringLiteral(" ORDER BY BillCreateTime, BillIndex"),
        QStringLiteral(" ORDER BY %1, BillIndex").arg(orderByName(d, QStringLiteral("BillKind"))),
        QStringLiteral(" ORDER BY BillSum DESC, BillCreateTime, BillIndex"),
        QStringLiteral(" ORDER BY BillSerial, BillCreateTime, BillIndex"),
        QStringLiteral(" ORDER BY %1, BillCreateTime, BillIndex")
            .arg(orderByName(d, QStringLiteral("BillUser"))),
        QStringLiteral(" ORDER BY %1, BillCreateTime, BillIndex")
            .arg(orderByName(d, QStringLiteral("BillPower")))};
    // An out-of-range order is clamped: 9 gives 5, which orders by salesman. The trailing
    // BillIndex breaks ties so the order is stable.
    sql += orders[qBound(0, int(order), 5)];

    RowSet raw;
    // Halving the percentages ends the read near 47, which leaves 50 to 99 for the costing pass.
    const ProgressFn firstHalf = [&progress](int p) { return reportProgress(progress, p / 2); };
    if (!fetchRows(db, sql, binds, raw, average ? firstHalf : progress, outcome))
        return set;
    costing::AverageCost averages;
    if (average && !raw.rows.isEmpty()) {
        // The costs of every line up to the last bill listed, in one pass.
        costing::PassRequest pass;
        pass.billCosts = true;
        for (int r = 0; r < raw.size(); ++r)
            pass.until = qMax(pass.until, fromSqlDate(raw.cell(r, 3)));
        if (!averages.run(db, pass, outcome, progress, 50, 99))
            return set;
    }
    if (!withProfit) {
        set.rows = std::move(raw.rows);
    } else {
        set.columns = billReportFields(true);
        set.rows.reserve(raw.rows.size());
        for (QVariantList r : raw.rows) {
            const QString kind = r.at(2).toString();
            // A stock adjustment is no sale: it has neither cost nor profit.
            const bool adjustment = goods::isAdjustment(kind);
            // Without the moving average the last column is the cost at the purchase price.
            const qint64 costUnits = average ? 0 : r.takeLast().toLongLong();
            // The cost units carry twice the scaled decimals because both factors were scaled. abs
            // drops the sign the stored quantities carry, and the cost is rounded to cents.
            const Money cost = adjustment
                                   ? Money()
                                   : (average ? averages.billCost(r.at(0).toLongLong())
                                              : Money::fromScaled(costUnits, 2 * Dialect::kScaledDecimals))
                                         .abs()
                                         .rounded(2);
            const Money sum = Money::fromDouble(r.at(5).toDouble());
            // For a sale with sum 100 and cost 60 the profit is 40. For other kinds the cost is
            // added to the stored sum.
            const Money earn = adjustment ? Money() : kind == goods::kKindSale ? sum - cost : sum + cost;
            // Earn is inserted at 7 and then cost at 7, which leaves cost at 7 and earn at 8, as
            // in billReportFields(true). Adding 0.0 turns a negative zero into 0.
            r.insert(7, earn.rounded(2).toDouble() + 0.0);
            r.insert(7, cost.toDouble() + 0.0);
            set.rows << std::move(r);
        }
    }
    reportProgress(progress, 100);
    return set;
}

QStringList detailOrderNames()
{
    return {QStringLiteral("按开单时间排"), QStringLiteral("按单据编号排"), QStringLiteral("按单据类型排"),
            QStringLiteral("按客户名称排"), QStringLiteral("按业务员排"),   QStringLiteral("按货品编号排"),
            QStringLiteral("按货品类别排"), QStringLiteral("按货品名称排"), QStringLiteral("按货品规格排"),
            QStringLiteral("按货品数量排"), QStringLiteral("按货品金额排")};
}

QString detailOrderField(int order)
{
    // "按单据编号排" orders by the record number, as the bills were entered.
    static const char *const fields[] = {"BillCreateTime", "BillIndex",   "BillKind",   "BillUser",
                                         "BillPower",      "StoreSerial", "StoreClass", "StoreName",
                                         "StoreType",      "StoreNumber", "StoreSum"};
    // An out-of-range order is clamped into 0 to 10.
    return QString::fromLatin1(fields[qBound(0, order, 10)]);
}

RowSet billDetail(Database &db, const Session &session, const BillCriteria &criteria, int order,
                  bool descending, Outcome &outcome, const ProgressFn &progress)
{
    RowSet set;
    set.columns = QStringList{
        QStringLiteral("BillIndex"),   QStringLiteral("BillCreateTime"), QStringLiteral("BillSerial"),
        QStringLiteral("BillKind"),    QStringLiteral("BillUser"),       QStringLiteral("BillPower"),
        QStringLiteral("StoreSerial"), QStringLiteral("StoreClass"),     QStringLiteral("StoreName"),
        QStringLiteral("StoreType"),   QStringLiteral("StoreUnit"),      QStringLiteral("StoreNumber"),
        QStringLiteral("StorePrice"),  QStringLiteral("StoreSum"),       QStringLiteral("StoreRemark")};
    if (!started(progress, outcome))
        return set;

    const Dialect &d = db.dialect();
    Binds binds;
    QString sql = QStringLiteral("SELECT ") + set.columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM Bill JOIN Store ON StoreBill = BillIndex WHERE (BillIndex > 1)");
    const SqlCondition lines = criteria.lineCondition(d);
    // The line conditions follow sideAndOwner's SQL, and their binds are appended after it in the
    // same order.
    sql += sideAndOwner(session, criteria, d, binds) + lines.sql;
    binds << lines.binds;
    const QString dir = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    static const QStringList names{QStringLiteral("BillKind"),  QStringLiteral("BillUser"),
                                   QStringLiteral("BillPower"), QStringLiteral("StoreClass"),
                                   QStringLiteral("StoreName"), QStringLiteral("StoreType")};
    const QString field = detailOrderField(order);
    // Name columns sort through orderByName and the other columns by raw value. BillIndex and
    // StoreIndex as tie-breakers keep a bill's lines together in entry order.
    sql += QStringLiteral(" ORDER BY ") + (names.contains(field) ? orderByName(d, field) : field) + dir +
           QStringLiteral(", BillIndex, StoreIndex");

    if (!fetchRows(db, sql, binds, set, progress, outcome))
        return set;
    reportProgress(progress, 100);
    return set;
}

QString columnTitle(const QString &field, bool detail)
{
    // The date column gets a different heading only in the detail list.
    if (detail && field == QLatin1String("BillCreateTime"))
        return QStringLiteral("开单时间");
    static const QHash<QString, QString> titles = {
        {QStringLiteral("BillIndex"), QStringLiteral("记录号")},
        {QStringLiteral("BillSerial"), QStringLiteral("单据编号")},
        {QStringLiteral("BillKind"), QStringLiteral("单据类型")},
        {QStringLiteral("BillCreateTime"), QStringLiteral("录入时间")},
        {QStringLiteral("BillUser"), QStringLiteral("客户名称")},
        {QStringLiteral("BillSum"), QStringLiteral("单据金额")},
        {QStringLiteral("BillMoney"), QStringLiteral("单据订金")},
        {QStringLiteral("BillCost"), QStringLiteral("单据成本")},
        {QStringLiteral("BillEarn"), QStringLiteral("单据利润")},
        {QStringLiteral("BillPower"), QStringLiteral("业务员")},
        {QStringLiteral("BillState"), QStringLiteral("单据状态")},
        {QStringLiteral("BillRemark"), QStringLiteral("备注信息")},
        {QStringLiteral("StoreSerial"), QStringLiteral("货品编号")},
        {QStringLiteral("StoreClass"), QStringLiteral("货品类别")},
        {QStringLiteral("StoreName"), QStringLiteral("货品名称")},
        {QStringLiteral("StoreType"), QStringLiteral("货品规格")},
        {QStringLiteral("StoreUnit"), QStringLiteral("单位")},
        {QStringLiteral("StoreNumber"), QStringLiteral("数量")},
        {QStringLiteral("StorePrice"), QStringLiteral("单价")},
        {QStringLiteral("StoreSum"), QStringLiteral("金额")},
        {QStringLiteral("StoreRemark"), QStringLiteral("备注")}};
    // A field with no title is shown under its own column name.
    return titles.value(field, field);
}

QStringList columnTitles(const RowSet &rows, bool detail)
{
    QStringList out;
    for (const QString &c : rows.columns)
        out << columnTitle(c, detail);
    return out;
}

Outcome settleBills(Database &db, const QVector<qint64> &billIndexes)
{
    // Everything runs in one transaction: any failed read, update or journal write returns before
    // the commit, so none of the bills ends up settled. An empty list commits and succeeds.
    Transaction t(db);
    if (!t.active())
        return Outcome::fail(kMsgSettleFailed);
    Query q(db);
    for (qint64 bill : billIndexes) {
        Outcome read;
        // The row is read before the update so the journal entry can record the state before the
        // change.
        const QJsonObject before =
            history::rowOf(db, QStringLiteral("Bill"), QStringLiteral("BillIndex"), bill, &read);
        if (!read)
            return read;
        if (q.exec(QStringLiteral("UPDATE Bill SET BillState = ? WHERE BillIndex = ?"),
                   {goods::kStateSettled, bill}) < 0) {
            Outcome o = q.outcome();
            // The query's outcome is kept, but its message is replaced with the settle failure
            // text.
            o.message = kMsgSettleFailed;
            return o;
        }
        if (Outcome j =
                history::recordWrite(db, history::kActionSettle, history::kKindBill, QStringLiteral("Bill"),
                                     QStringLiteral("BillIndex"), QStringLiteral("BillSerial"), bill, before);
            !j)
            return j;
    }
    if (!t.commit())
        return Outcome::fail(kMsgSettleFailed);
    return Outcome::success();
}

} // namespace th::goodsreports
