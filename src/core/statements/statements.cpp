/*
 * Builds the partner reports of one side: a nine-column statement for one partner over a period, a
 * twelve-column list of that partner's bill lines with per-bill subtotals, a nine-column summary
 * of every partner the owner filter lets through, and the plain partner list. Cells are texts in
 * columns named ReportGrid1 onward, with amounts formatted by amountText. Each dated report checks
 * the period first, then reports progress at fixed percentages. On a cancel it stops with the
 * cancelled outcome and keeps the rows already added; a failing query sets the outcome from the
 * query. A period runs from the start day up to, but not including, the day after the end.
 */
#include "core/statements/statements.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

#include <QHash>
#include <cmath>

namespace th::statements {

namespace {

using goods::kKindBuy;
using goods::kKindBuyReturn;
using goods::kKindSale;
using goods::kKindSaleReturn;

const QString kDashes = QStringLiteral("------");
const QString kTotal = QStringLiteral("总合计");

// Names ReportGrid1 to ReportGridn, so n = 9 gives nine columns.
QStringList gridColumns(int n)
{
    QStringList c;
    for (int i = 1; i <= n; ++i)
        c << QStringLiteral("ReportGrid%1").arg(i);
    return c;
}

// A row of `n` empty texts with the given texts from column 1 on.
QVariantList gridRow(int n, const QStringList &texts = {})
{
    // Texts past `n` are dropped, and columns without a text stay empty strings.
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << (i < texts.size() ? texts[i] : QString());
    return row;
}

// A labelled figure row of the statement: the label in column 5 and the
// quantity (when given) in column 6, the amount in column 8.
QVariantList figureRow(const QString &label, const Money &amount, const QString &quantity = {})
{
    QVariantList row = gridRow(9);
    row[4] = label;
    row[5] = quantity;
    row[7] = amountText(amount);
    return row;
}

// A section heading of the statement: the caption and four dash columns.
QVariantList headingRow(const QString &caption)
{
    return gridRow(9, {caption, kDashes, kDashes, kDashes, kDashes});
}

// A scaled sum (Dialect::sumScaled) as the books show it: rounded to cents.
Money cents(const QVariant &units)
{
    return Dialect::fromScaled(units).rounded(2);
}

// Stored amounts and quantities are read as doubles and converted; unlike cents, this does no
// rounding.
Money number(const QVariant &stored)
{
    return Money::fromDouble(stored.toDouble());
}

// Unlike the ageing report, rows already built are kept on a cancel; only the outcome says the
// report was stopped.
bool step(const ProgressFn &progress, int percent, Outcome &outcome)
{
    if (reportProgress(progress, percent))
        return true;
    outcome = Outcome::fail(kMsgCancelled);
    return false;
}

// The partner's Customer row, looked up by its (unique) name.
bool loadPartner(Database &db, const QString &name, RowSet &partner, Outcome &outcome)
{
    Query q(db);
    partner = q.fetch(QStringLiteral("SELECT * FROM Customer WHERE CustomerName = ? AND CustomerIndex > 1 "
                                     "ORDER BY CustomerIndex"),
                      {name});
    if (!q.outcome()) {
        outcome = q.outcome();
        return false;
    }
    if (partner.isEmpty()) {
        outcome = Outcome::fail(kMsgPartnerGone);
        return false;
    }
    // When several rows share the name, only the one with the lowest record index is kept.
    partner.rows = partner.rows.mid(0, 1);
    return true;
}

// The partner page's order: record, name or region, then the record as a tie-breaker.
QString partnerOrder(const Dialect &dialect, int sortField, int sortDirection)
{
    const QString fields[] = {QStringLiteral("CustomerIndex"),
                              orderByName(dialect, QStringLiteral("CustomerName")),
                              orderByName(dialect, QStringLiteral("CustomerRegion"))};
    // Direction 1 sorts descending; any other value sorts ascending.
    const QString dir = sortDirection == 1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Out-of-range fields are clamped: −1 sorts by record and 5 sorts by region.
    const int f = qBound(0, sortField, 2);
    QString sql = QStringLiteral(" ORDER BY ") + fields[f] + dir;
    // Names and regions can repeat, so the record index, in the same direction, keeps the order
    // fixed.
    if (f != 0)
        sql += QStringLiteral(", CustomerIndex") + dir;
    return sql;
}

// "FROM Customer WHERE ..." for the partners of one side that the filter lets through.
QString partnersFrom(const OwnerFilter &filter, int partnerType, Binds &binds)
{
    // The side's type is bound before the filter's values because its "?" comes first in the text.
    binds << partnerType;
    return QStringLiteral("FROM Customer WHERE (CustomerIndex > 1) AND (CustomerType = ?)") +
           filter.sql(binds);
}

} // namespace

Outcome checkPeriod(const QDate &start, const QDate &end)
{
    // A one-day period (start equal to end) passes; invalid dates fail with the same message as a
    // reversed period.
    if (!start.isValid() || !end.isValid() || end < start)
        return Outcome::fail(kMsgPeriodReversed);
    return Outcome::success();
}

RowSet partnerRecord(Database &db, const QString &name, Outcome &outcome)
{
    RowSet partner;
    // On failure, loadPartner overwrites this with the query's error or the partner-gone message.
    outcome = Outcome::success();
    loadPartner(db, name, partner, outcome);
    return partner;
}

QString partnerListType(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("客户") : QStringLiteral("供应商");
}

QString statementTitle(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("销售概况统计") : QStringLiteral("采购概况统计");
}

QString billDetailTitle(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("销售单据明细") : QStringLiteral("采购单据明细");
}

PartnerReport statement(Database &db, const QString &name, int partnerType, const QDate &start,
                        const QDate &end, Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r;
    r.rows.columns = gridColumns(9);
    outcome = checkPeriod(start, end);
    // The checks run left to right and stop at the first failure, which has already set the
    // outcome; the partner row stays in the report for the page.
    if (!outcome || !step(progress, 5, outcome) || !loadPartner(db, name, r.partner, outcome) ||
        !step(progress, 15, outcome))
        return r;
    const bool customer = partnerType == 1;
    // Money is signed by the side: 1 for customers and −1 for suppliers, as in the ageing report.
    const Money sign = Money::fromScaled(customer ? 1 : -1, 0);
    const QString from = toSqlDate(start);
    // The day after the end is the exclusive upper bound, so bills at any time on the end day
    // count.
    const QString to = toSqlDate(end.addDays(1));

    // Goods lines of the period, deliveries and returns of either side together.
    Query q(db);
    if (!q.open(QStringLiteral(
                    "SELECT Bill.BillKind, Bill.BillCreateTime, Bill.BillSerial, Store.StoreSerial, "
                    "Store.StoreName, Store.StoreType, Store.StorePrice, Store.StoreNumber, "
                    "Store.StoreSum FROM Bill JOIN Store ON Store.StoreBill = Bill.BillIndex "
                    "WHERE Bill.BillUser = ? AND Bill.BillCreateTime >= ? AND Bill.BillCreateTime < ? "
                    "AND Bill.BillKind IN (?, ?, ?, ?) "
                    "ORDER BY Bill.BillCreateTime, Store.StoreSerial, Bill.BillIndex, Store.StoreIndex"),
                {name, from, to, kKindBuy, kKindSale, kKindBuyReturn, kKindSaleReturn})) {
        outcome = q.outcome();
        return r;
    }
    QVector<QVariantList> sections[2];
    Money quantities[2];
    Money amounts[2];
    while (q.next()) {
        const QString kind = q.raw().value(0).toString();
        // Purchases and sales go to section 0 and both return kinds to section 1, whichever side
        // the partner is on.
        const int s = kind == kKindBuy || kind == kKindSale ? 0 : 1;
        // Quantities and amounts are shown and summed as magnitudes, whatever sign they are stored
        // with.
        const Money quantity = number(q.raw().value(7)).abs();
        const Money amount = number(q.raw().value(8)).abs();
        quantities[s] += quantity;
        amounts[s] += amount;
        // A line row holds date, bill serial, line serial, goods name, type, quantity, price and
        // amount, with the ninth column left empty.
        sections[s] << QVariantList{q.raw().value(1).toString(),
                                    q.raw().value(2).toString(),
                                    q.raw().value(3).toString(),
                                    q.raw().value(4).toString(),
                                    q.raw().value(5).toString(),
                                    amountText(quantity),
                                    amountText(q.raw().value(6).toDouble()),
                                    amountText(amount),
                                    QString()};
    }

    auto &rows = r.rows.rows;
    rows << headingRow(customer ? QStringLiteral("时段出货记录") : QStringLiteral("时段进货记录"));
    rows << sections[0];
    rows << figureRow(customer ? QStringLiteral("时段出货合计") : QStringLiteral("时段进货合计"), amounts[0],
                      amountText(quantities[0]));
    if (!step(progress, 25, outcome))
        return r;
    rows << headingRow(QStringLiteral("时段退货记录"));
    rows << sections[1];
    rows << figureRow(QStringLiteral("时段退货合计"), amounts[1], amountText(quantities[1]));
    // The period's goods value is deliveries minus returns: 200 delivered and 20 returned give
    // 180.
    const Money net = amounts[0] - amounts[1];
    rows << figureRow(QStringLiteral("时段实际货款"), net);
    rows << headingRow(QStringLiteral("时段财务收支"));
    if (!step(progress, 45, outcome))
        return r;

    // Money of the partner's nature in the period; finance-module money never counts.
    if (!q.open(QStringLiteral("SELECT MoneyCreateTime, MoneySerial, MoneySum FROM MoneyTable "
                               "WHERE MoneyNature = ? AND MoneyUser = ? AND MoneyCreateTime >= ? "
                               "AND MoneyCreateTime < ? ORDER BY MoneyCreateTime, MoneyIndex"),
                {partnerType, name, from, to})) {
        outcome = q.outcome();
        return r;
    }
    Money money;
    while (q.next()) {
        // Each money row is signed by the side, so for a supplier a stored −100 shows as 100.
        const Money m = sign * number(q.raw().value(2));
        money += m;
        QVariantList row = gridRow(9, {q.raw().value(0).toString(), q.raw().value(1).toString()});
        row[7] = amountText(m);
        rows << row;
    }
    rows << figureRow(QStringLiteral("时段收支合计"), money);
    // The period's new debt is the goods value less the money: 180 − 100 = 80.
    const Money periodDebt = net - money;
    rows << figureRow(QStringLiteral("时段新欠款"), periodDebt);
    if (!step(progress, 55, outcome))
        return r;

    // Debt before the period: opening debt, goods bills and money before the start.
    if (!q.open(QStringLiteral("SELECT (SELECT %1 FROM Bill WHERE BillUser = ? AND BillCreateTime < ?), "
                               "(SELECT %2 FROM MoneyTable WHERE MoneyNature = ? AND MoneyUser = ? "
                               "AND MoneyCreateTime < ?)")
                    .arg(db.dialect().sumScaled(QStringLiteral("BillSum")),
                         db.dialect().sumScaled(QStringLiteral("MoneySum"))),
                {name, from, partnerType, name, from})) {
        outcome = q.outcome();
        return r;
    }
    q.next();
    // goodsBefore covers every bill of the partner dated before the start, of any kind, taken with
    // its stored sign.
    const Money goodsBefore = cents(q.raw().value(0));
    const Money moneyBefore = cents(q.raw().value(1));
    if (!step(progress, 65, outcome))
        return r;
    const Money owe = number(r.partner.value(0, QStringLiteral("CustomerOwe")));
    // Example for a customer: opening 100, with bills of 300 and money of 250 before the start,
    // brings 150 forward; adding the period's 80 gives a new cumulative debt of 230.
    const Money before = owe + sign * (goodsBefore - moneyBefore);
    rows << figureRow(QStringLiteral("前累计欠款"), before);
    rows << figureRow(QStringLiteral("新累计欠款"), before + periodDebt);
    // A cancel here sets the cancelled outcome, but the full grid is already built and is
    // returned.
    step(progress, 100, outcome);
    return r;
}

PartnerReport billDetail(Database &db, const QString &name, const QDate &start, const QDate &end,
                         Outcome &outcome, const ProgressFn &progress)
{
    PartnerReport r;
    r.rows.columns = gridColumns(12);
    outcome = checkPeriod(start, end);
    // Progress jumps to 50 once the partner is found; the line query carries the rest.
    if (!outcome || !step(progress, 5, outcome) || !loadPartner(db, name, r.partner, outcome) ||
        !step(progress, 50, outcome))
        return r;

    // Lines of the partner's bills in the period, bill by bill; an inner join
    // leaves out bills without lines.
    Query q(db);
    if (!q.open(
            QStringLiteral("SELECT Bill.BillIndex, Bill.BillCreateTime, Bill.BillKind, Bill.BillSerial, "
                           "Bill.BillUser, Store.StoreSerial, Store.StoreName, Store.StoreType, "
                           "Store.StoreUnit, Store.StoreNumber, Store.StorePrice, Store.StoreSum, "
                           "Store.StoreRemark FROM Bill JOIN Store ON Store.StoreBill = Bill.BillIndex "
                           "WHERE Bill.BillUser = ? AND Bill.BillCreateTime >= ? AND Bill.BillCreateTime < ? "
                           "ORDER BY Bill.BillKind, Bill.BillCreateTime, Bill.BillIndex, Store.StoreIndex"),
            {name, toSqlDate(start), toSqlDate(end.addDays(1))})) {
        outcome = q.outcome();
        return r;
    }
    auto &rows = r.rows.rows;
    // −1 marks that no bill has started, so the first line opens a bill without a subtotal row
    // before it.
    qint64 bill = -1;
    Money quantity;
    Money amount;
    // Emits the subtotal of the bill just finished: dashes in the first seven columns, 合计 in
    // column 8, the quantity in column 9 and the amount in column 11. It then zeroes the running
    // sums.
    auto closeBill = [&] {
        if (bill < 0)
            return;
        QVariantList sub = gridRow(12, {kDashes, kDashes, kDashes, kDashes, kDashes, kDashes, kDashes,
                                        QStringLiteral("合计"), amountText(quantity)});
        sub[10] = amountText(amount);
        rows << sub;
        quantity = Money();
        amount = Money();
    };
    while (q.next()) {
        const qint64 index = q.raw().value(0).toLongLong();
        // The order keeps each bill's lines together, so a new bill index closes the previous
        // bill.
        if (index != bill) {
            closeBill();
            bill = index;
        }
        const Money n = number(q.raw().value(9)).abs();
        const Money sum = number(q.raw().value(11));
        quantity += n;
        // The subtotal adds magnitudes while each line shows its stored, signed sum: lines of −30
        // and −20 total 50.
        amount += sum.abs();
        rows << QVariantList{q.raw().value(1).toString(),
                             q.raw().value(2).toString(),
                             q.raw().value(3).toString(),
                             q.raw().value(4).toString(),
                             q.raw().value(5).toString(),
                             q.raw().value(6).toString(),
                             q.raw().value(7).toString(),
                             q.raw().value(8).toString(),
                             amountText(n),
                             amountText(q.raw().value(10).toDouble()),
                             amountText(sum),
                             q.raw().value(12).toString()};
    }
    // Closes the last bill; with no lines nothing is emitted, and only the columns are returned.
    closeBill();
    step(progress, 100, outcome);
    return r;
}

RowSet summary(Database &db, const OwnerFilter &filter, const SummaryRequest &request, Outcome &outcome,
               const ProgressFn &progress)
{
    RowSet set;
    set.columns = gridColumns(9);
    outcome = checkPeriod(request.start, request.end);
    // Progress starts at 25 here; reading the partners and the two grouped passes follow.
    if (!outcome || !step(progress, 25, outcome))
        return set;
    const bool customer = request.partnerType == 1;
    const Money sign = Money::fromScaled(customer ? 1 : -1, 0);
    const Dialect &d = db.dialect();

    struct Partner {
        QString name;
        double owe = 0;
    };
    QVector<Partner> partners;
    Binds binds;
    // `binds` receives the side and the filter's values; the order clause adds none.
    const QString from = partnersFrom(filter, request.partnerType, binds);
    Query q(db);
    if (!q.open(QStringLiteral("SELECT CustomerName, CustomerOwe ") + from +
                    partnerOrder(db.dialect(), request.sortField, request.sortDirection),
                binds)) {
        outcome = q.outcome();
        return set;
    }
    while (q.next())
        partners.append({q.raw().value(0).toString(), q.raw().value(1).toDouble()});
    // With no partners, the set is returned without rows, not even the total row, and the outcome
    // stays success.
    if (partners.isEmpty() || !step(progress, 50, outcome))
        return set;

    // One grouped pass over the goods bills of the side and one over its money
    // bills give every partner's figures before and inside the period. The kind,
    // nature and date are tested as expressions, so that each pass reads the
    // partner-ordered covering index alone instead of sorting the rows it finds.
    const QString start = toSqlDate(request.start);
    const QString after = toSqlDate(request.end.addDays(1));
    const QString deliver = customer ? kKindSale : kKindBuy;
    const QString giveBack = customer ? kKindSaleReturn : kKindBuyReturn;
    struct Sums {
        Money delivered; // period sums as stored (signed), rounded to cents
        Money returned;
        Money money;
        Money goodsBefore; // unrounded: the kinds' sums are added first
        Money moneyBefore;
    };
    QHash<QString, Sums> sums;
    // The binds follow the "?" marks: start for the before-sum, start and the day after the end
    // for the period sum, then the two kinds.
    if (!q.open(QStringLiteral("SELECT BillUser, BillKind, %1, %2 "
                               "FROM Bill WHERE BillKind || '' IN (?, ?) GROUP BY BillUser, BillKind")
                    .arg(d.sumScaled(QStringLiteral("BillSum"), QStringLiteral("BillCreateTime < ?")),
                         d.sumScaled(QStringLiteral("BillSum"),
                                     QStringLiteral("BillCreateTime >= ? AND BillCreateTime < ?"))),
                {start, start, after, deliver, giveBack})) {
        outcome = q.outcome();
        return set;
    }
    while (q.next()) {
        // Each partner gets one row per kind. Rows of names outside the partner list still land in
        // the hash but are never read.
        Sums &s = sums[q.raw().value(0).toString()];
        // The before-sums of both kinds are added unrounded, while each kind's rounded period sum
        // fills its own field.
        s.goodsBefore += Dialect::fromScaled(q.raw().value(2));
        (q.raw().value(1).toString() == deliver ? s.delivered : s.returned) = cents(q.raw().value(3));
    }
    if (!step(progress, 70, outcome))
        return set;
    if (!q.open(QStringLiteral("SELECT MoneyUser, %1, %2 "
                               "FROM MoneyTable WHERE MoneyNature + 0 = ? GROUP BY MoneyUser")
                    .arg(d.sumScaled(QStringLiteral("MoneySum"), QStringLiteral("MoneyCreateTime < ?")),
                         d.sumScaled(QStringLiteral("MoneySum"),
                                     QStringLiteral("MoneyCreateTime >= ? AND MoneyCreateTime < ?"))),
                {start, start, after, request.partnerType})) {
        outcome = q.outcome();
        return set;
    }
    while (q.next()) {
        Sums &s = sums[q.raw().value(0).toString()];
        // This pass gives one row per partner, so the fields are assigned rather than added.
        s.moneyBefore = Dialect::fromScaled(q.raw().value(1));
        s.money = cents(q.raw().value(2));
    }
    if (!step(progress, 90, outcome))
        return set;

    Money totals[6];
    set.rows.reserve(partners.size() + 1);
    for (const Partner &p : partners) {
        // A partner with no bills or money gets zero sums from the default value.
        const Sums s = sums.value(p.name);
        Money f[6];
        // f holds, in order: delivered, returned, money, the period's new debt, the debt before
        // the period and the new cumulative debt, shown in columns 2 to 7.
        f[0] = s.delivered.abs();
        f[1] = s.returned.abs();
        f[2] = sign * s.money;
        f[3] = f[0] - f[1] - f[2];
        // The goods and money sums before the period are each rounded to cents before their
        // difference is taken and signed by the side, as the statement does.
        f[4] = Money::fromDouble(p.owe) + sign * (s.goodsBefore.rounded(2) - s.moneyBefore.rounded(2));
        f[5] = f[4] + f[3];
        QVariantList row = gridRow(9, {p.name});
        for (int i = 0; i < 6; ++i) {
            row[i + 1] = amountText(f[i]);
            totals[i] += f[i];
        }
        set.rows << row;
    }
    // The closing row has 总合计 in column 1 and each figure summed over the partners in the same
    // columns.
    QVariantList last = gridRow(9, {kTotal});
    for (int i = 0; i < 6; ++i)
        last[i + 1] = amountText(totals[i]);
    set.rows << last;
    // A cancel at 100 still returns the finished set, with its total row, together with the
    // cancelled outcome.
    step(progress, 100, outcome);
    return set;
}

RowSet partnerList(Database &db, const OwnerFilter &filter, int partnerType, int sortField, int sortDirection,
                   Outcome &outcome)
{
    Binds binds;
    const QString from = partnersFrom(filter, partnerType, binds);
    Query q(db);
    // Fetches every Customer column of the side's filtered partners in the chosen order.
    // kMsgListFailed is passed as the message for a failing fetch, and the outcome is copied from
    // the query either way.
    RowSet set =
        q.fetch(QStringLiteral("SELECT * ") + from + partnerOrder(db.dialect(), sortField, sortDirection),
                binds, kMsgListFailed);
    outcome = q.outcome();
    return set;
}

} // namespace th::statements
