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

using namespace th;

namespace {

const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

int g_reps = 5;
int g_mismatches = 0;

// Median CPU time in milliseconds of `reps` runs after one warm-up run.
double timeIt(const std::function<void()> &work, int reps = g_reps)
{
    return bench::medianMs(work, reps, bench::cpuMs);
}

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

void print(const char *name, double mine, double floor)
{
    std::printf("%-40s %10.2f ms %10.2f ms %7.2fx\n", name, mine, floor, floor > 0 ? mine / floor : 0.0);
}

void same(const char *what, const QString &program, double floor)
{
    if (program != amountText(floor)) {
        ++g_mismatches;
        std::fprintf(stderr, "MISMATCH %s: program %s, floor %s\n", what, qPrintable(program),
                     qPrintable(amountText(floor)));
    }
}

double cents(const QVariant &v)
{
    return roundHalfEven(v.toDouble(), 2) + 0.0;
}

// The summary's floor: one statement joining every partner of the side to its
// grouped goods and money figures, each read from the covering index alone.
QString summaryFloor(const Dialect &dialect)
{
    return QStringLiteral(
               "SELECT c.CustomerName, c.CustomerOwe, g.s, g.r, g.b, m.m, m.b FROM Customer c "
               "LEFT JOIN (SELECT BillUser, "
               "Sum(CASE WHEN BillKind = ? AND BillCreateTime >= ? AND BillCreateTime < ? THEN BillSum ELSE "
               "0 END) "
               "AS s, "
               "Sum(CASE WHEN BillKind = ? AND BillCreateTime >= ? AND BillCreateTime < ? THEN BillSum ELSE "
               "0 END) "
               "AS r, "
               "Sum(CASE WHEN BillCreateTime < ? THEN BillSum ELSE 0 END) AS b "
               "FROM Bill WHERE BillKind || '' IN (?, ?) GROUP BY BillUser) g ON g.BillUser = c.CustomerName "
               "LEFT JOIN (SELECT MoneyUser, "
               "Sum(CASE WHEN MoneyCreateTime >= ? AND MoneyCreateTime < ? THEN MoneySum ELSE 0 END) AS m, "
               "Sum(CASE WHEN MoneyCreateTime < ? THEN MoneySum ELSE 0 END) AS b "
               "FROM MoneyTable WHERE MoneyNature + 0 = ? GROUP BY MoneyUser) m ON m.MoneyUser = "
               "c.CustomerName "
               "WHERE c.CustomerIndex > 1 AND c.CustomerType = ? ORDER BY ") +
           orderByName(dialect, QStringLiteral("c.CustomerName")) + QStringLiteral(", c.CustomerIndex");
}

void benchSummary(Database &db, int type, const QDate &start, const QDate &end)
{
    const bool customer = type == 1;
    const double sign = customer ? 1 : -1;
    const QString deliver = customer ? kSale : kBuy;
    const QString giveBack = customer ? kSaleReturn : kBuyReturn;
    const QString from = toSqlDate(start);
    const QString after = toSqlDate(end.addDays(1));
    statements::SummaryRequest r;
    r.start = start;
    r.end = end;
    r.partnerType = type;
    r.sortField = 1; // by name
    const OwnerFilter everyone(QStringLiteral("CustomerPower"));
    RowSet mine;
    Outcome o;
    const double t = timeIt([&] { mine = statements::summary(db, everyone, r, o); });
    if (!o) {
        std::fprintf(stderr, "summary failed: %s %s\n", qPrintable(o.message), qPrintable(o.detail));
        std::exit(1);
    }
    // s: kind, from, after; r: kind, from, after; b: from; kinds; m: from, after; b: from; nature; type.
    const Binds fb{deliver, from,     after, giveBack, from, after, from,
                   deliver, giveBack, from,  after,    from, type,  type};
    RowSet floor;
    const double tf = timeIt([&] { floor = must(db, summaryFloor(db.dialect()), fb); });

    // The same figures, partner by partner.
    if (floor.size() + 1 != mine.size()) {
        ++g_mismatches;
        std::fprintf(stderr, "MISMATCH summary rows: program %d, floor %d\n", mine.size(), floor.size());
    }
    for (int i = 0; i < floor.size() && i < mine.size(); ++i) {
        const QVariantList &f = floor.rows[i];
        const QVariantList &m = mine.rows[i];
        const double s = std::fabs(cents(f[2])), ret = std::fabs(cents(f[3])), money = sign * cents(f[5]);
        const double n = s - ret - money;
        const double p = f[1].toDouble() + sign * (cents(f[4]) - cents(f[6]));
        if (m[0] != f[0]) {
            ++g_mismatches;
            std::fprintf(stderr, "MISMATCH summary order at %d\n", i);
        }
        same("S", m[1].toString(), s);
        same("R", m[2].toString(), ret);
        same("M", m[3].toString(), money);
        same("N", m[4].toString(), n);
        same("P", m[5].toString(), p);
        same("P+N", m[6].toString(), p + n);
    }
    print(customer ? "统计报表, 1400 customers, one year" : "统计报表, 600 suppliers, one year", t, tf);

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
    // Floor: the partner, its period lines, its period money and the sums before.
    RowSet lines, money, before;
    const double tf = timeIt([&] {
        must(db, QStringLiteral("SELECT * FROM Customer WHERE CustomerName = ?"), {name});
        lines = must(
            db,
            QStringLiteral("SELECT Bill.BillKind, Store.StoreSum, Store.StoreNumber, Bill.BillCreateTime, "
                           "Bill.BillSerial, Store.StoreSerial, Store.StoreName, Store.StoreType, "
                           "Store.StorePrice FROM Bill JOIN Store ON Store.StoreBill = Bill.BillIndex "
                           "WHERE Bill.BillUser = ? AND Bill.BillCreateTime >= ? AND "
                           "Bill.BillCreateTime < ?"),
            {name, from, after});
        money = must(db,
                     QStringLiteral("SELECT MoneySum, MoneyCreateTime, MoneySerial FROM MoneyTable WHERE "
                                    "MoneyNature = 1 AND MoneyUser = ? AND MoneyCreateTime >= ? AND "
                                    "MoneyCreateTime < ?"),
                     {name, from, after});
        before =
            must(db,
                 QStringLiteral("SELECT c.CustomerOwe, (SELECT Sum(BillSum) FROM Bill WHERE BillUser = ? AND "
                                "BillCreateTime < ?), (SELECT Sum(MoneySum) FROM MoneyTable WHERE "
                                "MoneyNature = 1 AND MoneyUser = ? AND MoneyCreateTime < ?) FROM Customer c "
                                "WHERE c.CustomerName = ?"),
                 {name, from, name, from, name});
    });
    double g1 = 0, g2 = 0, m = 0;
    for (const QVariantList &l : lines.rows)
        (l[0] == kSale || l[0] == kBuy ? g1 : g2) += std::fabs(l[1].toDouble());
    for (const QVariantList &l : money.rows)
        m += l[0].toDouble();
    const QVariantList &b = before.rows.value(0);
    const double p = b.value(0).toDouble() + cents(b.value(1)) - cents(b.value(2));
    auto figure = [&](const QString &label) {
        for (const QVariantList &r : mine.rows.rows)
            if (r[4].toString() == label)
                return r[7].toString();
        return QString();
    };
    same("G1", figure(QStringLiteral("时段出货合计")), g1);
    same("G2", figure(QStringLiteral("时段退货合计")), g2);
    same("money", figure(QStringLiteral("时段收支合计")), m);
    same("before", figure(QStringLiteral("前累计欠款")), p);
    same("after", figure(QStringLiteral("新累计欠款")), p + g1 - g2 - m);
    print(tenYears ? "statement, busiest customer, ten years" : "statement, busiest customer, one year", t,
          tf);
    std::printf("%-40s %d lines, %d money bills\n", "", int(lines.size()), int(money.size()));

    statements::PartnerReport detail;
    const double td = timeIt([&] { detail = statements::billDetail(db, name, start, end, o); });
    const double tdf = timeIt([&] {
        must(db, QStringLiteral("SELECT * FROM Customer WHERE CustomerName = ?"), {name});
        must(db,
             QStringLiteral(
                 "SELECT Bill.BillIndex, Bill.BillCreateTime, Bill.BillKind, Bill.BillSerial, "
                 "Bill.BillUser, Store.StoreSerial, Store.StoreName, Store.StoreType, Store.StoreUnit, "
                 "Store.StoreNumber, Store.StorePrice, Store.StoreSum, Store.StoreRemark FROM Bill JOIN "
                 "Store ON Store.StoreBill = Bill.BillIndex WHERE Bill.BillUser = ? AND "
                 "Bill.BillCreateTime >= ? AND Bill.BillCreateTime < ?"),
             {name, from, after});
    });
    double detailSum = 0;
    for (const QVariantList &r : detail.rows.rows)
        if (r[7].toString() == QStringLiteral("合计"))
            detailSum += r[10].toDouble();
    same("detail", amountText(detailSum), g1 + g2);
    print(tenYears ? "bill detail, busiest customer, ten years" : "bill detail, busiest customer, one year",
          td, tdf);
}

// "财务月结" of the last month: opening, in and out per account, next to the
// fastest of the statements that give them, each checked account by account.
void benchMonth(Database &db, const QDate &last)
{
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
    for (const QVariantList &r : mine.rows.mid(0, mine.size() - 1))
        figures << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    const QStringList candidates{
        // One grouped pass over the money rows up to the period's end.
        QStringLiteral(
            "SELECT AccountName, Round(AccountBase, 2) + Round(IFNULL(t.b, 0), 2), Round(IFNULL(t.i, "
            "0), 2), Round(IFNULL(t.o, 0), 2) FROM Account LEFT JOIN (SELECT MoneyAccount, Sum(CASE "
            "WHEN MoneyCreateTime < ? THEN MoneySum END) AS b, Sum(CASE WHEN MoneyCreateTime >= ? "
            "THEN MoneyIn END) AS i, Sum(CASE WHEN MoneyCreateTime >= ? THEN MoneyOut END) AS o FROM "
            "MoneyTable WHERE MoneyIndex > 1 AND MoneyCreateTime < ? GROUP BY MoneyAccount) t ON "
            "t.MoneyAccount = AccountIndex WHERE AccountIndex > 1 ORDER BY AccountIndex"),
        // Ranges of the index on account and date per account.
        QStringLiteral(
            "SELECT AccountName, Round(AccountBase, 2) + Round((SELECT IFNULL(Sum(MoneySum), 0) FROM "
            "MoneyTable WHERE MoneyAccount = AccountIndex AND MoneyCreateTime < ? AND MoneyIndex > "
            "1), 2), Round((SELECT IFNULL(Sum(MoneyIn), 0) FROM MoneyTable WHERE MoneyAccount = "
            "AccountIndex AND MoneyCreateTime >= ? AND MoneyCreateTime < ? AND MoneyIndex > 1), 2), "
            "Round((SELECT IFNULL(Sum(MoneyOut), 0) FROM MoneyTable WHERE MoneyAccount = AccountIndex "
            "AND MoneyCreateTime >= ? AND MoneyCreateTime < ? AND MoneyIndex > 1), 2) FROM Account "
            "WHERE AccountIndex > 1 ORDER BY AccountIndex")};
    const QString s = toSqlDate(start);
    const QString e = toSqlDate(last.addDays(1));
    const QList<Binds> binds{{s, s, s, e}, {s, s, e, s, e}};
    double floor = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        bench::mustAgree(qPrintable(QStringLiteral("财务月结, floor #%1").arg(i + 1)), figures,
                         bench::figuresOf(db, candidates[i], binds[i]));
        const double ms = timeIt([&] { bench::drain(db, candidates[i], binds[i]); });
        floor = floor < 0 ? ms : std::min(floor, ms);
    }
    print("财务月结, every account, last month", t, floor);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_statements <big.ddb> [repetitions]\n");
        return 2;
    }
    if (argc >= 3)
        g_reps = qMax(1, atoi(argv[2]));
    // Read only: the book is opened in place.
    Database db(QStringLiteral("bench"));
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Query info(db);
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    const QDate start = last.addYears(-1).addDays(1);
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
    benchSummary(db, 1, start, last);
    benchSummary(db, 0, start, last);
    benchStatement(db, busiest, start, last, false);
    benchStatement(db, busiest, last.addYears(-10).addDays(1), last, true);
    benchMonth(db, last);
    if (g_mismatches) {
        std::printf("\n%d figures differ from the floor\n", g_mismatches);
        return 1;
    }
    std::printf("\nevery figure matches its floor\n");
    return 0;
}
