// The big book on a PostgreSQL server: uploads it into a fresh server database
// and times the card figures, the stock list and warning and both period
// reports there, each next to the fastest plain statement that gives the same
// figures (the floor: every candidate is checked row by row against the
// program's figures before it counts). With --post, several client processes
// post bills at once on the same database, and the books are checked afterwards.
//
//   bench_server <book.ddb> [repetitions] [--database NAME]
//   bench_server <book.ddb> --post <processes> <bills> [--lines N] [--database NAME]
//
// The server is the one TH_PG_DIR names (a folder made by scripts/pg-local.sh,
// with "connection" and "pgpass"); without it a throw-away server is started in
// a folder of its own and wiped at the end. --database keeps the uploaded
// database under that name (and reuses it when it is already there) instead of
// dropping it at the end.
//
// All times are WALL time: the work happens in the server process, so the
// client's CPU time says nothing about it.
#include "../tests/core/support/testengine.h"
#include "benchserver.h"
#include "benchtiming.h"
#include "core/cards/cardservice.h"
#include "core/common/dates.h"
#include "core/db/collation.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace th;

namespace {

using bench::drain;
using bench::wallMs;

// Number of timed runs per measurement, set from the optional repetitions argument (at least 1).
// Both the program's operation and each floor are timed this many times, and the figures header
// prints it.
int g_reps = 5;
// Writes the label and the outcome's message and detail to stderr, then ends the process with
// status 1. The default outcome is there for failures that have no failing Outcome to report.
[[noreturn]] void die(const QString &what, const Outcome &o = Outcome::success())
{
    std::fprintf(stderr, "bench_server: %s %s %s\n", qPrintable(what), qPrintable(o.message),
                 qPrintable(o.detail));
    std::exit(1);
}

// Returns the first three space-separated fields of /proc/loadavg (the 1, 5 and 15 minute load
// averages), or "?" when the file cannot be opened. It is printed before and after the timings so
// a busy machine shows up in the output.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// ---- floors

struct Candidate {
    // Label printed in the "floors:" line, referred to there as #1, #2 and so on by list position.
    QString what; // how the statement is written, for the output
    // Statement with ? placeholders; compare and drain run it as written.
    QString sql;
    // Values for the placeholders, in the order the ? marks appear in the text, including marks
    // inside subqueries in the SELECT list.
    Binds binds;
};

// True when the floor's rows are the program's: row for row the same key
// (compared as text) and the same figures. `pairs` maps the program's columns
// to the floor's; the first pair is the key. The program may end with
// `extraRows` rows of its own (a total line).
bool agrees(const RowSet &mine, const RowSet &floor, const QVector<std::pair<int, int>> &pairs,
            int extraRows = 0, QString *why = nullptr)
{
    // The program must have exactly the floor's rows plus its own trailing extras. For example, a
    // report with a total line has extraRows 1, so 1201 program rows match 1200 floor rows.
    if (mine.size() != floor.size() + extraRows) {
        if (why)
            *why = QStringLiteral("%1 rows against %2").arg(floor.size()).arg(mine.size() - extraRows);
        return false;
    }
    // Only the first floor.size() program rows are walked, so the trailing extra rows are never
    // compared.
    for (int i = 0; i < floor.size(); ++i) {
        const QVariantList &m = mine.rows[i];
        const QVariantList &f = floor.rows[i];
        // Keys are compared as text so that an integer key on one side and a string key on the
        // other still match.
        if (m.value(pairs[0].first).toString() != f.value(pairs[0].second).toString()) {
            if (why)
                *why = QStringLiteral("row %1: %2 against %3")
                           .arg(i)
                           .arg(f.value(pairs[0].second).toString(), m.value(pairs[0].first).toString());
            return false;
        }
        for (int p = 1; p < pairs.size(); ++p) {
            // Figures are compared as doubles with a tolerance of 1e-4, which absorbs differences
            // in rounding or type. QVariant gives 0 for a null, so a NULL on one side equals 0 on
            // the other.
            const double a = m.value(pairs[p].first).toDouble(), b = f.value(pairs[p].second).toDouble();
            if (std::abs(a - b) > 1e-4) {
                if (why)
                    *why = QStringLiteral("row %1 (%2) column %3: %4 against %5")
                               .arg(i)
                               .arg(m.value(pairs[0].first).toString())
                               .arg(pairs[p].second)
                               .arg(b)
                               .arg(a);
                return false;
            }
        }
    }
    return true;
}

// Reported in the final summary only; it does not change the exit status.
int g_over = 0;  // operations more than twice their floor
// Any count above zero makes main return 1.
int g_wrong = 0; // operations whose figures no floor gives

// Aborts the whole run through die when the outcome failed, labelled with `what`.
void checked(const Outcome &o, const char *what)
{
    if (!o)
        die(QString::fromUtf8(what), o);
}

// One operation of the program: its rows on the books `db`.
using Operation = std::function<RowSet(Database &db, Outcome &outcome)>;

// Set in main to the read-only book file opened next to the server database, and valid only while
// that block runs. compare uses it only when no candidate agrees.
Database *g_file = nullptr; // the book file the server set was made from

// Times the program's operation and every candidate (wall time, median), keeps
// the candidates whose rows agree with the program's and prints the fastest of
// them as the floor. When none agrees, the program's figures on the server are
// wrong or every floor is: the candidates are then compared with the same
// operation on the book file, timed unchecked, and the run will fail.
void compare(const char *name, Database &db, const Operation &op, const QList<Candidate> &candidates,
             const QVector<std::pair<int, int>> &pairs, int extraRows = 0)
{
    // Every timed run writes into the same outcome and row set. Only the outcome left by the last
    // run is checked, and `mine` keeps the last run's rows.
    Outcome out;
    RowSet mine;
    const double mineMs = bench::medianMs([&] { mine = op(db, out); }, g_reps, wallMs);
    checked(out, name);
    QVector<RowSet> floors;
    // Each candidate runs once, untimed, to collect its rows for checking. A statement that fails
    // aborts the benchmark, because a floor that cannot run says nothing.
    for (int i = 0; i < candidates.size(); ++i) {
        Query q(db);
        floors << q.fetch(candidates[i].sql, candidates[i].binds);
        if (!q.outcome())
            die(QStringLiteral("floor #%1 failed:\n%2\n").arg(i + 1).arg(candidates[i].sql), q.outcome());
    }
    // One flag per candidate. The reason a candidate disagrees goes into the notes so a wrong
    // floor can be fixed from the output alone.
    QVector<bool> agreeing(candidates.size());
    QStringList notes;
    for (int i = 0; i < candidates.size(); ++i) {
        QString why;
        agreeing[i] = agrees(mine, floors[i], pairs, extraRows, &why);
        if (!agreeing[i])
            notes << QStringLiteral("#%1 differs (%2)").arg(i + 1).arg(why);
    }
    // "wrong" means no candidate gives the program's figures, so either the program is wrong on
    // the server or every floor is.
    const bool wrong = !agreeing.contains(true);
    if (wrong) {
        ++g_wrong;
        // Running the same operation on the book file separates the two cases. A floor that agrees
        // with the file's figures means the server's figures are the ones that differ.
        const RowSet onFile = op(*g_file, out);
        checked(out, name);
        notes << QStringLiteral("THE PROGRAM'S FIGURES DIFFER FROM EVERY FLOOR");
        for (int i = 0; i < candidates.size(); ++i)
            notes << QStringLiteral("#%1 %2 the program's figures on the book file")
                         .arg(i + 1)
                         .arg(agrees(onFile, floors[i], pairs, extraRows) ? QStringLiteral("agrees with")
                                                                          : QStringLiteral("differs from"));
        notes << QStringLiteral("unchecked times");
    }
    // -1 means no floor time yet. Normally only agreeing candidates are timed; when the run is
    // wrong all are timed, so those times are unchecked.
    double floorMs = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        if (!agreeing[i] && !wrong)
            continue;
        const Candidate &c = candidates[i];
        // Each floor is timed through drain with the same median of g_reps wall-clock runs as the
        // program, so the two times are comparable.
        const double ms = bench::medianMs([&] { drain(db, c.sql, c.binds); }, g_reps, wallMs);
        notes << QStringLiteral("#%1 %2 ms").arg(i + 1).arg(ms, 0, 'f', 1);
        if (floorMs < 0 || ms < floorMs)
            floorMs = ms;
    }
    // Program time over floor time. For example, 30 ms against a 12 ms floor gives 2.5, which
    // prints OVER 2x and counts in g_over. A wrong run is flagged as wrong instead and is not
    // counted as over.
    const double ratio = mineMs / floorMs;
    if (ratio > 2 && !wrong)
        ++g_over;
    // Padded to 34 columns of the terminal: a Chinese character takes two.
    QString label = QString::fromUtf8(name);
    // Terminal width of the label: code points at U+1100 or above count as two columns. "report
    // 进出汇总, one year" is 7 + 8 + 10 = 25 columns and gets 9 spaces.
    int width = 0;
    for (const QChar c : label)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    label += QString(qMax(0, 34 - width), QLatin1Char(' '));
    // Columns are label, program time, floor time, ratio and mark. The wrong mark takes precedence
    // over the 2x mark.
    std::printf("%s %10.2f ms %10.2f ms %7.2fx%s\n", qPrintable(label), mineMs, floorMs, ratio,
                wrong       ? "  WRONG FIGURES"
                : ratio > 2 ? "  OVER 2x"
                            : "");
    std::printf("    floors: %s\n", qPrintable(notes.join(QStringLiteral(", "))));
}

// ---- the figures on the server

void figures(Database &db)
{
    // The working date is the latest bill date in the book. Every operation and floor measures "up
    // to" that day.
    Query info(db);
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    // Exclusive upper bound: `BillCreateTime < dayAfter` covers the whole working date whatever
    // the time of day on its bills.
    const QString dayAfter = toSqlDate(last.addDays(1));
    std::printf("working date %s; %lld products, %lld bills, %lld lines, %lld money bills\n",
                qPrintable(toSqlDate(last)),
                info.scalar(QStringLiteral("SELECT count(*) FROM Product")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Store")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM MoneyTable")).toLongLong());
    std::printf("\nWALL time (the work runs in the server process, so the client's CPU time says nothing),\n"
                "median of %d runs after a warm-up run; load average at the start: %s\n",
                g_reps, qPrintable(loadAverage()));
    std::printf("%-34s %13s %13s %8s\n", "operation", "program", "floor", "ratio");

    // The card functions take this signed-in session. The user name and rights list are passed
    // exactly as written.
    Session session;
    session.signIn(QStringLiteral("管理员"),
                   QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));

    // ---- card figures of every partner of a side and of every account.
    for (const bool customers : {true, false}) {
        // Customers' figures are positive and suppliers' figures are negated, so the floors use
        // the same sign as the program's cards.
        const QString sign = customers ? QStringLiteral("1.0") : QStringLiteral("-1.0");
        const QString kinds = customers ? goods::kKindSale : goods::kKindBuy;
        const QString returns = customers ? goods::kKindSaleReturn : goods::kKindBuyReturn;
        // CustomerType value of the side, also bound as MoneyNature in the money sums.
        const int type = customers ? 1 : 0;
        // Four columns per partner: name, signed goods total, signed money total, and balance =
        // CustomerOwe + goods − money.
        const QString head =
            QStringLiteral(
                "SELECT c.CustomerName, %1 * COALESCE(g.s, 0), %1 * COALESCE(m.s, 0), c.CustomerOwe + "
                "%1 * COALESCE(g.s, 0) - %1 * COALESCE(m.s, 0) FROM Customer c ")
                .arg(sign);
        // %1 is filled per candidate with the kind test. The LEFT JOINs and COALESCE keep partners
        // with no bills or money, with 0 for the missing sums.
        const QString joined =
            head +
            QStringLiteral("LEFT JOIN (SELECT BillUser, Round(Sum(BillSum), 2) AS s FROM Bill WHERE %1 "
                           "AND BillCreateTime < ? GROUP BY BillUser) g ON g.BillUser = c.CustomerName "
                           "LEFT JOIN (SELECT MoneyUser, Round(Sum(MoneySum), 2) AS s FROM MoneyTable "
                           "WHERE MoneyNature = ? AND MoneyCreateTime < ? GROUP BY MoneyUser) m ON "
                           "m.MoneyUser = c.CustomerName WHERE c.CustomerIndex > 1 AND c.CustomerType = ? "
                           "ORDER BY c.CustomerIndex");
        // Order of the ? marks: the two kinds and the day for the bills, then MoneyNature and the
        // day for the money, then CustomerType in the outer WHERE.
        const Binds jb{kinds, returns, dayAfter, type, dayAfter, type};
        // The first three candidates differ only in the bill filter. Wrapping BillKind in an
        // expression keeps the planner from using an index on that column directly. The third
        // filters bills to the side's partners and so needs an extra type bind before the day.
        const QList<Candidate> candidates{
            {QStringLiteral("grouped sums joined"), joined.arg(QStringLiteral("BillKind IN (?, ?)")), jb},
            {QStringLiteral("grouped sums joined, kind as an expression"),
             joined.arg(QStringLiteral("BillKind || '' IN (?, ?)")), jb},
            {QStringLiteral("grouped sums of the side's partners only"),
             joined.arg(
                 QStringLiteral("BillKind IN (?, ?) AND BillUser IN (SELECT CustomerName FROM Customer "
                                "WHERE CustomerType = ?)")),
             Binds{kinds, returns, type, dayAfter, type, dayAfter, type}},
            {QStringLiteral("sums per partner through the covering indexes"),
             QStringLiteral(
                 "SELECT c.CustomerName, %1 * COALESCE(c.g, 0), %1 * COALESCE(c.m, 0), c.CustomerOwe + %1 * "
                 "COALESCE(c.g, 0) - %1 * COALESCE(c.m, 0) FROM (SELECT CustomerIndex, CustomerName, "
                 "CustomerOwe, (SELECT Round(Sum(BillSum), 2) FROM Bill WHERE BillUser = CustomerName AND "
                 "BillKind IN (?, ?) AND BillCreateTime < ?) AS g, (SELECT Round(Sum(MoneySum), 2) FROM "
                 "MoneyTable WHERE MoneyUser = CustomerName AND MoneyNature = ? AND MoneyCreateTime < ?) AS "
                 "m FROM Customer WHERE ")
                     .arg(sign) +
                 QStringLiteral("CustomerIndex > 1 AND CustomerType = ?) c ORDER BY c.CustomerIndex"),
             jb}};
        // All four columns are mapped one to one, with the partner name as the key.
        compare(
            customers ? "card figures: every customer" : "card figures: every supplier", db,
            [&](Database &d, Outcome &o) { return cards::partnerFigures(d, session, customers, last, o); },
            candidates, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    }
    {
        // Start of the working date's month and the day after its end, both as SQL date text.
        const QString mStart = toSqlDate(cards::monthStart(last));
        const QString mEndAfter = toSqlDate(cards::monthEnd(last).addDays(1));
        // qMax compares the two bounds as text. The larger one limits the single scan that the
        // joined candidates use to get both the balance and the month's movement.
        const QString upTo = qMax(dayAfter, mEndAfter);
        // Three columns per account: name, AccountBase plus all money up to the working date, and
        // the money dated within the month.
        const QList<Candidate> candidates{
            {QStringLiteral("one grouped pass joined"),
             QStringLiteral(
                 "SELECT a.AccountName, a.AccountBase + COALESCE(t.b, 0), COALESCE(t.m, 0) FROM Account a "
                 "LEFT JOIN (SELECT MoneyAccount, Round(Sum(CASE WHEN MoneyCreateTime < ? THEN MoneySum "
                 "END), 2) AS b, Round(Sum(CASE WHEN MoneyCreateTime >= ? AND MoneyCreateTime < ? THEN "
                 "MoneySum END), 2) AS m FROM MoneyTable WHERE MoneyCreateTime < ? GROUP BY MoneyAccount) "
                 "t ON t.MoneyAccount = a.AccountIndex WHERE a.AccountIndex > 1 ORDER BY a.AccountIndex"),
             {dayAfter, mStart, mEndAfter, upTo}},
            {QStringLiteral("two sums per account"),
             QStringLiteral(
                 "SELECT AccountName, AccountBase + COALESCE((SELECT Round(Sum(MoneySum), 2) FROM "
                 "MoneyTable WHERE MoneyAccount = AccountIndex AND MoneyCreateTime < ?), 0), "
                 "COALESCE((SELECT Round(Sum(MoneySum), 2) FROM MoneyTable WHERE MoneyAccount = "
                 "AccountIndex AND MoneyCreateTime >= ? AND MoneyCreateTime < ?), 0) FROM Account WHERE "
                 "AccountIndex > 1 ORDER BY AccountIndex"),
             {dayAfter, mStart, mEndAfter}},
            {QStringLiteral("one grouped pass with FILTER"),
             QStringLiteral(
                 "SELECT a.AccountName, a.AccountBase + COALESCE(t.b, 0), COALESCE(t.m, 0) FROM Account a "
                 "LEFT JOIN (SELECT MoneyAccount, Round(Sum(MoneySum) FILTER (WHERE MoneyCreateTime < ?), "
                 "2) AS b, Round(Sum(MoneySum) FILTER (WHERE MoneyCreateTime >= ?), 2) AS m FROM "
                 "MoneyTable WHERE MoneyCreateTime < ? GROUP BY MoneyAccount) t ON t.MoneyAccount = "
                 "a.AccountIndex WHERE a.AccountIndex > 1 ORDER BY a.AccountIndex"),
             {dayAfter, mStart, upTo}}};
        compare("card figures: every account", db,
                [&](Database &d, Outcome &o) { return cards::accountFigures(d, session, last, o); },
                candidates, {{0, 0}, {1, 1}, {2, 2}});
    }

    // ---- card pages as the card windows refresh them: page 4 of 15 cards, the
    // bill pages on the working date's month. Each card gives its key, its
    // amount, the page query's row count and the number of its third line.
    {
        // Page 4 of 15 cards: pageIndex is zero-based, so offset = 3 × 15 = 45 rows are skipped.
        cards::PageOptions o;
        o.workingDate = last;
        o.pageSize = 15;
        o.pageIndex = 3;
        o.dateFilter = 1;
        const int offset = o.pageIndex * o.pageSize;
        // Wraps cards::loadPage as an Operation. The options are copied into the closure, so later
        // changes to `o` do not reach it, while the session is captured by reference. Each card
        // becomes a row of key, amount, the page's row total (repeated on every row) and the
        // number in its third line.
        const auto page = [&](cards::PageKind kind, const cards::PageOptions &po) -> Operation {
            return [&session, kind, po](Database &d, Outcome &out) {
                const cards::PageResult r = cards::loadPage(d, session, kind, po);
                out = r.outcome;
                RowSet rows;
                rows.columns = {QStringLiteral("Key"), QStringLiteral("Amount"), QStringLiteral("Total"),
                                QStringLiteral("Third")};
                for (const cards::Card &c : r.cards) {
                    QString third = c.values[2];
                    // Keeps only digits, minus signs and dots before reading the number. For
                    // example, "Owe: -1,234.50" becomes "-1234.50", which reads as -1234.5.
                    third.remove(QRegularExpression(QStringLiteral("[^-0-9.]")));
                    rows.rows.append({c.key, c.amount, r.total, third.toDouble()});
                }
                return rows;
            };
        };
        for (const bool customers : {true, false}) {
            cards::PageOptions po = o;
            // The floor's ORDER BY must match this order. Customers sort through the dialect's
            // name collation with CustomerIndex as a tie-break; suppliers sort by index.
            po.sortField = customers ? 1 : 0; // customers by name, suppliers by key
            const QString order = customers ? orderByName(db.dialect(), QStringLiteral("CustomerName")) +
                                                  QStringLiteral(", CustomerIndex")
                                            : QStringLiteral("CustomerIndex");
            // The page is computed once. row_number over the same order is carried as n so the
            // final ORDER BY page.n keeps the page's order after the joins. %1 appears twice and
            // both get the same order.
            const QString pageCte =
                QStringLiteral(
                    "WITH page AS MATERIALIZED (SELECT CustomerIndex, CustomerName, CustomerOwe, "
                    "row_number() OVER (ORDER BY %1) AS n FROM Customer WHERE CustomerIndex > 1 AND "
                    "CustomerType = ? ORDER BY %1 LIMIT ? OFFSET ?) ")
                    .arg(order);
            const QString sign = customers ? QStringLiteral("1.0") : QStringLiteral("-1.0");
            // Columns: key, signed goods total, number of partners of the side (compared with the
            // card page's total), and balance (compared with the number in the card's third line).
            const QString figures =
                QStringLiteral(
                    "SELECT page.CustomerIndex, %1 * COALESCE(g, 0), (SELECT count(*) FROM Customer "
                    "WHERE CustomerIndex > 1 AND CustomerType = ?), page.CustomerOwe + %1 * COALESCE(g, "
                    "0) - %1 * COALESCE(m, 0) ")
                    .arg(sign);
            const int type = customers ? 1 : 0;
            const QString kind = customers ? goods::kKindSale : goods::kKindBuy;
            const QString back = customers ? goods::kKindSaleReturn : goods::kKindBuyReturn;
            // Bind order: type, page size and offset for the CTE; type for the count subquery;
            // then the kinds, day, MoneyNature and day for the sums. Both candidates use this
            // order.
            const QList<Candidate> candidates{
                {QStringLiteral("the page, then its partners' sums grouped"),
                 pageCte + figures +
                     QStringLiteral(
                         "FROM page LEFT JOIN (SELECT BillUser, Round(Sum(BillSum), 2) AS g FROM Bill WHERE "
                         "BillKind IN (?, ?) AND BillCreateTime < ? AND BillUser IN (SELECT CustomerName "
                         "FROM "
                         "page) GROUP BY BillUser) gs ON gs.BillUser = page.CustomerName LEFT JOIN (SELECT "
                         "MoneyUser, Round(Sum(MoneySum), 2) AS m FROM MoneyTable WHERE MoneyNature = ? AND "
                         "MoneyCreateTime < ? AND MoneyUser IN (SELECT CustomerName FROM page) GROUP BY "
                         "MoneyUser) ms ON ms.MoneyUser = page.CustomerName ORDER BY page.n"),
                 {type, o.pageSize, offset, type, kind, back, dayAfter, type, dayAfter}},
                {QStringLiteral("the page, two sums per card"),
                 pageCte + figures +
                     QStringLiteral(
                         "FROM (SELECT page.*, (SELECT Round(Sum(BillSum), 2) FROM Bill WHERE BillUser = "
                         "CustomerName AND BillKind IN (?, ?) AND BillCreateTime < ?) AS g, (SELECT "
                         "Round(Sum(MoneySum), 2) FROM MoneyTable WHERE MoneyUser = CustomerName AND "
                         "MoneyNature = "
                         "? AND MoneyCreateTime < ?) AS m FROM page) page ORDER BY page.n"),
                 {type, o.pageSize, offset, type, kind, back, dayAfter, type, dayAfter}}};
            compare(customers ? "card page: customers (by name)" : "card page: suppliers", db,
                    page(customers ? cards::PageKind::Customers : cards::PageKind::Suppliers, po), candidates,
                    {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        }
        {
            // Product pages go by serial, then index. Only the key, the quantity (ProductOriginal
            // plus line quantities before the bound) and the product count are compared; the stock
            // card's third number is not.
            const QString pageCte =
                QStringLiteral("WITH page AS MATERIALIZED (SELECT ProductIndex, ProductSerial, "
                               "ProductOriginal FROM Product WHERE "
                               "ProductIndex > 1 ORDER BY ProductSerial, ProductIndex LIMIT ? OFFSET ?) ");
            const QString head = QStringLiteral("SELECT page.ProductIndex, page.ProductOriginal + "
                                                "COALESCE(q, 0), (SELECT count(*) FROM Product "
                                                "WHERE ProductIndex > 1) ");
            // Page size, offset, then the day bound for the lines' bills.
            const Binds binds{o.pageSize, offset, dayAfter};
            const QList<Candidate> candidates{
                {QStringLiteral("the page, then its lines grouped"),
                 pageCte + head +
                     QStringLiteral(
                         "FROM page LEFT JOIN (SELECT StoreSerial, Round(Sum(StoreNumber), 3) AS q FROM "
                         "Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE BillCreateTime < ? "
                         "AND StoreSerial IN (SELECT ProductSerial FROM page) GROUP BY StoreSerial) t ON "
                         "t.StoreSerial = page.ProductSerial ORDER BY page.ProductSerial, "
                         "page.ProductIndex"),
                 binds},
                {QStringLiteral("the page, one sum per card"),
                 pageCte + head +
                     QStringLiteral(
                         "FROM (SELECT page.*, (SELECT Round(Sum(StoreNumber), 3) FROM Store JOIN Bill "
                         "ON Bill.BillIndex = Store.StoreBill WHERE StoreSerial = page.ProductSerial AND "
                         "BillCreateTime < ?) AS q FROM page) page ORDER BY page.ProductSerial, "
                         "page.ProductIndex"),
                 binds}};
            compare("card page: store", db, page(cards::PageKind::Stock, o), candidates,
                    {{0, 0}, {1, 1}, {2, 2}});
        }
        {
            // Goods-bill page restricted to partnerType 1. The floors take the sales and sales
            // returns dated within the working date's month.
            cards::PageOptions po = o;
            po.partnerType = 1;
            const QString mStart = toSqlDate(cards::monthStart(last));
            const QString mEndAfter = toSqlDate(cards::monthEnd(last).addDays(1));
            const QString where = QStringLiteral(
                "FROM Bill WHERE BillIndex > 1 AND BillKind IN (?, ?) AND BillCreateTime >= ? AND "
                "BillCreateTime < ?");
            const Binds binds{goods::kKindSale, goods::kKindSaleReturn, mStart, mEndAfter};
            // Row: bill index, BillSum, matching row count and |BillMoney|. `Binds(binds) << …`
            // copies the shared binds before appending. The second candidate binds the month
            // filter twice, once for the count and once for the rows.
            const QList<Candidate> candidates{
                {QStringLiteral("the rows with a window count"),
                 QStringLiteral("SELECT BillIndex, BillSum, count(*) OVER (), Abs(BillMoney) ") + where +
                     QStringLiteral(" ORDER BY BillIndex LIMIT ? OFFSET ?"),
                 Binds(binds) << o.pageSize << offset},
                {QStringLiteral("the rows and a count apart"),
                 QStringLiteral("SELECT BillIndex, BillSum, (SELECT count(*) ") + where +
                     QStringLiteral("), Abs(BillMoney) ") + where +
                     QStringLiteral(" ORDER BY BillIndex LIMIT ? OFFSET ?"),
                 Binds(binds) << binds << o.pageSize << offset}};
            compare("card page: goods bills (month)", db, page(cards::PageKind::GoodsBills, po), candidates,
                    {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
            // Money-bill page: every money bill in the month. The fourth column is |MoneySum|,
            // compared with the card's third line.
            const QString moneyWhere = QStringLiteral(
                "FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyCreateTime >= ? AND MoneyCreateTime < ?");
            const QList<Candidate> money{
                {QStringLiteral("the rows with a window count"),
                 QStringLiteral("SELECT MoneyIndex, MoneySum, count(*) OVER (), Abs(MoneySum) ") +
                     moneyWhere + QStringLiteral(" ORDER BY MoneyIndex LIMIT ? OFFSET ?"),
                 {mStart, mEndAfter, o.pageSize, offset}},
                {QStringLiteral("the rows and a count apart"),
                 QStringLiteral("SELECT MoneyIndex, MoneySum, (SELECT count(*) ") + moneyWhere +
                     QStringLiteral("), Abs(MoneySum) ") + moneyWhere +
                     QStringLiteral(" ORDER BY MoneyIndex LIMIT ? OFFSET ?"),
                 {mStart, mEndAfter, mStart, mEndAfter, o.pageSize, offset}}};
            compare("card page: money bills (month)", db, page(cards::PageKind::MoneyBills, po), money,
                    {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        }
    }

    // ---- stock list and warning: every product with its stock up to the day.
    const QStringList stockSums{
        // Each line joined to its bill, grouped per product number.
        QStringLiteral("SELECT StoreSerial, Sum(StoreNumber) AS q FROM Store JOIN Bill ON Bill.BillIndex = "
                       "Store.StoreBill WHERE BillCreateTime < ? GROUP BY StoreSerial"),
        // Lines whose bill exists with a date up to the day.
        QStringLiteral(
            "SELECT StoreSerial, Sum(StoreNumber) AS q FROM Store WHERE EXISTS (SELECT 1 FROM Bill "
            "WHERE BillIndex = StoreBill AND BillCreateTime < ?) GROUP BY StoreSerial"),
        // The bills up to the day first, their lines joined to them.
        QStringLiteral(
            "SELECT StoreSerial, Sum(StoreNumber) AS q FROM (SELECT BillIndex FROM Bill WHERE "
            "BillCreateTime < ?) b JOIN Store ON Store.StoreBill = b.BillIndex GROUP BY StoreSerial"),
        // All lines less those of later bills and of bills that are gone, grouped once.
        QStringLiteral(
            "SELECT StoreSerial, Sum(n) AS q FROM (SELECT StoreSerial, StoreNumber AS n, 1 AS c FROM "
            "Store UNION ALL SELECT StoreSerial, -StoreNumber, -1 FROM Store WHERE StoreBill IN (SELECT "
            "BillIndex FROM Bill WHERE BillCreateTime >= ? OR BillCreateTime IS NULL) UNION ALL SELECT "
            "StoreSerial, -StoreNumber, -1 FROM Store WHERE StoreBill IS NULL OR NOT EXISTS (SELECT 1 "
            "FROM Bill WHERE BillIndex = StoreBill)) u GROUP BY StoreSerial HAVING Sum(c) > 0"),
        // The same as three grouped sums joined per product number.
        QStringLiteral(
            "SELECT a.StoreSerial, a.q - COALESCE(l.q, 0) - COALESCE(g.q, 0) AS q FROM (SELECT StoreSerial, "
            "Sum(StoreNumber) AS q, count(*) AS n FROM Store GROUP BY StoreSerial) a LEFT JOIN (SELECT "
            "StoreSerial, Sum(StoreNumber) AS q, count(*) AS n FROM Store WHERE StoreBill IN (SELECT "
            "BillIndex "
            "FROM Bill WHERE BillCreateTime >= ? OR BillCreateTime IS NULL) GROUP BY StoreSerial) l ON "
            "l.StoreSerial = a.StoreSerial LEFT JOIN (SELECT StoreSerial, Sum(StoreNumber) AS q, count(*) AS "
            "n "
            "FROM Store WHERE StoreBill IS NULL OR NOT EXISTS (SELECT 1 FROM Bill WHERE BillIndex = "
            "StoreBill) "
            "GROUP BY StoreSerial) g ON g.StoreSerial = a.StoreSerial WHERE a.n - COALESCE(l.n, 0) - "
            "COALESCE(g.n, 0) > 0")};
    // Labels in the same order as stockSums; stockCandidates pairs them by index, so the two lists
    // must stay the same length and order.
    const QStringList stockWhat{QStringLiteral("lines joined to their bills"),
                                QStringLiteral("EXISTS per line"),
                                QStringLiteral("bills first, lines joined"),
                                QStringLiteral("all lines less later and vanished, UNION ALL"),
                                QStringLiteral("all lines less later and vanished, three sums joined")};
    // Turns each sum into a full candidate with `wrap`. The only bind is the exclusive day bound,
    // because each sum has exactly one ? and the wrappers add none.
    const auto stockCandidates = [&](const std::function<QString(const QString &)> &wrap,
                                     const QString &day) {
        QList<Candidate> list;
        for (int i = 0; i < stockSums.size(); ++i)
            list << Candidate{stockWhat[i], wrap(stockSums[i]), {day}};
        return list;
    };
    // Every product (index > 1) with its count, ProductOriginal plus the line sum rounded to 3
    // places, and its value, ProductPriceIn times that count. Products with no lines fall back to
    // ProductOriginal. The order is serial, name, index.
    const auto stockListSql = [](const QString &sums) {
        return QStringLiteral(
                   "SELECT p.ProductIndex, CASE WHEN t.q IS NULL THEN p.ProductOriginal ELSE "
                   "Round(t.q + p.ProductOriginal, 3) END, CASE WHEN t.q IS NULL THEN p.ProductPriceIn "
                   "* p.ProductOriginal ELSE Round(p.ProductPriceIn * (t.q + p.ProductOriginal), 3) END "
                   "FROM Product p LEFT JOIN (") +
               sums +
               QStringLiteral(") t ON t.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1 ORDER BY "
                              "p.ProductSerial, p.ProductName, p.ProductIndex");
    };
    // Products whose count is at most ProductWarnNum, in serial then index order. Column 3 (c) is
    // the count compared with the program's ProductCount.
    const auto warningSql = [](const QString &sums) {
        return QStringLiteral(
                   "SELECT * FROM (SELECT p.ProductIndex, p.ProductSerial, p.ProductWarnNum, CASE "
                   "WHEN t.q IS NULL THEN p.ProductOriginal ELSE Round(t.q + p.ProductOriginal, 3) END "
                   "AS c FROM Product p LEFT JOIN (") +
               sums +
               QStringLiteral(") t ON t.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1) w WHERE c <= "
                              "ProductWarnNum ORDER BY ProductSerial, ProductIndex");
    };
    // The list is timed at the working date and a year earlier. Each run binds the day after its
    // own date as the exclusive bound.
    for (const auto &[name, day] : {std::pair{"stock list (every product)", last},
                                    std::pair{"stock list, a year back", last.addYears(-1)}}) {
        // The list's columns: the product's nine, then ProductCount and ProductSum.
        compare(name, db,
                [&, day = day](Database &d, Outcome &o) {
                    // `day` is copied by an init-capture because a structured binding cannot be
                    // captured by name before C++20.
                    return products::stockList(d, day, {}, products::ListOrder::Serial, o);
                },
                stockCandidates(stockListSql, toSqlDate(day.addDays(1))), {{0, 0}, {9, 1}, {10, 2}});
    }
    // The warning's columns: the product's eight, then ProductCount.
    compare("stock warning", db, [&](Database &d, Outcome &o) { return products::stockWarning(d, last, o); },
            stockCandidates(warningSql, dayAfter), {{0, 0}, {8, 3}});

    // ---- period reports over the last year: every product in the report's
    // order with its figures (the report adds a total line).
    stockreports::ReportRequest year;
    // A year ending on the working date: starting a year back plus one day gives an inclusive
    // period of one year. `to` is the exclusive bound after the end.
    year.start = last.addYears(-1).addDays(1);
    year.end = last;
    const QString from = toSqlDate(year.start), to = toSqlDate(year.end.addDays(1));
    // One row per product (index > 1) in serial then index order, keyed by serial. The sums are
    // LEFT JOINed, so products without lines stay in the result.
    const auto perProduct = [](const QString &columns, const QString &sums) {
        return QStringLiteral("SELECT p.ProductSerial, ") + columns +
               QStringLiteral(" FROM Product p LEFT JOIN (") + sums +
               QStringLiteral(") t ON t.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1 ORDER BY "
                              "p.ProductSerial, p.ProductIndex");
    };
    // Lines whose bill falls in the period. It brings two binds, from and to, wherever it is
    // spliced in.
    const QString lines = QStringLiteral(" FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE "
                                         "BillCreateTime >= ? AND BillCreateTime < ?");
    {
        // Order of the four kinds; kind k (1 to 4) gives the columns q_k (quantity) and a_k
        // (amount).
        const QStringList kinds{goods::kKindBuy, goods::kKindBuyReturn, goods::kKindSale,
                                goods::kKindSaleReturn};
        QStringList cols, pivotCase, pivotFilter;
        Binds pivotBinds;
        for (int k = 1; k <= 4; ++k) {
            cols << QStringLiteral("COALESCE(t.q%1, 0), COALESCE(t.a%1, 0)").arg(k);
            pivotCase
                << QStringLiteral(
                       "Abs(Round(Sum(CASE WHEN BillKind = ? THEN StoreNumber ELSE 0 END), 3)) AS "
                       "q%1, Abs(Round(Sum(CASE WHEN BillKind = ? THEN StoreSum ELSE 0 END), 2)) AS a%1")
                       .arg(k);
            pivotFilter << QStringLiteral(
                               "Abs(Round(Sum(StoreNumber) FILTER (WHERE BillKind = ?), 3)) AS q%1, "
                               "Abs(Round(Sum(StoreSum) FILTER (WHERE BillKind = ?), 2)) AS a%1")
                               .arg(k);
            // Two binds per kind, one for the quantity CASE and one for the amount CASE. They
            // precede `tail` because the SELECT list comes before FROM in the statement.
            pivotBinds << kinds[k - 1] << kinds[k - 1];
        }
        // The period bounds followed by the four kinds of the IN test.
        const Binds tail = Binds{from, to} << kinds[0] << kinds[1] << kinds[2] << kinds[3];
        const auto pivot = [&](const QStringList &sums, const QString &kindTest) {
            return perProduct(cols.join(QStringLiteral(", ")), QStringLiteral("SELECT StoreSerial, ") +
                                                                   sums.join(QStringLiteral(", ")) + lines +
                                                                   QStringLiteral(" AND ") + kindTest +
                                                                   QStringLiteral(" GROUP BY StoreSerial"));
        };
        // The program's own grouping (per product and kind), spread over the columns by joins.
        QString perKind =
            QStringLiteral(
                "WITH t AS MATERIALIZED (SELECT StoreSerial, BillKind, Abs(Round(Sum(StoreNumber), 3)) "
                "AS q, Abs(Round(Sum(StoreSum), 2)) AS a") +
            lines +
            QStringLiteral(" AND BillKind IN (?, ?, ?, ?) GROUP BY StoreSerial, BillKind) SELECT "
                           "p.ProductSerial");
        // One pair of columns per kind, each read from its own copy of the grouped CTE.
        for (int k = 1; k <= 4; ++k)
            perKind += QStringLiteral(", COALESCE(t%1.q, 0), COALESCE(t%1.a, 0)").arg(k);
        perKind += QStringLiteral(" FROM Product p");
        // Each copy is joined on product number and one kind. These four kind binds follow `tail`
        // in the candidate's binds.
        for (int k = 1; k <= 4; ++k)
            perKind +=
                QStringLiteral(" LEFT JOIN t t%1 ON t%1.StoreSerial = p.ProductSerial AND t%1.BillKind = ?")
                    .arg(k);
        perKind += QStringLiteral(" WHERE p.ProductIndex > 1 ORDER BY p.ProductSerial, p.ProductIndex");
        // The first three candidates pivot the kinds in one grouped pass, using CASE, CASE with an
        // index-proof kind test, or FILTER. The fourth groups by product and kind and joins four
        // times.
        const QList<Candidate> candidates{
            {QStringLiteral("one pass pivoted with CASE"),
             pivot(pivotCase, QStringLiteral("BillKind IN (?, ?, ?, ?)")), Binds(pivotBinds) << tail},
            {QStringLiteral("one pass pivoted with CASE, kind as an expression"),
             pivot(pivotCase, QStringLiteral("BillKind || '' IN (?, ?, ?, ?)")), Binds(pivotBinds) << tail},
            {QStringLiteral("one pass pivoted with FILTER"),
             pivot(pivotFilter, QStringLiteral("BillKind IN (?, ?, ?, ?)")), Binds(pivotBinds) << tail},
            {QStringLiteral("grouped per product and kind, joined four times"), perKind,
             Binds(tail) << kinds[0] << kinds[1] << kinds[2] << kinds[3]}};
        // The program's columns 3, 5, 6, 8, 9, 11, 12 and 14 are the four kinds' quantities and
        // amounts, with serial as the key. The report's extra total line is allowed by extraRows
        // 1.
        compare(
            "report 进出汇总, one year", db,
            [&](Database &d, Outcome &o) { return stockreports::inOutReport(d, year, o); }, candidates,
            {{0, 0}, {3, 1}, {5, 2}, {6, 3}, {8, 4}, {9, 5}, {11, 6}, {12, 7}, {14, 8}}, 1);
    }
    {
        // Net quantity sold, its cost at the purchase price, the money and the profit.
        const QString cols = QStringLiteral(
            "-COALESCE(t.q, 0), -COALESCE(t.q, 0) * p.ProductPriceIn, COALESCE(t.a, 0), COALESCE(t.a, 0) + "
            "COALESCE(t.q, 0) * p.ProductPriceIn");
        // Per product: the summed quantity of sale and return lines, and the signed money, where
        // sales count plus and returns count minus.
        const QString sums =
            QStringLiteral("SELECT StoreSerial, Round(Sum(StoreNumber), 3) AS q, Round(Sum(CASE "
                           "WHEN BillKind = ? THEN StoreSum ELSE -StoreSum END), 2) AS a") +
            lines + QStringLiteral(" AND %1 GROUP BY StoreSerial");
        // The first bind is the kind for the CASE in the SELECT list, then the period and the two
        // kinds. All three candidates use this order.
        const Binds binds{goods::kKindSale, from, to, goods::kKindSale, goods::kKindSaleReturn};
        const QList<Candidate> candidates{
            {QStringLiteral("one grouped pass joined"),
             perProduct(cols, sums.arg(QStringLiteral("BillKind IN (?, ?)"))), binds},
            {QStringLiteral("one grouped pass joined, kind as an expression"),
             perProduct(cols, sums.arg(QStringLiteral("BillKind || '' IN (?, ?)"))), binds},
            {QStringLiteral("the period's bills first, lines joined"),
             perProduct(cols,
                        QStringLiteral("SELECT StoreSerial, Round(Sum(StoreNumber), 3) AS q, Round(Sum(CASE "
                                       "WHEN b.BillKind = ? THEN StoreSum ELSE -StoreSum END), 2) AS a FROM "
                                       "(SELECT BillIndex, BillKind FROM Bill WHERE BillCreateTime >= ? AND "
                                       "BillCreateTime < ? AND BillKind IN (?, ?)) b JOIN Store ON "
                                       "Store.StoreBill = b.BillIndex GROUP BY StoreSerial")),
             binds}};
        // Compared as program columns 5 to 8 against quantity, cost, money and profit, keyed by
        // serial, with one total line allowed.
        compare(
            "report 销售利润, one year", db,
            [&](Database &d, Outcome &o) { return stockreports::salesProfitReport(d, year, o); }, candidates,
            {{0, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}}, 1);
    }
    // Printed after all timings so it can be set against the load average at the start.
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
}

// ---- several stations posting at once

const QString kPostMark = QStringLiteral("bench_server --post");

// A station prints these as one line "bills taken busy", and post adds them up across stations.
struct PostCounts {
    int bills = 0;
    // Counted when the service reports renumbered() after a line was added.
    int taken = 0; // numbers that went to another station first and were replaced at the first line
    // Counted by retried, once per busy answer.
    int busy = 0;  // operations retried after the busy message
};

// One station: posts `bills` sales of `lines` lines each on `day`, as the bill
// window does, and prints its counts. Waits for a line on its input first, so
// that all stations start together.
int postingStation(const QString &location, int bills, int lines, int station)
{
    // Outcome filled by proposeSerial and checked after each call.
    Outcome read;
    Database db(QStringLiteral("station"));
    // `location` is the text the parent made with ServerLocation::toText.
    checked(db.open(location), "open");
    Query q(db);
    // Every station posts on the latest bill date, so all bills land on the same day and compete
    // for the same numbers.
    const QDate day =
        fromSqlDate(q.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill WHERE BillIndex > 1")));
    const RowSet products = q.fetch(QStringLiteral("SELECT ProductSerial, ProductName FROM Product WHERE "
                                                   "ProductIndex > 1 ORDER BY ProductIndex LIMIT 200"));
    const QString partner =
        q.scalar(
             QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerType = 1 AND CustomerIndex > 1 "
                            "ORDER BY CustomerIndex LIMIT 1"))
            .toString();
    // Stations need at least one product, one customer and a dated bill; otherwise they end with
    // status 1.
    if (products.rows.isEmpty() || partner.isEmpty() || !day.isValid())
        die(QStringLiteral("the book needs products, a customer and a bill"));
    char go[8];
    // Blocks until the parent writes its start line. On end of input the station returns 1 without
    // posting, and the parent counts that as a failed station.
    if (!std::fgets(go, sizeof go, stdin))
        return 1;

    PostCounts n;
    // Runs one step again after a short wait while another station holds the books.
    const auto retried = [&](const std::function<Outcome()> &step) {
        for (;;) {
            const Outcome o = step();
            if (o.message != kMsgSetBusy)
                return o;
            ++n.busy;
            QThread::msleep(20);
        }
    };
    // One service per station for the whole run, bound to the posting day.
    goods::GoodsBillService service(db, day);
    for (int b = 0; b < bills; ++b) {
        goods::BillHeader h;
        h.kind = goods::kKindSale;
        h.date = day;
        h.partner = partner;
        // The salesman names the station. The remark marks every bill of this benchmark, so post
        // can clear earlier runs and check only these bills.
        h.salesman = QStringLiteral("站%1").arg(station);
        h.remark = kPostMark;
        // Both the shown and the proposed number start from the service's proposal, as in the bill
        // window.
        h.serial = h.proposed = service.proposeSerial(h.kind, day, read);
        checked(read, "proposeSerial");
        // Handed to each addLine and then to saveNew for this bill.
        qint64 bill = 1;
        for (int l = 0; l < lines; ++l) {
            const QVariantList &p = products.rows[(station * 31 + b * 7 + l) % products.size()];
            // Quantities cycle from 1 to 4. The amount is the quantity times 12.35 at two
            // decimals, so 3 gives 37.05, which the books check later expects from price ×
            // |quantity|.
            const int quantity = 1 + (b + l) % 4;
            goods::LineInput line;
            line.serial = p[0].toString();
            line.name = p[1].toString();
            line.quantity = QString::number(quantity);
            line.price = QStringLiteral("12.35");
            line.amount = QString::number(quantity * 12.35, 'f', 2);
            checked(retried([&] { return service.addLine(bill, h, line); }), "addLine");
            // The first line fixes the number; one taken meanwhile is replaced,
            // as the window shows it.
            if (!service.renumbered().isEmpty()) {
                ++n.taken;
                h.serial = h.proposed = service.renumbered();
            }
        }
        // No save may be refused: a refusal is one a user would have to answer.
        checked(retried([&] { return service.saveNew(bill, h); }), "saveNew");
        ++n.bills;
    }
    // The only line a station writes to stdout; post expects exactly these three fields.
    std::printf("%d %d %d\n", n.bills, n.taken, n.busy);
    return 0;
}

// Starts the stations at once, waits for them, then checks the books.
int post(Database &db, const ServerLocation &where, int processes, int bills, int lines)
{
    // Earlier benchmark bills are removed first, lines before bills, so the counts below cover
    // only this run.
    Query q(db);
    if (q.exec(QStringLiteral(
                   "DELETE FROM Store WHERE StoreBill IN (SELECT BillIndex FROM Bill WHERE BillRemark = ?)"),
               {kPostMark}) < 0 ||
        q.exec(QStringLiteral("DELETE FROM Bill WHERE BillRemark = ?"), {kPostMark}) < 0)
        die(QStringLiteral("clearing an earlier run"), q.outcome());
    // Printed before the stations start, together with the load average at that point.
    std::printf("%d stations posting %d sales of %d lines each, all on the same day; load average %s\n",
                processes, bills, lines, qPrintable(loadAverage()));
    std::vector<std::unique_ptr<QProcess>> stations;
    // Each station is this same program started with --station; main takes that branch when
    // exactly five arguments follow the program name. Stations are numbered from 1.
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        // stdout carries the counts and stderr the reason for a failure, kept apart so the counts
        // parse cleanly.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardOutput);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--station"), where.toText(), QString::number(bills), QString::number(lines),
                  QString::number(i + 1)});
        if (!p->waitForStarted())
            die(QStringLiteral("a station did not start"));
        stations.push_back(std::move(p));
    }
    // Gives every station time to connect and reach its wait for input, so that connecting is not
    // in the measured time.
    QThread::msleep(1500); // every station connected and waiting
    // The clock starts just before the start lines are written and stops after the last station
    // has finished.
    const double start = wallMs();
    for (auto &p : stations)
        p->write("go\n");
    PostCounts total;
    bool failed = false;
    // Waits for each station in turn with no timeout. A non-zero exit or output without three
    // fields marks the run failed, and the rest are still collected.
    for (auto &p : stations) {
        p->waitForFinished(-1);
        const QList<QByteArray> f = p->readAllStandardOutput().trimmed().split(' ');
        const QByteArray err = p->readAllStandardError();
        if (p->exitCode() != 0 || f.size() != 3) {
            std::fprintf(stderr, "a station failed (exit %d): %s\n", p->exitCode(), err.constData());
            failed = true;
            continue;
        }
        total.bills += f[0].toInt();
        total.taken += f[1].toInt();
        total.busy += f[2].toInt();
    }
    const double ms = wallMs() - start;

    // The books afterwards: every bill there once, numbers distinct, each bill's
    // total the signed rounded sum of its lines and each line as typed.
    const qint64 expected = qint64(processes) * bills;
    const qint64 count =
        q.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillRemark = ?"), {kPostMark}).toLongLong();
    const qint64 serials =
        q.scalar(QStringLiteral("SELECT count(DISTINCT BillSerial) FROM Bill WHERE BillRemark = ?"),
                 {kPostMark})
            .toLongLong();
    // Counts marked bills that share their number with any other bill, whether that bill is marked
    // or not.
    const qint64 shared =
        q.scalar(QStringLiteral("SELECT count(*) FROM Bill a JOIN Bill b ON a.BillSerial = "
                                "b.BillSerial AND a.BillIndex <> b.BillIndex WHERE a.BillRemark = ?"),
                 {kPostMark})
            .toLongLong();
    // Per marked bill: BillSum, the number of lines, the rounded sum of line amounts, and how many
    // lines differ from round(price × |quantity|, 2) by more than 0.001.
    const RowSet sums = q.fetch(
        QStringLiteral(
            "SELECT b.BillIndex, b.BillSum, count(s.StoreIndex), Round(Sum(s.StoreSum), 2), "
            "Sum(CASE WHEN Abs(s.StoreSum - Round(s.StorePrice * Abs(s.StoreNumber), 2)) > 0.001 THEN 1 "
            "ELSE 0 END) FROM Bill b LEFT JOIN Store s ON s.StoreBill = b.BillIndex WHERE b.BillRemark = ? "
            "GROUP BY b.BillIndex, b.BillSum"),
        {kPostMark});
    if (!q.outcome())
        die(QStringLiteral("checking the books"), q.outcome());
    // Sign of a sale. A bill's total must equal this sign times its lines' sum, within 0.001.
    const int sign = goods::kindSign(goods::kKindSale);
    int wrongSum = 0, wrongLines = 0;
    for (const QVariantList &r : sums.rows) {
        if (std::abs(r[1].toDouble() - sign * r[3].toDouble()) > 0.001)
            ++wrongSum;
        // A bill is counted wrong when it lacks exactly `lines` lines or has any line whose amount
        // is off.
        if (r[2].toInt() != lines || r[4].toInt() != 0)
            ++wrongLines;
    }
    std::printf("bills posted by the stations: %d, in the books: %lld, expected %lld  %s\n", total.bills,
                count, expected, count == expected && total.bills == expected ? "ok" : "MISMATCH");
    std::printf("distinct numbers: %lld, numbers shared with another bill: %lld  %s\n", serials, shared,
                serials == count && shared == 0 ? "ok" : "DUPLICATES");
    std::printf(
        "bills whose total is not the signed rounded sum of their lines: %d; with lines missing or wrong: "
        "%d  %s\n",
        wrongSum, wrongLines, wrongSum == 0 && wrongLines == 0 ? "ok" : "WRONG");
    // Bills per second are counted over the whole wall time from the start lines until the last
    // station finished.
    std::printf(
        "wall time %.0f ms: %.1f bills per second (%d lines each); numbers taken by another station first "
        "and replaced at the first line (no refusal): %d; steps retried after the busy message: %d\n",
        ms, 1000.0 * total.bills / ms, lines, total.taken, total.busy);
    // Every check must hold, including that no station failed, for status 0.
    const bool ok = !failed && count == expected && total.bills == expected && serials == count &&
                    shared == 0 && wrongSum == 0 && wrongLines == 0;
    std::printf("%s\n", ok ? "all checks passed" : "CHECKS FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is needed for arguments(), the program path and QProcess.
    QCoreApplication app(argc, argv);
    // Line-buffered stdout shows progress as it comes, and lets each station's count line reach
    // the parent whole.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments().mid(1);
    // Station mode when launched by post.
    if (args.size() == 5 && args[0] == QLatin1String("--station"))
        return postingStation(args[1], args[2].toInt(), args[3].toInt(), args[4].toInt());

    QString book, keep;
    int processes = 0, bills = 0, lines = 5;
    // The first plain argument is the book and any later one sets the repetitions; the last one
    // wins, and a non-number gives 1. --post or --lines without enough values after them are taken
    // as plain arguments.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--post") && i + 2 < args.size()) {
            processes = args[++i].toInt();
            bills = args[++i].toInt();
        } else if (args[i] == QLatin1String("--lines") && i + 1 < args.size()) {
            lines = qMax(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--database") && i + 1 < args.size()) {
            keep = args[++i];
        } else if (book.isEmpty()) {
            book = args[i];
        } else {
            g_reps = qMax(1, args[i].toInt());
        }
    }
    // Processes and bills must both be zero (timing mode) or both be non-zero (posting mode), and
    // neither may be negative. For example, `--post 4 0` is refused.
    if (book.isEmpty() || !QFile::exists(book) || (processes == 0) != (bills == 0) || processes < 0 ||
        bills < 0) {
        std::fprintf(stderr, "usage: bench_server <book.ddb> [repetitions] [--database NAME]\n"
                             "       bench_server <book.ddb> --post <processes> <bills> [--lines N] "
                             "[--database NAME]\n");
        return 2;
    }

    // Without --database, the name carries the process id, so runs at the same time do not share a
    // database.
    ServerLocation where = bench::serverToUse("bench_server");
    where.database =
        keep.isEmpty() ? QStringLiteral("thbench_%1").arg(QCoreApplication::applicationPid()) : keep;
    Outcome known;
    // A kept database that already exists is reused as it is; otherwise the book is uploaded. The
    // run dies if the existence check itself failed.
    if (keep.isEmpty() || !serveradmin::databaseExists(where, {}, known)) {
        checked(known, "databaseExists");
        std::printf("uploading %s into %s ...\n", qPrintable(book), qPrintable(where.display()));
        // Starting at -10 prints 0 % first, then one line each time progress passes another 10 %.
        int shown = -10;
        const double start = wallMs();
        checked(serveradmin::createAccountSet(where, {}, book,
                                              [&](int percent) {
                                                  if (percent >= shown + 10) {
                                                      shown = percent;
                                                      std::printf("  %d %%\n", percent);
                                                  }
                                                  return true;
                                              }),
                "upload");
        std::printf("upload (tables, rows, indexes, the copy checked): %.1f s of wall time\n",
                    (wallMs() - start) / 1000);
    } else {
        std::printf("using the database %s already on the server\n", qPrintable(where.display()));
    }

    int rc = 0;
    {
        // The block closes both databases before the server database is dropped, and it ends
        // g_file's use.
        Database db(QStringLiteral("bench"));
        checked(db.openServer(where), "open");
        Database file(QStringLiteral("book"));
        // The book file is only read, as the reference in compare when no floor agrees.
        file.setReadOnly(true);
        checked(file.open(book), "open the book file");
        g_file = &file;
        // Statistics and the visibility map as the server's autovacuum keeps
        // them on books in use (a fresh upload has neither yet).
        if (processes == 0)
            for (const char *table : {"Bill", "Store", "MoneyTable", "Product", "Customer", "Account"})
                Query(db).exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(table)));
        // Posting mode returns its own status; timing mode sets the status from g_wrong below.
        if (processes > 0)
            rc = post(db, where, processes, bills, lines);
        else
            figures(db);
    }
    // Only timing mode prints the floor summary. Wrong figures fail the run; being over 2x is only
    // reported.
    if (processes == 0) {
        std::printf("%d operation(s) over twice their floor, %d with figures no floor gives\n", g_over,
                    g_wrong);
        if (g_wrong > 0)
            rc = 1;
    }
    // A kept database stays on the server for later runs.
    if (keep.isEmpty())
        checked(serveradmin::dropDatabase(where, {}), "drop");
    // Runs in both modes after the database work, including when a kept database stays on the
    // server.
    bench::wipeOwnServer();
    return rc;
}
