// Times the partner reports on the big book: the summary "统计报表" of all
// customers and of all suppliers for the last year, and the statement and bill
// detail of the busiest customer for that year. Each runs next to its floor, the
// plain SQL that gives the same figures, whose figures are checked against the
// program's (the statement and detail also over all ten years); the summary also
// next to the one-query-per-partner-and-figure way. Then "财务月结" of the last
// month next to its floors, checked account by account.
//   bench_statements <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/money/moneyreport.h"
#include "core/statements/statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

using namespace th;

namespace {

// The four bill kinds. Each side of the book uses one delivery kind and one return kind, chosen in
// benchSummary by partner type. The statement floor binds all four at once.
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

// Repetitions for every timing and for checkedFloor. main replaces it from the second argument,
// clamped to at least 1, before any bench runs, so it must be set before the first call.
int g_reps = 5;

// Median CPU time in milliseconds of `reps` runs after one warm-up run.
double timeIt(const std::function<void()> &work, int reps = g_reps)
{
    return bench::medianMs(work, reps, bench::cpuMs);
}

// Runs a floor query and ends the process with exit code 1 on any failure, printing the driver
// detail and the SQL. Callers therefore never see rows from a failed query.
RowSet must(Database &db, const QString &sql, const Binds &binds)
{
    Query q(db);
    RowSet rows = q.fetch(sql, binds);
    if (!q.outcome()) {
        std::fprintf(stderr, "floor failed: %s\n%s\n", qPrintable(q.outcome().detail), qPrintable(sql));
        std::exit(1);
    }
    return rows;
}

// One result row: the name padded to 40 columns, the program's time, the floor's time and their
// ratio. For example, 12 ms against 4 ms prints 3.00x. A zero floor prints 0.00 rather than
// dividing by zero.
void print(const char *name, double mine, double floor)
{
    std::printf("%-40s %10.2f ms %10.2f ms %7.2fx\n", name, mine, floor, floor > 0 ? mine / floor : 0.0);
}

// The summary's floor: one statement joining every partner of the side to its
// grouped goods and money figures, each read from the covering index alone;
// `sum` writes the sum of an amount (exact in ten-thousandths, or as doubles).
QString summaryFloor(const Dialect &dialect, const std::function<QString(const QString &)> &sum)
{
    // Bind numbers: ?1 delivery kind, ?2 period start, ?3 day after the end, ?4 return kind, ?5
    // partner type, in the order of fb in benchSummary. BillKind || '' and MoneyNature + 0 are
    // expressions rather than bare columns, so those terms are not matched against an index on
    // those columns. The b columns sum both kinds of bills and all money before the period. The
    // customer index follows the name in the ORDER BY, so duplicate names keep a fixed order.
    return QStringLiteral(
               "SELECT c.CustomerName, c.CustomerOwe, IFNULL(g.s, 0), IFNULL(g.r, 0), IFNULL(g.b, 0), "
               "IFNULL(m.m, 0), IFNULL(m.b, 0) FROM Customer c LEFT JOIN (SELECT BillUser, %1 AS s, %2 AS r, "
               "%3 AS b FROM Bill WHERE BillKind || '' IN (?1, ?4) GROUP BY BillUser) g ON g.BillUser = "
               "c.CustomerName LEFT JOIN (SELECT MoneyUser, %4 AS m, %5 AS b FROM MoneyTable WHERE "
               "MoneyNature + 0 = ?5 GROUP BY MoneyUser) m ON m.MoneyUser = c.CustomerName WHERE "
               "c.CustomerIndex > 1 AND c.CustomerType = ?5 ORDER BY ")
               .arg(
                   sum(QStringLiteral("CASE WHEN BillKind = ?1 AND BillCreateTime >= ?2 AND BillCreateTime < "
                                      "?3 THEN BillSum END")),
                   sum(QStringLiteral("CASE WHEN BillKind = ?4 AND BillCreateTime >= ?2 AND BillCreateTime < "
                                      "?3 THEN BillSum END")),
                   sum(QStringLiteral("CASE WHEN BillCreateTime < ?2 THEN BillSum END")),
                   sum(QStringLiteral("CASE WHEN MoneyCreateTime >= ?2 AND MoneyCreateTime < ?3 THEN "
                                      "MoneySum END")),
                   sum(QStringLiteral("CASE WHEN MoneyCreateTime < ?2 THEN MoneySum END"))) +
           orderByName(dialect, QStringLiteral("c.CustomerName")) + QStringLiteral(", c.CustomerIndex");
}

// Plain Sum with no exact scaling. benchSummary and benchMonth pass it as checkedFloor's last
// argument, apart from the exact candidates.
QString doubleSum(const QString &column)
{
    return QStringLiteral("Sum(%1)").arg(column);
}

// Type 1 means customers; any other value means suppliers and the buying kinds. Times
// statements::summary, turns its rows into text, and has checkedFloor compare them with reshaped
// floor rows. Then it times one query per partner and figure.
void benchSummary(Database &db, int type, const QDate &start, const QDate &end)
{
    const bool customer = type == 1;
    const QString deliver = customer ? kSale : kBuy;
    const QString giveBack = customer ? kSaleReturn : kBuyReturn;
    const QString from = toSqlDate(start);
    // The day after the end is used as an exclusive bound, so "< after" takes in the whole last
    // day even when times carry hours.
    const QString after = toSqlDate(end.addDays(1));
    statements::SummaryRequest r;
    r.start = start;
    r.end = end;
    r.partnerType = type;
    r.sortField = 1; // by name
    const OwnerFilter everyone(QStringLiteral("CustomerPower"));
    RowSet mine;
    Outcome o;
    // mine and o hold the results of the last timed run, and that run is the one checked below.
    const double t = timeIt([&] { mine = statements::summary(db, everyone, r, o); });
    if (!o) {
        std::fprintf(stderr, "summary failed: %s %s\n", qPrintable(o.message), qPrintable(o.detail));
        std::exit(1);
    }
    // Partner by partner: name, sales, returns, money, the period's debt, the
    // debt before and after it, each sum rounded to cents once.
    bench::Figures figures;
    // Leaves out the program's final row and keeps its first seven columns as text, the shape the
    // reshaping lambda gives the floor rows.
    for (const QVariantList &m : mine.rows.mid(0, mine.size() - 1)) {
        QStringList t;
        for (int i = 0; i < 7; ++i)
            t << m[i].toString();
        figures << t;
    }
    // A sign factor, positive for customers and negative for suppliers. The reshaping applies it
    // to every money sum.
    const Money money = Money::fromScaled(customer ? 1 : -1, 0);
    // These binds fill ?1 to ?5 in summaryFloor, in the same order.
    const Binds fb{deliver, from, after, giveBack, type};
    // The exact floor is run once outside any timing. Its rows supply the partner names that the
    // per-partner loop walks.
    const bench::Candidate partners = bench::numbered({summaryFloor(db.dialect(), bench::exactSum), fb});
    const RowSet floor = must(db, partners.sql, partners.binds);
    // checkedFloor receives the program's figures, the exact and by-half candidates, a reshaping
    // of floor rows into the program's columns, and the double-sum candidates. Its result gives
    // the time and a note.
    const bench::Floor f = bench::checkedFloor(
        db, customer ? "统计报表, customers" : "统计报表, suppliers", figures,
        {{summaryFloor(db.dialect(), bench::exactSum), fb},
         {summaryFloor(db.dialect(), bench::exactSumByHalf), fb}},
        g_reps,
        [&](bench::Figures rows) {
            for (QStringList &r : rows) {
                // Sales and returns are taken as absolute values, and money in the period gets the
                // side's sign. The new debt is sales − returns − paid. The prior debt is
                // CustomerOwe plus the sign times (bills before − money before). Example for a
                // customer: sales 100, returns 10, paid 30 gives a new debt of 60. Owe 5, bills
                // before 200 and money before 150 give a prior debt of 55, so the later debt is
                // 115.
                const Money s = bench::unitsAmount(r[2]).abs(), ret = bench::unitsAmount(r[3]).abs();
                const Money paid = money * bench::unitsAmount(r[5]);
                const Money n = s - ret - paid;
                const Money p = Money::fromDouble(r[1].toDouble()) +
                                money * (bench::unitsAmount(r[4]) - bench::unitsAmount(r[6]));
                r = QStringList{r[0],          amountText(s), amountText(ret),  amountText(paid),
                                amountText(n), amountText(p), amountText(p + n)};
            }
            return rows;
        },
        {{summaryFloor(db.dialect(), doubleSum), fb}});
    print(customer ? "统计报表, 1400 customers, one year" : "统计报表, 600 suppliers, one year", t, f.ms);
    std::printf("%-40s %s\n", "", qPrintable(f.note));

    // The one-query-per-partner way: five sums for each partner.
    const double perPartner = timeIt(
        [&] {
            Query q(db);
            for (const QVariantList &f : floor.rows) {
                const QString name = f[0].toString();
                q.scalar(QStringLiteral("SELECT Sum(BillSum) FROM Bill WHERE BillKind = ? AND BillUser = ? "
                                        "AND BillCreateTime >= ? AND BillCreateTime < ?"),
                         {deliver, name, from, after});
                q.scalar(QStringLiteral("SELECT Sum(BillSum) FROM Bill WHERE BillKind = ? AND BillUser = ? "
                                        "AND BillCreateTime >= ? AND BillCreateTime < ?"),
                         {giveBack, name, from, after});
                q.scalar(QStringLiteral("SELECT Sum(MoneySum) FROM MoneyTable WHERE MoneyUser = ? AND "
                                        "MoneyNature = ? AND MoneyCreateTime >= ? AND MoneyCreateTime < ?"),
                         {name, type, from, after});
                q.scalar(QStringLiteral("SELECT Sum(BillSum) FROM Bill WHERE (BillKind = ? OR BillKind = ?) "
                                        "AND BillUser = ? AND BillCreateTime < ?"),
                         {deliver, giveBack, name, from});
                q.scalar(QStringLiteral("SELECT Sum(MoneySum) FROM MoneyTable WHERE MoneyUser = ? AND "
                                        "MoneyNature = ? AND MoneyCreateTime < ?"),
                         {name, type, from});
            }
        },
        1);
    std::printf("%-40s %10.2f ms  (%.1fx the program)\n", "  one query per partner and figure", perPartner,
                perPartner / t);
}

// Partner type 1 is passed to statements::statement. tenYears changes only the labels; the caller
// sets the window. Checks the statement and then the bill detail, each against rows rebuilt from
// plain queries.
void benchStatement(Database &db, const QString &name, const QDate &start, const QDate &end, bool tenYears)
{
    const QString from = toSqlDate(start);
    const QString after = toSqlDate(end.addDays(1));
    Outcome o;
    statements::PartnerReport mine;
    const double t = timeIt([&] { mine = statements::statement(db, name, 1, start, end, o); });
    if (!o) {
        std::fprintf(stderr, "statement failed: %s %s\n", qPrintable(o.message), qPrintable(o.detail));
        std::exit(1);
    }
    // Floor: the partner, its period lines and money in the statement's order,
    // the sums before the period in ten-thousandths.
    const QString dash = QStringLiteral("------");
    // The Customer row is fetched and thrown away, so the cost of reading it is part of the
    // floor's time.
    const auto statementFloor = [&](const std::function<QString(const QString &)> &sum) {
        RowSet lines, money, before;
        must(db, QStringLiteral("SELECT * FROM Customer WHERE CustomerName = ?"), {name});
        // Lines are ordered by time, store serial, bill index and store index, and cover all four
        // kinds bound at the end.
        lines =
            must(db,
                 QStringLiteral(
                     "SELECT Bill.BillKind, Bill.BillCreateTime, Bill.BillSerial, Store.StoreSerial, "
                     "Store.StoreName, Store.StoreType, Store.StorePrice, Store.StoreNumber, Store.StoreSum "
                     "FROM Bill JOIN Store ON Store.StoreBill = Bill.BillIndex WHERE Bill.BillUser = ? AND "
                     "Bill.BillCreateTime >= ? AND Bill.BillCreateTime < ? AND Bill.BillKind IN (?, ?, ?, "
                     "?) ORDER BY Bill.BillCreateTime, Store.StoreSerial, Bill.BillIndex, Store.StoreIndex"),
                 {name, from, after, kBuy, kSale, kBuyReturn, kSaleReturn});
        money = must(db,
                     QStringLiteral("SELECT MoneyCreateTime, MoneySerial, MoneySum FROM MoneyTable WHERE "
                                    "MoneyNature = 1 AND MoneyUser = ? AND MoneyCreateTime >= ? AND "
                                    "MoneyCreateTime < ? ORDER BY MoneyCreateTime, MoneyIndex"),
                     {name, from, after});
        // Binds go name, from, name, from, name, following the placeholder order. The bill sum
        // before the period has no kind filter. Money is limited to nature 1.
        before =
            must(db,
                 QStringLiteral("SELECT c.CustomerOwe, (SELECT IFNULL(%1, 0) FROM Bill WHERE BillUser = ? "
                                "AND BillCreateTime < ?), (SELECT IFNULL(%2, 0) FROM MoneyTable WHERE "
                                "MoneyNature = 1 AND MoneyUser = ? AND MoneyCreateTime < ?) FROM Customer c "
                                "WHERE c.CustomerName = ?")
                     .arg(sum(QStringLiteral("BillSum")), sum(QStringLiteral("MoneySum"))),
                 {name, from, name, from, name});
        return std::tuple{lines, money, before};
    };
    RowSet lines, money, before;
    // Only the exact variant keeps its rows for the check. The double variant is timed alone.
    const double tf = timeIt([&] { std::tie(lines, money, before) = statementFloor(bench::exactSum); });
    const double tfDouble = timeIt([&] { statementFloor(doubleSum); });
    // The statement's rows from the floor's: the deliveries, the returns, the
    // money, each line as shown and the labelled figures, row by row.
    bench::Figures expected[2];
    Money quantity[2], amount[2], paid;
    for (const QVariantList &l : lines.rows) {
        // Slot 0 gathers deliveries (sales or purchases) and slot 1 returns. Quantities and
        // amounts are totalled as absolute values.
        const int s = l[0] == kSale || l[0] == kBuy ? 0 : 1;
        const Money q = Money::fromDouble(l[7].toDouble()).abs();
        const Money a = Money::fromDouble(l[8].toDouble()).abs();
        quantity[s] += q;
        amount[s] += a;
        expected[s] << QStringList{l[1].toString(),
                                   l[2].toString(),
                                   l[3].toString(),
                                   l[4].toString(),
                                   l[5].toString(),
                                   amountText(q),
                                   amountText(l[6].toDouble()),
                                   amountText(a),
                                   QString()};
    }
    // Builds nine-column rows like the line rows. The label goes at index 4, an optional quantity
    // at 5 and the amount at 7. heading puts the caption first and dashes in the next four
    // columns.
    const auto figure = [](const QString &label, const Money &value, const QString &q = {}) {
        return QStringList{QString(), QString(), QString(),         QString(), label,
                           q,         QString(), amountText(value), QString()};
    };
    const auto heading = [&](const QString &caption) {
        return QStringList{caption, dash, dash, dash, dash, QString(), QString(), QString(), QString()};
    };
    bench::Figures floorRows;
    // The sections must appear in the program's order, because mustAgree compares row by row.
    floorRows << heading(QStringLiteral("时段出货记录")) << expected[0]
              << figure(QStringLiteral("时段出货合计"), amount[0], amountText(quantity[0]))
              << heading(QStringLiteral("时段退货记录")) << expected[1]
              << figure(QStringLiteral("时段退货合计"), amount[1], amountText(quantity[1]))
              << figure(QStringLiteral("时段实际货款"), amount[0] - amount[1])
              << heading(QStringLiteral("时段财务收支"));
    // Money rows carry time, serial and signed amount at index 7. paid keeps the sign.
    for (const QVariantList &m : money.rows) {
        const Money v = Money::fromDouble(m[2].toDouble());
        paid += v;
        floorRows << QStringList{m[0].toString(), m[1].toString(), QString(),     QString(), QString(),
                                 QString(),       QString(),       amountText(v), QString()};
    }
    // value() is used rather than [], so an absent partner row gives empty variants instead of an
    // out-of-range access.
    const QVariantList &b = before.rows.value(0);
    // Example: 500 delivered, 50 returned and 300 paid give a period debt of 150. With a prior
    // debt of 20, the new running debt is 170.
    const Money debt = amount[0] - amount[1] - paid;
    const Money p = Money::fromDouble(b.value(0).toDouble()) + bench::unitsAmount(b.value(1).toString()) -
                    bench::unitsAmount(b.value(2).toString());
    floorRows << figure(QStringLiteral("时段收支合计"), paid) << figure(QStringLiteral("时段新欠款"), debt)
              << figure(QStringLiteral("前累计欠款"), p) << figure(QStringLiteral("新累计欠款"), p + debt);
    bench::Figures program;
    // Every column of the program's rows is turned into text, the form the floor rows are built
    // in.
    for (const QVariantList &r : mine.rows.rows) {
        QStringList t;
        for (const QVariant &v : r)
            t << v.toString();
        program << t;
    }
    bench::mustAgree(tenYears ? "statement, ten years" : "statement, one year", program, floorRows);
    print(tenYears ? "statement, busiest customer, ten years" : "statement, busiest customer, one year", t,
          tf);
    std::printf("%-40s %d lines, %d money bills; floor with double sums %.2f ms\n", "", int(lines.size()),
                int(money.size()), tfDouble);

    // The same Outcome is reused here, and its state after billDetail is not checked.
    statements::PartnerReport detail;
    const double td = timeIt([&] { detail = statements::billDetail(db, name, start, end, o); });
    RowSet detailLines;
    // No kind filter applies here, and ordering by kind, time and bill index keeps each bill's
    // lines next to each other.
    const double tdf = timeIt([&] {
        must(db, QStringLiteral("SELECT * FROM Customer WHERE CustomerName = ?"), {name});
        detailLines =
            must(db,
                 QStringLiteral(
                     "SELECT Bill.BillIndex, Bill.BillCreateTime, Bill.BillKind, Bill.BillSerial, "
                     "Bill.BillUser, Store.StoreSerial, Store.StoreName, Store.StoreType, Store.StoreUnit, "
                     "Store.StoreNumber, Store.StorePrice, Store.StoreSum, Store.StoreRemark FROM Bill JOIN "
                     "Store ON Store.StoreBill = Bill.BillIndex WHERE Bill.BillUser = ? AND "
                     "Bill.BillCreateTime >= ? AND Bill.BillCreateTime < ? ORDER BY Bill.BillKind, "
                     "Bill.BillCreateTime, Bill.BillIndex, Store.StoreIndex"),
                 {name, from, after});
    });
    // Every line as shown, and after each bill's lines its quantity and amount.
    bench::Figures detailRows;
    // -1 marks "no bill yet", so the first closeBill call, and the one after an empty result, add
    // no total row.
    qint64 bill = -1;
    Money q, a;
    // The total row has twelve columns like the line rows: dashes, then 合计 at index 7, the
    // quantity at 8 and the amount at 10. Resetting q and a starts the next bill from zero.
    const auto closeBill = [&] {
        if (bill >= 0)
            detailRows << QStringList{dash,          dash,      dash,          dash,
                                      dash,          dash,      dash,          QStringLiteral("合计"),
                                      amountText(q), QString(), amountText(a), QString()};
        q = a = Money();
    };
    for (const QVariantList &l : detailLines.rows) {
        // A new BillIndex closes the previous bill's totals. This depends on the ORDER BY keeping
        // a bill's lines adjacent.
        if (l[0].toLongLong() != bill) {
            closeBill();
            bill = l[0].toLongLong();
        }
        // The quantity is shown as an absolute value. The line keeps its signed amount while the
        // bill total adds absolute values.
        const Money n = Money::fromDouble(l[9].toDouble()).abs();
        const Money s = Money::fromDouble(l[11].toDouble());
        q += n;
        a += s.abs();
        detailRows << QStringList{
            l[1].toString(), l[2].toString(), l[3].toString(), l[4].toString(), l[5].toString(),
            l[6].toString(), l[7].toString(), l[8].toString(), amountText(n),   amountText(l[10].toDouble()),
            amountText(s),   l[12].toString()};
    }
    // Closes the last bill, which no later index change would close.
    closeBill();
    bench::Figures shown;
    for (const QVariantList &r : detail.rows.rows) {
        QStringList t;
        for (const QVariant &v : r)
            t << v.toString();
        shown << t;
    }
    bench::mustAgree(tenYears ? "bill detail, ten years" : "bill detail, one year", shown, detailRows);
    print(tenYears ? "bill detail, busiest customer, ten years" : "bill detail, busiest customer, one year",
          td, tdf);
}

// "财务月结" of the last month: opening, in and out per account, next to the
// fastest of the statements that give them, each checked account by account.
void benchMonth(Database &db, const QDate &last)
{
    // The month runs from its first day to last, the latest bill date, not necessarily to the
    // month's end.
    const QDate start(last.year(), last.month(), 1);
    const OwnerFilter accounts(QStringLiteral("AccountPower"));
    const OwnerFilter money(QStringLiteral("MoneyPower"));
    Outcome o;
    RowSet mine;
    const double t = timeIt([&] { mine = money::monthReport(db, start, last, accounts, money, o); });
    if (!o) {
        std::fprintf(stderr, "month report failed: %s %s\n", qPrintable(o.message), qPrintable(o.detail));
        std::exit(1);
    }
    bench::Figures figures;
    // Keeps the first four columns and drops the final row, matching the four-column reshaped
    // floor rows.
    for (const QVariantList &r : mine.rows.mid(0, mine.size() - 1))
        figures << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    // Per account its name, its opening amount, and in ten-thousandths the
    // money before the month, in and out over the month.
    const auto statements = [&](const std::function<QString(const QString &)> &sum) {
        // ?1 is the month's first day and ?2 the day after last, an exclusive bound.
        const Binds binds{toSqlDate(start), toSqlDate(last.addDays(1))};
        // Both candidates skip account 1 and money row 1, and order by account index. The first
        // scans money once up to ?2 and splits it with CASE into before, in and out. The second
        // runs three correlated sums per account over date ranges.
        return bench::Candidates{
            {// One grouped pass over the money rows up to the period's end.
             QStringLiteral(
                 "SELECT AccountName, AccountBase, IFNULL(t.b, 0), IFNULL(t.i, 0), IFNULL(t.o, 0) FROM "
                 "Account "
                 "LEFT JOIN (SELECT MoneyAccount, %1 AS b, %2 AS i, %3 AS o FROM MoneyTable WHERE MoneyIndex "
                 "> "
                 "1 AND MoneyCreateTime < ?2 GROUP BY MoneyAccount) t ON t.MoneyAccount = AccountIndex WHERE "
                 "AccountIndex > 1 ORDER BY AccountIndex")
                 .arg(sum(QStringLiteral("CASE WHEN MoneyCreateTime < ?1 THEN MoneySum END")),
                      sum(QStringLiteral("CASE WHEN MoneyCreateTime >= ?1 THEN MoneyIn END")),
                      sum(QStringLiteral("CASE WHEN MoneyCreateTime >= ?1 THEN MoneyOut END"))),
             binds},
            {// Ranges of the index on account and date per account.
             QStringLiteral(
                 "SELECT AccountName, AccountBase, (SELECT IFNULL(%1, 0) FROM MoneyTable WHERE "
                 "MoneyAccount = AccountIndex AND MoneyCreateTime < ?1 AND MoneyIndex > 1), (SELECT "
                 "IFNULL(%2, 0) FROM MoneyTable WHERE MoneyAccount = AccountIndex AND "
                 "MoneyCreateTime >= ?1 AND MoneyCreateTime < ?2 AND MoneyIndex > 1), (SELECT "
                 "IFNULL(%3, 0) FROM MoneyTable WHERE MoneyAccount = AccountIndex AND "
                 "MoneyCreateTime >= ?1 AND MoneyCreateTime < ?2 AND MoneyIndex > 1) FROM Account "
                 "WHERE AccountIndex > 1 ORDER BY AccountIndex")
                 .arg(sum(QStringLiteral("MoneySum")), sum(QStringLiteral("MoneyIn")),
                      sum(QStringLiteral("MoneyOut"))),
             binds}};
    };
    // Each candidate set appears with exact and by-half sums. The reshaping rounds AccountBase to
    // two places and adds the money before the month to give the opening amount. In and out are
    // turned from ten-thousandths into text.
    const bench::Floor f = bench::checkedFloor(
        db, "财务月结", figures, statements(bench::exactSum) + statements(bench::exactSumByHalf), g_reps,
        [](bench::Figures rows) {
            for (QStringList &r : rows)
                r = QStringList{
                    r[0],
                    amountText(Money::fromDouble(r[1].toDouble()).rounded(2) + bench::unitsAmount(r[2])),
                    bench::unitsText(r[3]), bench::unitsText(r[4])};
            return rows;
        },
        statements(doubleSum));
    const double floor = f.ms;
    print("财务月结, every account, last month", t, floor);
    std::printf("%-40s %s\n", "", qPrintable(f.note));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_statements <big.ddb> [repetitions]\n");
        return 2;
    }
    // A missing, zero or non-numeric count falls back to 1 repetition.
    if (argc >= 3)
        g_reps = qMax(1, atoi(argv[2]));
    // Read only: the book is opened in place.
    Database db(QStringLiteral("bench"));
    // A book that fails to open ends the run with code 1 and no message.
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Query info(db);
    // The latest bill date anchors every window. The one-year start is a year back plus a day, so
    // the range holds a year of days ending on last.
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    const QDate start = last.addYears(-1).addDays(1);
    // The partner with the most sale bills. Ties are decided by the order the engine returns them
    // in.
    const QString busiest = info.scalar(QStringLiteral("SELECT BillUser FROM Bill WHERE BillKind = ? "
                                                       "GROUP BY BillUser ORDER BY count(*) DESC LIMIT 1"),
                                        {kSale})
                                .toString();
    std::printf("book: %s, %lld partners, %lld bills, %lld money bills, period %s\n\n", argv[1],
                info.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM MoneyTable")).toLongLong(),
                qPrintable(shownPeriod(start, last)));
    std::printf("%-40s %13s %13s %8s\n", "operation", "program", "floor", "ratio");
    // Customers first (type 1), then suppliers (type 0).
    benchSummary(db, 1, start, last);
    benchSummary(db, 0, start, last);
    benchStatement(db, busiest, start, last, false);
    // Same end date with a ten-year window, to show how the cost grows with history.
    benchStatement(db, busiest, last.addYears(-10).addDays(1), last, true);
    benchMonth(db, last);
    // Printed only if no earlier step ended the process.
    std::printf("\nevery figure matches its floor\n");
    return 0;
}
