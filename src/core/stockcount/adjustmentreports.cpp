/*
 * Builds the two stock-adjustment reports as RowSets whose columns are the field names of the
 * matching column tables. countReport joins each StockCount to its posted bill and sums that
 * bill's Store lines into gain and loss. writeOffReport lists the Store lines of write-off bills.
 * Both add the optional period filter and report progress at 5, 50 and 100 percent. Both close a
 * non-empty set with a "合计" row, and a failed query or a cancel leaves no rows and a failed
 * outcome.
 */
#include "core/stockcount/adjustmentreports.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

namespace th::stockcount {

namespace {

// Label of the total row, placed in a text column that the total row otherwise leaves blank.
const QString kTotal = QStringLiteral("合计");

// The `field` of each column in table order, so a report's RowSet columns line up with the order
// its rows are built in.
QStringList fields(const QList<ReportColumn> &columns)
{
    QStringList out;
    for (const ReportColumn &c : columns)
        out << c.field;
    return out;
}

// " AND column >= ? AND column < ?" for the ends that are set.
QString periodCondition(const QString &column, const Period &p, Binds &binds)
{
    // The end is bound as the next day and compared with `<`, so a `to` of day D still takes rows
    // stamped with any time on D. Binds are appended in placeholder order, so the caller must add
    // this text where its placeholders fall in the SQL.
    QString sql;
    if (p.from.isValid()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        binds << toSqlDate(p.from);
    }
    if (p.to.isValid()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" < ?");
        binds << toSqlDate(p.to.addDays(1));
    }
    return sql;
}

// Empties the set and stores `why`; returning false lets callers chain it after `||` and return at
// once.
bool fail(RowSet &set, Outcome &outcome, const Outcome &why)
{
    set.rows.clear();
    outcome = why;
    return false;
}

// True to carry on; when reportProgress returns false the rows are dropped and the outcome becomes
// kMsgCancelled.
bool goOn(const ProgressFn &progress, int percent, RowSet &set, Outcome &outcome)
{
    return reportProgress(progress, percent) || fail(set, outcome, Outcome::fail(kMsgCancelled));
}

} // namespace

const QList<ReportColumn> &countReportColumns()
{
    static const QList<ReportColumn> c{
        {QStringLiteral("CountIndex"), QStringLiteral("盘点号"), true},
        {QStringLiteral("CountDate"), QStringLiteral("盘点日期")},
        {QStringLiteral("CountState"), QStringLiteral("状态")},
        {QStringLiteral("CountScope"), QStringLiteral("盘点范围")},
        {QStringLiteral("CountUser"), QStringLiteral("盘点人")},
        {QStringLiteral("BillSerial"), QStringLiteral("盘点单号")},
        {QStringLiteral("CountLines"), QStringLiteral("货品种数"), true},
        {QStringLiteral("CountCounted"), QStringLiteral("已盘种数"), true},
        {QStringLiteral("DiffLines"), QStringLiteral("差异种数"), true},
        {QStringLiteral("GainSum"), QStringLiteral("盘盈金额"), true},
        {QStringLiteral("LossSum"), QStringLiteral("盘亏金额"), true},
        {QStringLiteral("NetSum"), QStringLiteral("净差额"), true},
    };
    return c;
}

RowSet countReport(Database &db, const Period &period, Outcome &outcome, const ProgressFn &progress)
{
    RowSet set;
    set.columns = fields(countReportColumns());
    outcome = Outcome::success();
    if (!goOn(progress, 5, set, outcome))
        return set;
    Binds binds;
    // The bill join requires CountBill > 1, so an open count or one finished without differences
    // (CountBill 0) gets an empty serial and zero totals. T counts the posted lines and splits
    // StoreSum by the sign of StoreNumber, because the amount is stored unsigned and the quantity
    // carries the sign. "WHERE 1 = 1" lets the period condition start with " AND ".
    const QString sql =
        QStringLiteral(
            "SELECT CountIndex, CountDate, CountState, CountScope, CountUser, Coalesce(BillSerial, ''), "
            "(SELECT count(*) FROM StockCountLine WHERE LineCount = CountIndex), "
            "(SELECT count(*) FROM StockCountLine WHERE LineCount = CountIndex AND LineCounted IS NOT NULL), "
            "Coalesce(T.Lines, 0), Coalesce(T.Gain, 0), Coalesce(T.Loss, 0) FROM StockCount "
            "LEFT JOIN Bill ON BillIndex = CountBill AND CountBill > 1 "
            "LEFT JOIN (SELECT StoreBill, count(*) AS Lines, "
            "Sum(CASE WHEN StoreNumber > 0 THEN StoreSum ELSE 0 END) AS Gain, "
            "Sum(CASE WHEN StoreNumber < 0 THEN StoreSum ELSE 0 END) AS Loss FROM Store "
            "WHERE StoreBill IN (SELECT CountBill FROM StockCount WHERE CountBill > 1) GROUP BY StoreBill) T "
            "ON T.StoreBill = CountBill WHERE 1 = 1") +
        periodCondition(QStringLiteral("CountDate"), period, binds) +
        QStringLiteral(" ORDER BY CountDate, CountIndex");
    Query q(db);
    if (!q.open(sql, binds)) {
        fail(set, outcome, q.outcome());
        return set;
    }
    if (!goOn(progress, 50, set, outcome))
        return set;
    double gain = 0, loss = 0;
    qint64 lines = 0, counted = 0, diffs = 0;
    while (q.next()) {
        // Adding 0.0 turns a rounded -0.0 into 0.0, so a zero amount never prints as "-0".
        const double g = roundHalfEven(q.raw().value(9).toDouble(), 2) + 0.0;
        // A loss is negative, as the lines' values and the net difference.
        const double l = -roundHalfEven(q.raw().value(10).toDouble(), 2) + 0.0;
        // The first six columns are read as text; CountIndex is then put back as an integer so it
        // stays numeric.
        QVariantList row;
        for (int i = 0; i < 6; ++i)
            row << q.raw().value(i).toString();
        row[0] = q.raw().value(0).toLongLong();
        row << q.raw().value(6).toLongLong() << q.raw().value(7).toLongLong() << q.raw().value(8).toLongLong()
            << g << l << roundHalfEven(g + l, 2) + 0.0;
        // The totals add the per-row rounded amounts, so the total row agrees with the rows shown;
        // they are rounded again because summing binary fractions leaves tails.
        lines += q.raw().value(6).toLongLong();
        counted += q.raw().value(7).toLongLong();
        diffs += q.raw().value(8).toLongLong();
        gain += g;
        loss += l;
        set.rows << row;
    }
    // With no count in the period there is no total row, so the set stays empty. CountIndex stays
    // null and "合计" goes under CountDate.
    if (!set.rows.isEmpty())
        set.rows << QVariantList{QVariant(),
                                 kTotal,
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 lines,
                                 counted,
                                 diffs,
                                 roundHalfEven(gain, 2) + 0.0,
                                 roundHalfEven(loss, 2) + 0.0,
                                 roundHalfEven(gain + loss, 2) + 0.0};
    // A cancel at this last step still clears the finished rows and fails the outcome.
    goOn(progress, 100, set, outcome);
    return set;
}

const QList<ReportColumn> &writeOffReportColumns()
{
    static const QList<ReportColumn> c{
        {QStringLiteral("BillCreateTime"), QStringLiteral("日期")},
        {QStringLiteral("BillSerial"), QStringLiteral("单据编号")},
        {QStringLiteral("StoreSerial"), QStringLiteral("货品编号")},
        {QStringLiteral("StoreName"), QStringLiteral("货品名称")},
        {QStringLiteral("StoreType"), QStringLiteral("货品规格")},
        {QStringLiteral("StoreUnit"), QStringLiteral("单位")},
        {QStringLiteral("Reason"), QStringLiteral("原因")},
        {QStringLiteral("StoreNumber"), QStringLiteral("数量"), true},
        {QStringLiteral("StorePrice"), QStringLiteral("进货单价"), true},
        {QStringLiteral("StoreValue"), QStringLiteral("金额"), true},
        {QStringLiteral("BillPower"), QStringLiteral("经办人")},
    };
    return c;
}

RowSet writeOffReport(Database &db, const Period &period, const QString &reason, Outcome &outcome,
                      const ProgressFn &progress)
{
    RowSet set;
    set.columns = fields(writeOffReportColumns());
    outcome = Outcome::success();
    if (!goOn(progress, 5, set, outcome))
        return set;
    // The kind is the first bind; the period's binds and then the reason follow, in the order
    // their placeholders are appended.
    Binds binds{goods::kKindWriteOff};
    QString sql =
        QStringLiteral("SELECT BillCreateTime, BillSerial, StoreSerial, StoreName, StoreType, StoreUnit, "
                       "StoreRemark, StoreNumber, StorePrice, StoreSum, BillPower FROM Store JOIN Bill ON "
                       "BillIndex = StoreBill WHERE BillIndex > 1 AND BillKind = ?") +
        periodCondition(QStringLiteral("BillCreateTime"), period, binds);
    // An empty reason keeps every reason.
    if (!reason.isEmpty()) {
        sql += QStringLiteral(" AND StoreRemark = ?");
        binds << reason;
    }
    sql += QStringLiteral(" ORDER BY StoreSerial, StoreRemark, BillCreateTime, BillIndex, StoreIndex");
    Query q(db);
    if (!q.open(sql, binds)) {
        fail(set, outcome, q.outcome());
        return set;
    }
    if (!goOn(progress, 50, set, outcome))
        return set;
    double quantity = 0, value = 0;
    while (q.next()) {
        const double n = q.raw().value(7).toDouble();
        // StoreSum is read unsigned and given the quantity's sign, so −3 units at 2.00 show −6.00.
        // Adding 0.0 keeps a zero amount from becoming −0.
        const double v = (n < 0 ? -1 : 1) * q.raw().value(9).toDouble() + 0.0;
        QVariantList row;
        for (int i = 0; i < 7; ++i)
            row << q.raw().value(i).toString();
        // StoreRemark fills the Reason column.
        row << n << q.raw().value(8).toDouble() << v << q.raw().value(10).toString();
        quantity += n;
        value += v;
        set.rows << row;
    }
    // The total leaves the price cell null because unit prices don't add; quantities round to
    // three places and amounts to two.
    if (!set.rows.isEmpty())
        set.rows << QVariantList{kTotal,     QString(),
                                 QString(),  QString(),
                                 QString(),  QString(),
                                 QString(),  roundHalfEven(quantity, 3) + 0.0,
                                 QVariant(), roundHalfEven(value, 2) + 0.0,
                                 QString()};
    goOn(progress, 100, set, outcome);
    return set;
}

} // namespace th::stockcount
