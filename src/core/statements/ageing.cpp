/*
 * Computes each partner's open debt on a day, split into four age buckets. ageingReport first
 * reads the side's partners through the owner filter. One grouped pass over the goods bills then
 * gives, per partner, the per-bucket sums of debt-raising bills and one sum of all the others, and
 * a grouped pass over money adds the payments. ageBuckets then matches the payments against the
 * oldest debt and keeps the newest part open. Progress is reported at fixed percentages; a cancel
 * empties the rows and sets the cancelled outcome, and a failing query returns only the columns
 * with the query's outcome.
 */
#include "core/statements/ageing.h"

#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

#include <QHash>

namespace th::statements {

namespace {

// Days from `date` up to `asOf`: up to 30 is bucket 0, 31–60 bucket 1, 61–90 bucket 2, more bucket
// 3. A date 45 days back gives 1; a date after `asOf` has negative days and falls in bucket 0.
int bucketOf(const QDate &date, const QDate &asOf)
{
    const qint64 days = date.daysTo(asOf);
    return days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
}

// Strictly above zero: zero and negative amounts both give false.
bool positive(const Money &m)
{
    return !m.isZero() && !m.isNegative();
}

} // namespace

Money AgeingFigures::total() const
{
    Money t;
    for (const Money &b : buckets)
        t += b;
    return t;
}

// Each dated amount is added to the bucket bucketOf picks, so the order of `raised` does not
// matter here; the matching itself is left to ageBuckets.
AgeingFigures ageDebt(const Money &opening, const QVector<std::pair<QDate, Money>> &raised, const Money &paid,
                      const QDate &asOf)
{
    Money byBucket[kAgeingBuckets];
    for (const auto &[date, amount] : raised)
        byBucket[bucketOf(date, asOf)] += amount;
    return ageBuckets(opening, byBucket, paid);
}

AgeingFigures ageBuckets(const Money &opening, const Money (&raised)[kAgeingBuckets], const Money &paid)
{
    AgeingFigures f;
    // A negative opening debt is money the partner had in hand, so its size joins the credit: paid
    // 50 with opening −20 gives credit 70.
    Money credit = paid;
    if (opening.isNegative())
        credit -= opening;
    // Money paid out to the partner (a refund) is owed again from now on.
    if (credit.isNegative()) {
        f.buckets[0] -= credit;
        credit = Money();
    }
    // Payments settle the oldest debts first (the opening debt, then the bills by
    // date), so what stays open is the newest part: handed out from the newest
    // bucket back.
    Money owed = positive(opening) ? opening : Money();
    for (const Money &r : raised)
        owed += r;
    // Example: opening 100, raised {50, 0, 30, 0}, paid 120 give owed 180 and open 60; bucket 0
    // takes 50, bucket 2 the remaining 10, and the opening in bucket 3 gets nothing, so the result
    // is {50, 0, 10, 0}.
    if (credit < owed) {
        Money open = owed - credit;
        for (int b = 0; b < kAgeingBuckets; ++b) {
            // The opening debt has no date and joins the oldest bucket, so it is the last part to
            // stay open.
            const Money amount =
                b == kAgeingBuckets - 1 && positive(opening) ? raised[b] + opening : raised[b];
            // Each bucket keeps at most its own amount; once `open` reaches zero, the older
            // buckets get nothing.
            const Money part = open < amount ? open : amount;
            f.buckets[b] += part;
            open -= part;
        }
    } else {
        // Credit 150 against owed 100 shows −50 in bucket 0, on top of any refund added above.
        f.buckets[0] -= credit - owed; // paid ahead
    }
    return f;
}

QStringList ageingTitles(int partnerType)
{
    // partnerType 1 names the first column for customers; any other value names it for suppliers.
    return {partnerType == 1 ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"),
            QStringLiteral("欠款合计"),
            QStringLiteral("0-30天"),
            QStringLiteral("31-60天"),
            QStringLiteral("61-90天"),
            QStringLiteral("90天以上")};
}

QString ageingTitle(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("客户账龄分析") : QStringLiteral("供应商账龄分析");
}

RowSet ageingReport(Database &db, const OwnerFilter &filter, const AgeingRequest &request, Outcome &outcome,
                    const ProgressFn &progress)
{
    RowSet set;
    set.columns = QStringList{QStringLiteral("CustomerName"), QStringLiteral("AgeingTotal"),
                              QStringLiteral("Ageing30"),     QStringLiteral("Ageing60"),
                              QStringLiteral("Ageing90"),     QStringLiteral("AgeingOver")};
    outcome = Outcome::success();
    // Reports progress; on a cancel it empties the rows and sets the cancelled outcome, so every
    // early return below hands back an empty set.
    auto step = [&](int percent) {
        if (reportProgress(progress, percent))
            return true;
        set.rows.clear();
        outcome = Outcome::fail(kMsgCancelled);
        return false;
    };
    if (!step(0))
        return set;
    const bool customers = request.partnerType == 1;
    // Customers' amounts are taken as stored and suppliers' with the sign flipped (−1), so both
    // read as debt in the partner's direction.
    const Money sign = Money::fromScaled(customers ? 1 : -1, 0);
    const QString day = toSqlDate(request.asOf);

    struct Partner {
        QString name;
        Money opening;
        Money raised[kAgeingBuckets];
        Money paid;
    };
    QVector<Partner> partners;
    QHash<QString, int> byName;
    // The side's type is the first bound value; filter.sql appends its own values after it,
    // matching the order of the "?" marks.
    Binds binds{request.partnerType};
    Query q(db);
    if (!q.open(QStringLiteral("SELECT CustomerName, CustomerOwe FROM Customer WHERE (CustomerIndex > 1) AND "
                               "(CustomerType = ?)") +
                    filter.sql(binds) +
                    QStringLiteral(" ORDER BY %1, CustomerIndex")
                        .arg(orderByName(db.dialect(), QStringLiteral("CustomerName"))),
                binds)) {
        outcome = q.outcome();
        return set;
    }
    while (q.next()) {
        const QString name = q.raw().value(0).toString();
        // Partners are keyed by name: a repeated name keeps only its first row in name and record
        // order, and that name's bills and money all go to it.
        if (byName.contains(name))
            continue;
        byName.insert(name, int(partners.size()));
        partners.append({name, Money::fromDouble(q.raw().value(1).toDouble()), {}, {}});
    }
    if (!step(20))
        return set;

    // The side's bills up to the day: those that raise the debt summed per age
    // bucket (only the sums matter for oldest-first matching), the others pay.
    const Dialect &d = db.dialect();
    const QString raise = customers ? goods::kKindSale : goods::kKindBuy;
    const QString lower = customers ? goods::kKindSaleReturn : goods::kKindBuyReturn;
    // Whether a bill raises the debt is decided by the sign of BillSum (positive for customers,
    // negative for suppliers), not by its kind; the two kinds only limit which bills are read.
    const QString raises = customers ? QStringLiteral("BillSum > 0") : QStringLiteral("BillSum < 0");
    // Bucket b holds the days [bounds[b + 1], bounds[b]) before the day (30, 60, 90).
    const QString bounds[] = {toSqlDate(request.asOf.addDays(-30)), toSqlDate(request.asOf.addDays(-60)),
                              toSqlDate(request.asOf.addDays(-90))};
    // The binds follow the "?" marks in order: the bucket bounds of the four bucketed sums (the
    // last, non-raising sum takes none), then the two kinds and the day.
    const QString sums =
        d.sumScaled(QStringLiteral("BillSum"), raises + QStringLiteral(" AND BillCreateTime >= ?")) +
        QStringLiteral(", ") +
        d.sumScaled(QStringLiteral("BillSum"),
                    raises + QStringLiteral(" AND BillCreateTime >= ? AND BillCreateTime < ?")) +
        QStringLiteral(", ") +
        d.sumScaled(QStringLiteral("BillSum"),
                    raises + QStringLiteral(" AND BillCreateTime >= ? AND BillCreateTime < ?")) +
        QStringLiteral(", ") +
        d.sumScaled(QStringLiteral("BillSum"), raises + QStringLiteral(" AND BillCreateTime < ?")) +
        QStringLiteral(", ") + d.sumScaled(QStringLiteral("BillSum"), QStringLiteral("NOT (%1)").arg(raises));
    // The kind and the nature are compared as expressions: the engine then reads
    // the index on partner, kind, date and amount alone, in partner order, instead
    // of the kind's rows one by one from the table.
    if (!q.open(
            QStringLiteral("SELECT BillUser, %1 FROM Bill WHERE BillIndex > 1 AND BillKind || '' IN (?, ?) "
                           "AND BillCreateTime <= ? GROUP BY BillUser")
                .arg(sums),
            {bounds[0], bounds[1], bounds[0], bounds[2], bounds[1], bounds[2], raise, lower, day})) {
        outcome = q.outcome();
        return set;
    }
    while (q.next()) {
        // Bills of names outside the filtered partners of the side are skipped.
        const auto it = byName.constFind(q.raw().value(0).toString());
        if (it == byName.constEnd())
            continue;
        Partner &p = partners[*it];
        for (int b = 0; b < kAgeingBuckets; ++b)
            p.raised[b] = sign * Dialect::fromScaled(q.raw().value(1 + b));
        // Non-raising sums carry the opposite sign, so subtracting them adds to what was paid: a
        // customer's sales return of −40 adds 40.
        p.paid -= sign * Dialect::fromScaled(q.raw().value(1 + kAgeingBuckets));
    }
    if (!step(60))
        return set;

    // Money counts when its nature equals the side's type; with the side's sign applied, it adds
    // to `paid`.
    if (!q.open(QStringLiteral("SELECT MoneyUser, %1 FROM MoneyTable WHERE MoneyNature + 0 = ? AND "
                               "MoneyCreateTime <= ? GROUP BY MoneyUser")
                    .arg(d.sumScaled(QStringLiteral("MoneySum"))),
                {request.partnerType, day})) {
        outcome = q.outcome();
        return set;
    }
    while (q.next()) {
        const auto it = byName.constFind(q.raw().value(0).toString());
        if (it != byName.constEnd())
            partners[*it].paid += sign * Dialect::fromScaled(q.raw().value(1));
    }
    if (!step(90))
        return set;

    for (const Partner &p : partners) {
        const AgeingFigures f = ageBuckets(p.opening, p.raised, p.paid);
        // Adding 0.0 turns a rounded negative zero into plain zero for display.
        QVariantList row{p.name, f.total().rounded(2).toDouble() + 0.0};
        bool any = false;
        for (const Money &b : f.buckets) {
            row << b.rounded(2).toDouble() + 0.0;
            // A partner is listed only if some bucket is non-zero at cents, so a settled partner
            // drops out while a credit still shows.
            any = any || !b.rounded(2).isZero();
        }
        if (any)
            set.rows << row;
    }
    // A cancel at this last step still empties the rows, because the lambda clears them.
    step(100);
    return set;
}

} // namespace th::statements
