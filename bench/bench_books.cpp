// Times the card pages, the stock list, the product chooser, the stock warning,
// both period reports and a ten-line bill save on the big book, each next to
// the fastest plain statement that gives the same figures (the floor, checked
// against the program's figures), and the period reports also next to the
// first design's one query per product (left out with --no-first-design). Then
// the grid filling and the longest pause of the event loop while long reports
// run on the worker. bench/run-benches.sh runs it on the ten-year book and on
// the double and quadruple books for the growth of each measure.
//   bench_books <big.ddb> [repetitions] [--no-first-design] [--cards (the card pages only)]
// Make the books first: cmake --build <build dir> --target bigbook bigbook-growth
#include "benchtiming.h"
#include "core/cards/cardservice.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"
#include "ui/products/stocklistpage.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace th;

namespace {

// Measures the program's main reads and writes on a copy of a big book and prints each time beside
// a floor made of plain statements. Each section times the program's call, turns its result into
// rows of strings, then passes candidate statements to checkedFloor or fastestFloor, which compare
// them with those rows before timing them; print then writes both times and their ratio. Every
// section uses the same open database, signed-in session, working date (the latest bill's date)
// and repetition count g_reps. The sections run in a fixed order, and --cards ends the run after
// the card pages. A floor that disagrees, or a call that fails, ends the process with a non-zero
// status.
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

// Replaced by any argument after the book path that is not a flag; atoi of a non-number gives 0,
// which qMax raises to 1.
int g_reps = 5;

using bench::cpuMs;
using bench::drain;
using bench::wallMs;

// Median time in milliseconds of `reps` runs after one warm-up run, CPU time
// unless `clock` says otherwise (writes wait for the disk: wall time).
double timeIt(const std::function<void()> &work, int reps = g_reps, double (*clock)() = cpuMs)
{
    // Most sections pass cpuMs, so a statement that waits on the disk shows less time than it
    // took. The bill save passes wallMs so that its writes are counted.
    return bench::medianMs(work, reps, clock);
}

// Reads every row of one statement into a row set.
RowSet fetchAll(Database &db, const QString &sql, const Binds &binds)
{
    // A failed statement ends the process with status 1 and prints the statement text. A floor
    // that cannot run leaves nothing to compare with, so the run stops rather than printing a time
    // for it.
    Query q(db);
    RowSet r = q.fetch(sql, binds);
    if (!q.outcome().ok) {
        std::fprintf(stderr, "floor failed: %s\n%s\n", qPrintable(q.outcome().detail), qPrintable(sql));
        std::exit(1);
    }
    return r;
}

// True when the floor's rows are the program's: same products in the same order
// with the same figure (the floor's column after the product columns).
bool sameFigures(const RowSet &mine, const QString &figure, const RowSet &floor, int floorFigure)
{
    // A different row count fails at once. This also stops the loop below from indexing past the
    // end of the floor's rows.
    if (mine.size() != floor.size())
        return false;
    // The program's key column is found by name, while the floor's key is always its column 0.
    // Every floor statement passed here must therefore start with the product key.
    const int key = mine.columnIndex(QStringLiteral("ProductIndex"));
    // Example: the stock list passes floorFigure 9. Its floor has nine product columns (0 to 8)
    // before the stock, so column 9 of the floor is compared with the program's ProductCount.
    // Values within 1e-6 of each other count as equal, so rounding noise in doubles is not
    // reported as a mismatch.
    const int fig = mine.columnIndex(figure);
    for (int i = 0; i < mine.size(); ++i)
        if (mine.rows[i][key].toLongLong() != floor.rows[i][0].toLongLong() ||
            std::abs(mine.rows[i][fig].toDouble() - floor.rows[i][floorFigure].toDouble()) > 1e-6)
            return false;
    return true;
}

using bench::Floor;

// Times each way of writing the statement, keeps those that give the program's
// figures, and returns the fastest of them.
Floor fastestFloor(Database &db, const RowSet &mine, const QString &figure, int floorFigure,
                   const QStringList &sums, const std::function<QString(const QString &)> &wrap,
                   const Binds &binds)
{
    // A negative best.ms is taken below as "no time yet", so the first candidate's time is always
    // kept.
    Floor best;
    QStringList notes;
    for (int i = 0; i < sums.size(); ++i) {
        // wrap places each sum statement inside the full list or warning statement, so every
        // candidate differs only in how the stock sums are found.
        const QString sql = wrap(sums[i]);
        // The rows are checked before any timing, so a fast statement that gives other figures can
        // never become the floor.
        const RowSet rows = fetchAll(db, sql, binds);
        // Exit status 3 tells a wrong floor apart from a failed statement, which exits with 1.
        if (!sameFigures(mine, figure, rows, floorFigure)) {
            std::fprintf(stderr, "\nFLOOR DISAGREES: %s, floor #%d\n", qPrintable(figure), i + 1);
            std::exit(3);
        }
        // drain is timed rather than fetchAll, so building a RowSet is not part of the floor's
        // time.
        const double ms = timeIt([&] { drain(db, sql, binds); });
        // The note lists every candidate's time, for example "floors: #1 40.2, #2 12.7". This
        // shows which way of writing the statement won and by how much.
        notes << QStringLiteral("#%1 %2").arg(i + 1).arg(ms, 0, 'f', 1);
        if (best.ms < 0 || ms < best.ms)
            best.ms = ms;
    }
    // Only the fastest time is returned as best.ms; the note keeps the times of all candidates.
    best.note = QStringLiteral("floors: ") + notes.join(QStringLiteral(", "));
    return best;
}

// The number of an amount as a card shows it ("1234.5 元").
QString shownAmount(const QString &text)
{
    // Example: "1234.5 元" becomes "1234.5". This lets the cards' text be compared with the plain
    // numbers the floor statements produce.
    QString t = text;
    t.remove(QStringLiteral(" 元"));
    return t;
}

using bench::Candidates;

Floor checkedFloor(Database &db, const char *what, const bench::Figures &mine, const Candidates &candidates,
                   const std::function<bench::Figures(bench::Figures)> &shape = {},
                   const Candidates &doubles = {})
{
    // Every card and report floor goes through here with the global repetition count. shape turns
    // a candidate's raw rows into the rows the program shows; doubles holds the same statements
    // written with a plain Sum.
    return bench::checkedFloor(db, what, mine, candidates, g_reps, shape, doubles);
}

void print(const char *name, double mine, double floor, const char *note = "")
{
    // The ratio is program time over floor time, so 2.00x means the program took twice the floor's
    // time. A floor of zero or less prints 0.00x instead of dividing by it.
    std::printf("%-34s %10.2f ms %10.2f ms %7.2fx  %s\n", name, mine, floor, floor > 0 ? mine / floor : 0.0,
                note);
}

} // namespace

// Argument errors exit with 2, a book that cannot be copied or opened with 1, a failing operation
// with 1 and a disagreeing floor with 3.
int main(int argc, char **argv)
{
    // Shared by the bill-number proposal and the product chooser, which report their results into
    // it. Nothing here reads it back.
    Outcome read;
    // The offscreen platform lets the widget grids be shown and painted without a display. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line buffering prints each result as soon as it is measured, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_books <big.ddb> [repetitions] [--no-first-design] [--cards]\n");
        return 2;
    }
    bool firstDesign = true;
    bool cardsOnly = false;
    // Every argument after the book path is either one of the two flags or the repetition count. A
    // later count replaces an earlier one.
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-first-design")
            firstDesign = false;
        else if (QByteArray(argv[i]) == "--cards")
            cardsOnly = true;
        else
            g_reps = qMax(1, atoi(argv[i]));
    }
    // Work on a copy: the bill save writes into the book.
    QTemporaryDir dir;
    // The temporary directory, and the copy with it, is removed when dir goes out of scope at the
    // end of main.
    const QString path = dir.filePath(QStringLiteral("book.ddb"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    // Makes the copy readable and writable by the owner, whatever the source file's permissions
    // were, so the bill saves can write into it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Database db(QStringLiteral("bench"));
    if (!db.open(path).ok)
        return 1;
    Query info(db);
    // The working date is the latest bill's date. Every "up to the day" filter below compares with
    // dayAfter using <, so bills of that whole last day are included.
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    const QString lastText = toSqlDate(last);
    const QString dayAfter = toSqlDate(last.addDays(1));
    std::printf("book: %s, %lld products, %lld bills, %lld lines, %lld money bills, working date %s\n\n",
                argv[1], info.scalar(QStringLiteral("SELECT count(*) FROM Product")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Store")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM MoneyTable")).toLongLong(),
                qPrintable(lastText));
    // This line describes most rows of the table. The rows that say "wall time", and the grid and
    // event-loop rows, are measured differently.
    std::printf("CPU time of the process, median of %d runs after a warm-up run\n", g_reps);
    std::printf("%-34s %13s %13s %8s\n", "operation", "program", "floor", "ratio");

    // The card pages take the session. Signing in with these rights lets the timed refreshes reach
    // every page measured below.
    Session session;
    session.signIn(QStringLiteral("管理员"),
                   QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));

    // ---- card pages: the program's refresh against the fastest single statement
    // that gives the page's figures, each candidate checked against the cards.
    cards::PageOptions o;
    // Every card page below starts from these options: the month of the working date, 15 cards a
    // page and the fourth page.
    o.workingDate = last;
    o.pageSize = 15;
    o.dateFilter = 1; // bills of the month
    const int pageIndex = 3;
    o.pageIndex = pageIndex;
    // The floors page with LIMIT and OFFSET, so they need the row offset. Example: page index 3
    // with 15 cards a page gives an offset of 45.
    const int offset = pageIndex * o.pageSize;
    // monthTo is the first day after the month, so it is an exclusive upper bound, like dayAfter.
    const QString monthFrom = toSqlDate(cards::monthStart(last));
    const QString monthTo = toSqlDate(cards::monthEnd(last).addDays(1));

    // Customers are sorted by name and suppliers by key. This covers both the name-collation order
    // and the plain key order.
    for (const auto &[kind, name, sortField] :
         {std::tuple{cards::PageKind::Customers, "card page: customers (by name)", 1},
          std::tuple{cards::PageKind::Suppliers, "card page: suppliers", 0}}) {
        cards::PageOptions po = o;
        po.sortField = sortField;
        // Customers have type 1 and suppliers type 0. The same choice picks the bind values and
        // the sign used in shape below.
        po.partnerType = kind == cards::PageKind::Customers ? 1 : 0;
        // c picks the kinds of bills that count for the partner: sales and sale returns for
        // customers, purchases and purchase returns for suppliers.
        const bool c = kind == cards::PageKind::Customers;
        cards::PageResult page;
        const double mine = timeIt([&] { page = cards::loadPage(db, session, kind, po); });
        // Key, goods total and debt as the cards show them, then the count.
        bench::Figures figures;
        // values[1] and values[2] are the goods total and the debt, which shape rebuilds below
        // from the floor's raw sums.
        for (const cards::Card &card : page.cards)
            figures << QStringList{QString::number(card.key), shownAmount(card.values[1]),
                                   shownAmount(card.values[2])};
        // The total partner count goes in as a last row of its own, so a wrong count fails the
        // comparison just like a wrong figure.
        figures << QStringList{QString::number(page.total)};
        // Names in the Chinese order the program uses, the key breaking ties.
        const QString order = sortField == 1 ? orderByName(db.dialect(), QStringLiteral("CustomerName")) +
                                                   QStringLiteral(", CustomerIndex")
                                             : QStringLiteral("CustomerIndex");
        // The page of partners is chosen once in a common table expression. The sums then only
        // touch the partners on this page, not every partner in the book.
        const QString pageSql =
            QStringLiteral(
                "WITH page AS (SELECT CustomerIndex, CustomerName, CustomerRegion, CustomerOwe FROM "
                "Customer WHERE CustomerIndex > 1 AND CustomerType = ? ORDER BY %1 "
                "LIMIT ? OFFSET ?) ")
                .arg(order);
        // Key, goods total and money paid up to the day in ten-thousandths,
        // the opening debt, the count, then the name and region the card shows;
        // the cards' figures are made of them as the books define them (each
        // sum rounded to cents once).
        const QString figuresSql = QStringLiteral(
            "SELECT page.CustomerIndex, IFNULL(g, 0), IFNULL(m, 0), CustomerOwe, (SELECT count(*) FROM "
            "Customer WHERE CustomerIndex > 1 AND CustomerType = ?), CustomerName, CustomerRegion FROM "
            "page ");
        // The binds follow the placeholders in order. First the page (type, limit, offset), then
        // the count's type, then the two bill kinds and the date, then the money nature and the
        // date. Both candidates use the placeholders in this same order.
        const Binds fb{c ? 1 : 0, o.pageSize,       offset,
                       c ? 1 : 0, c ? kSale : kBuy, c ? kSaleReturn : kBuyReturn,
                       dayAfter,  c ? 1 : 0,        dayAfter};
        // sum supplies the aggregate expression. This lets each way of reading the data be tried
        // with both exact-sum forms and, through doubles, with a plain Sum.
        const auto statements = [&](const std::function<QString(const QString &)> &sum) {
            return Candidates{
                {// The page's partners joined to sums grouped over their names.
                 pageSql + figuresSql +
                     QStringLiteral("LEFT JOIN (SELECT BillUser, %1 AS g FROM Bill WHERE BillKind IN (?, ?) "
                                    "AND BillCreateTime < ? AND BillUser IN (SELECT CustomerName FROM page) "
                                    "GROUP BY BillUser) gs ON gs.BillUser = page.CustomerName LEFT JOIN "
                                    "(SELECT MoneyUser, %2 AS m FROM MoneyTable WHERE MoneyNature = ? AND "
                                    "MoneyCreateTime < ? AND MoneyUser IN (SELECT CustomerName FROM page) "
                                    "GROUP BY MoneyUser) ms ON ms.MoneyUser = page.CustomerName ORDER BY ")
                         .arg(sum(QStringLiteral("BillSum")), sum(QStringLiteral("MoneySum"))) +
                     order,
                 fb},
                {// A sum per partner read from the indexes on partner, kind and date.
                 pageSql +
                     QStringLiteral(
                         "SELECT CustomerIndex, g, m, CustomerOwe, (SELECT count(*) FROM Customer WHERE "
                         "CustomerIndex > 1 AND CustomerType = ?), CustomerName, CustomerRegion FROM (SELECT "
                         "page.*, (SELECT "
                         "IFNULL(%1, 0) FROM Bill WHERE BillUser = CustomerName AND BillKind IN (?, ?) AND "
                         "BillCreateTime < ?) AS g, (SELECT IFNULL(%2, 0) FROM MoneyTable WHERE MoneyUser = "
                         "CustomerName AND MoneyNature = ? AND MoneyCreateTime < ?) AS m FROM page) ORDER "
                         "BY ")
                         .arg(sum(QStringLiteral("BillSum")), sum(QStringLiteral("MoneySum"))) +
                     order,
                 fb}};
        };
        // This gives four candidates: the two statement forms, each with both exact-sum
        // expressions.
        const Candidates candidates = statements(bench::exactSum) + statements(bench::exactSumByHalf);
        const Floor f = checkedFloor(
            db, name, figures, candidates,
            [c](bench::Figures rows) {
                // The count rides on every row; the cards show it once.
                const QString total = rows.isEmpty() ? QStringLiteral("0") : rows.first().value(4);
                // A sign of +1 for customers and -1 for suppliers turns the raw sums into the
                // figures the cards show.
                const Money sign = Money::fromScaled(c ? 1 : -1, 0);
                for (QStringList &r : rows) {
                    // The raw sums are in ten-thousandths, and unitsAmount turns them into money.
                    // This way each partner's sum is rounded to cents only once.
                    const Money g = sign * bench::unitsAmount(r[1]);
                    const Money m = sign * bench::unitsAmount(r[2]);
                    // Debt is the opening debt plus goods less money paid. Example, for a customer
                    // with opening 100, goods 250 and paid 80: 100 + 250 − 80 = 270.
                    r = QStringList{r[0], amountText(g),
                                    amountText(Money::fromDouble(r[3].toDouble()) + g - m)};
                }
                rows << QStringList{total};
                return rows;
            },
            statements([](const QString &column) { return QStringLiteral("Sum(%1)").arg(column); }));
        print(name, mine, f.ms, qPrintable(f.note));
    }
    {
        // The accounts page is read from page 0 because the floor lists every account and then
        // keeps only the first page of them.
        cards::PageOptions first = o;
        first.pageIndex = 0;
        cards::PageResult page;
        const double mine =
            timeIt([&] { page = cards::loadPage(db, session, cards::PageKind::Accounts, first); });
        bench::Figures figures;
        for (const cards::Card &card : page.cards)
            figures << QStringList{QString::number(card.key), shownAmount(card.values[1]),
                                   shownAmount(card.values[2])};
        // The total is printed with 15 significant digits, the same way shape prints the floor's
        // total, so the two texts can be compared.
        figures << QStringList{QString::number(page.accountTotal, 'g', 15)};
        // Per account its opening amount and, in ten-thousandths, the money up
        // to the day and the money of the day's month; then its shown name.
        const auto statements = [&](const std::function<QString(const QString &)> &sum) {
            // ?1 is the day after the working date, ?2 the month's first day and ?3 the day after
            // the month. The numbered placeholders let one bind be used in more than one place.
            const Binds binds{dayAfter, monthFrom, monthTo};
            return Candidates{
                {// One grouped pass over the money rows up to the day.
                 QStringLiteral(
                     "SELECT a.AccountIndex, a.AccountBase, IFNULL(t.b, 0), IFNULL(t.m, 0), a.AccountName "
                     "FROM Account a "
                     "LEFT JOIN (SELECT MoneyAccount, %1 AS b, %2 AS m FROM MoneyTable WHERE "
                     "MoneyCreateTime < ?3 GROUP BY MoneyAccount) t ON t.MoneyAccount = a.AccountIndex "
                     "WHERE a.AccountIndex > 1 ORDER BY a.AccountIndex")
                     .arg(sum(QStringLiteral("CASE WHEN MoneyCreateTime < ?1 THEN MoneySum END")),
                          sum(QStringLiteral("CASE WHEN MoneyCreateTime >= ?2 THEN MoneySum END"))),
                 binds},
                {// Two ranges of the index on account, date and amount per account.
                 QStringLiteral(
                     "SELECT AccountIndex, AccountBase, (SELECT IFNULL(%1, 0) FROM MoneyTable "
                     "WHERE MoneyAccount = AccountIndex AND MoneyCreateTime < ?1), (SELECT "
                     "IFNULL(%1, 0) FROM MoneyTable WHERE MoneyAccount = AccountIndex AND "
                     "MoneyCreateTime >= ?2 AND MoneyCreateTime < ?3), AccountName FROM Account WHERE "
                     "AccountIndex > 1 ORDER BY AccountIndex")
                     .arg(sum(QStringLiteral("MoneySum"))),
                 binds}};
        };
        const Floor f = checkedFloor(
            db, "card page: accounts", figures,
            statements(bench::exactSum) + statements(bench::exactSumByHalf),
            [&](bench::Figures rows) {
                Money total;
                for (QStringList &r : rows) {
                    // An account's balance is its opening amount plus every money row up to the
                    // day. The month's movement is only shown, not added in.
                    const Money balance = Money::fromDouble(r[1].toDouble()) + bench::unitsAmount(r[2]);
                    // The total is summed over every account before the rows are cut down to one
                    // page. So it covers all accounts, like the card page's total.
                    total += balance;
                    r = QStringList{r[0], amountText(balance), bench::unitsText(r[3])};
                }
                // The account statements have no LIMIT, so the page is cut here.
                rows = rows.mid(0, first.pageSize);
                // Adding 0.0 turns a negative zero into zero, so a total of zero prints as "0",
                // never "-0".
                rows << QStringList{QString::number(total.toDouble() + 0.0, 'g', 15)};
                return rows;
            },
            statements([](const QString &column) { return QStringLiteral("Sum(%1)").arg(column); }));
        print("card page: accounts (with total)", mine, f.ms, qPrintable(f.note));
    }
    {
        cards::PageResult page;
        // The stock page uses the shared options, with the working date, page 3 and 15 cards.
        const double mine = timeIt([&] { page = cards::loadPage(db, session, cards::PageKind::Stock, o); });
        bench::Figures figures;
        for (const cards::Card &card : page.cards)
            figures << QStringList{QString::number(card.key), QString::number(card.amount, 'g', 15)};
        figures << QStringList{QString::number(page.total)};
        const QString pageSql =
            QStringLiteral("WITH page AS (SELECT ProductIndex, ProductSerial, ProductClass, "
                           "ProductName, ProductType, ProductOriginal FROM Product WHERE ProductIndex > "
                           "1 ORDER BY ProductSerial, ProductIndex LIMIT ? OFFSET ?) ");
        // Both statements add the lines of bills up to the day to each product's opening stock,
        // rounded to three places, as the page shows it.
        const QStringList candidates{
            // The page's lines joined to their bills, grouped per product.
            pageSql +
                QStringLiteral(
                    "SELECT page.ProductIndex, page.ProductOriginal + IFNULL(Round(Sum(StoreNumber), 3), 0), "
                    "(SELECT count(*) FROM Product WHERE ProductIndex > 1), page.ProductClass, "
                    "page.ProductName, "
                    "page.ProductType FROM page LEFT JOIN (SELECT "
                    "StoreSerial, StoreNumber FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill "
                    "WHERE BillCreateTime < ? AND StoreSerial IN (SELECT ProductSerial FROM page)) t ON "
                    "t.StoreSerial = page.ProductSerial GROUP BY page.ProductIndex ORDER BY "
                    "page.ProductSerial, page.ProductIndex"),
            // A sum per product, its lines' bills looked up by key.
            pageSql +
                QStringLiteral(
                    "SELECT ProductIndex, ProductOriginal + IFNULL((SELECT Round(Sum(StoreNumber), 3) FROM "
                    "Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE StoreSerial = "
                    "page.ProductSerial AND BillCreateTime < ?), 0), (SELECT count(*) FROM Product WHERE "
                    "ProductIndex > 1), ProductClass, ProductName, ProductType FROM page ORDER BY "
                    "ProductSerial, "
                    "ProductIndex")};
        // The binds are the page size, the offset and the day after the working date. They match
        // the placeholders in both statements.
        const Binds fb{o.pageSize, offset, dayAfter};
        const Floor f = checkedFloor(db, "card page: store", figures,
                                     {{candidates[0], fb}, {candidates[1], fb}}, [](bench::Figures rows) {
                                         // The product count is column 2 of every row. An empty
                                         // page has no row to read it from, so "0" is used.
                                         const QString total =
                                             rows.isEmpty() ? QStringLiteral("0") : rows.first().value(2);
                                         // Key and stock; the shown texts are read, not compared.
                                         for (QStringList &r : rows)
                                             r = QStringList{r[0], r[1]};
                                         rows << QStringList{total};
                                         return rows;
                                     });
        print("card page: store", mine, f.ms, qPrintable(f.note));
    }
    for (const auto &[kind, name] :
         {std::pair{cards::PageKind::GoodsBills, "card page: goods bills (month)"},
          std::pair{cards::PageKind::MoneyBills, "card page: money bills (month)"}}) {
        cards::PageOptions po = o;
        // partnerType 1 picks the customer side for both bill pages.
        po.partnerType = 1;
        cards::PageResult page;
        const double mine = timeIt([&] { page = cards::loadPage(db, session, kind, po); });
        bench::Figures figures;
        for (const cards::Card &card : page.cards)
            figures << QStringList{QString::number(card.key), QString::number(card.amount, 'g', 15)};
        figures << QStringList{QString::number(page.total)};
        const bool goods = kind == cards::PageKind::GoodsBills;
        // The rows the cards are made of, every column a card shows, of the
        // kinds the page lists (the side's bills and the stock adjustments).
        const QStringList kinds = goods::sideKinds(goods::Side::Customer) + goods::adjustmentKinds();
        // Concatenating an empty string to BillKind, and adding 0 to the key in ORDER BY, turn the
        // columns into expressions. This keeps SQLite's planner from choosing an index through
        // them, so the statement is driven by the date range.
        const QString rowsSql =
            goods ? QStringLiteral("FROM Bill WHERE BillIndex > 1 AND BillKind || '' IN (%1) AND "
                                   "BillCreateTime >= ? AND BillCreateTime < ?")
                        .arg(QStringList(kinds.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                  : QStringLiteral("FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyCreateTime >= ? AND "
                                   "MoneyCreateTime < ?");
        const QString key = goods ? QStringLiteral("BillIndex") : QStringLiteral("MoneyIndex");
        const QString columns = goods
                                    ? QStringLiteral("BillIndex, BillSum, BillKind, BillUser, BillMoney")
                                    : QStringLiteral("MoneyIndex, MoneySum, MoneyKind, MoneyUser, MoneyType, "
                                                     "MoneyToken, MoneyNature");
        Binds rowBinds;
        if (goods)
            for (const QString &k : kinds)
                rowBinds << k;
        // The month's first day and the day after the month come last, after the kind names, in
        // the order the placeholders appear.
        rowBinds << monthFrom << monthTo;
        const Binds pageBinds{o.pageSize, offset};
        const Candidates candidates{
            // The count beside every row of the page.
            {QStringLiteral("SELECT %1, count(*) OVER () ").arg(columns) + rowsSql +
                 QStringLiteral(" ORDER BY %1 + 0 LIMIT ? OFFSET ?").arg(key),
             rowBinds + pageBinds},
            // The count as a scalar of its own.
            {QStringLiteral("SELECT %1, (SELECT count(*) ").arg(columns) + rowsSql + QStringLiteral(") ") +
                 rowsSql + QStringLiteral(" ORDER BY %1 + 0 LIMIT ? OFFSET ?").arg(key),
             rowBinds + rowBinds + pageBinds}};
        const Floor f = checkedFloor(db, name, figures, candidates, [](bench::Figures rows) {
            // In both candidates the count is the last column. An empty page has no row to read it
            // from, so "0" is used.
            const QString total = rows.isEmpty() ? QStringLiteral("0") : rows.first().constLast();
            for (QStringList &r : rows)
                r = QStringList{r[0], r[1]};
            rows << QStringList{total};
            return rows;
        });
        print(name, mine, f.ms, qPrintable(f.note));
    }

    if (cardsOnly)
        return 0;

    // ---- stock list and warning. The floor is the fastest of the single plain
    // statements below that give the same list (every product with its stock and
    // value, in the list's order), each checked against the program's figures.
    const QString productCols = QStringLiteral(
        "p.ProductIndex, p.ProductSerial, p.ProductClass, p.ProductName, p.ProductType, p.ProductUnit, "
        "p.ProductOriginal, p.ProductPriceIn, p.ProductPriceOut");
    // Each of these five statements gives one stock sum per product number up to the day bound to
    // ?1. They are tried inside both the stock list and the warning.
    const QStringList stockSums{
        // Join each line to its bill, group per product number.
        QStringLiteral("SELECT StoreSerial, Sum(StoreNumber) AS q FROM Store JOIN Bill ON Bill.BillIndex = "
                       "Store.StoreBill WHERE BillCreateTime < ?1 GROUP BY StoreSerial"),
        // The same, the bills found through the date index.
        QStringLiteral(
            "SELECT StoreSerial || '' AS StoreSerial, Sum(StoreNumber) AS q FROM Store JOIN Bill ON "
            "Bill.BillIndex = Store.StoreBill WHERE BillCreateTime < ?1 GROUP BY StoreSerial || ''"),
        // Lines whose bill exists with a date up to the day.
        QStringLiteral(
            "SELECT StoreSerial, Sum(StoreNumber) AS q FROM Store WHERE EXISTS (SELECT 1 FROM Bill "
            "WHERE BillIndex = StoreBill AND BillCreateTime < ?1) GROUP BY StoreSerial"),
        // All lines less those of later bills and of bills that are gone, in one statement.
        QStringLiteral(
            "SELECT StoreSerial, Sum(n) AS q FROM (SELECT StoreSerial, StoreNumber AS n, 1 AS c FROM Store "
            "UNION ALL SELECT StoreSerial, -StoreNumber, -1 FROM Store WHERE StoreBill IN (SELECT BillIndex "
            "FROM Bill WHERE BillCreateTime >= ?1 OR BillCreateTime IS NULL) UNION ALL SELECT StoreSerial, "
            "-StoreNumber, -1 FROM Store WHERE StoreBill IS NULL OR StoreBill IN (SELECT DISTINCT StoreBill "
            "FROM Store WHERE StoreBill NOT IN (SELECT BillIndex FROM Bill))) GROUP BY StoreSerial HAVING "
            "Sum(c) > 0"),
        // The same as three grouped sums joined per product number.
        QStringLiteral(
            "SELECT a.StoreSerial, a.q - IFNULL(l.q, 0) - IFNULL(g.q, 0) AS q FROM (SELECT StoreSerial, "
            "Sum(StoreNumber) AS q, count(*) AS n FROM Store GROUP BY StoreSerial) a LEFT JOIN (SELECT "
            "StoreSerial, Sum(StoreNumber) AS q, count(*) AS n FROM Store WHERE StoreBill IN (SELECT "
            "BillIndex "
            "FROM Bill WHERE BillCreateTime >= ?1 OR BillCreateTime IS NULL) GROUP BY StoreSerial) l ON "
            "l.StoreSerial = a.StoreSerial LEFT JOIN (SELECT StoreSerial, Sum(StoreNumber) AS q, count(*) AS "
            "n "
            "FROM Store WHERE StoreBill IS NULL OR StoreBill IN (SELECT DISTINCT StoreBill FROM Store WHERE "
            "StoreBill NOT IN (SELECT BillIndex FROM Bill)) GROUP BY StoreSerial) g ON g.StoreSerial = "
            "a.StoreSerial WHERE a.n - IFNULL(l.n, 0) - IFNULL(g.n, 0) > 0")};
    // The rows are the nine product columns, then the stock (column 9) and the stock value. A
    // product with no lines keeps its opening stock, and its value is its buying price times that
    // opening stock.
    const auto stockListSql = [&](const QString &sums) {
        return QStringLiteral("SELECT ") + productCols +
               QStringLiteral(
                   ", CASE WHEN t.q IS NULL THEN p.ProductOriginal ELSE Round(t.q + p.ProductOriginal, "
                   "3) END AS c, CASE WHEN t.q IS NULL THEN p.ProductPriceIn * p.ProductOriginal ELSE "
                   "Round(p.ProductPriceIn * (t.q + p.ProductOriginal), 3) END FROM Product p LEFT JOIN (") +
               sums +
               QStringLiteral(") t ON t.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1 ORDER BY "
                              "p.ProductSerial, p.ProductName, p.ProductIndex");
    };
    // This has the same stock expression with the warning level in place of the prices, which puts
    // the stock in column 8. Only products whose stock is at or below their warning level are
    // kept.
    const auto warningSql = [&](const QString &sums) {
        return QStringLiteral(
                   "SELECT * FROM (SELECT p.ProductIndex, p.ProductSerial, p.ProductClass, p.ProductName, "
                   "p.ProductType, p.ProductUnit, p.ProductOriginal, p.ProductWarnNum, CASE WHEN t.q IS NULL "
                   "THEN p.ProductOriginal ELSE Round(t.q + p.ProductOriginal, 3) END AS c FROM Product p "
                   "LEFT "
                   "JOIN (") +
               sums +
               QStringLiteral(") t ON t.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1) WHERE c <= "
                              "ProductWarnNum ORDER BY ProductSerial, ProductIndex");
    };
    // The list as the stock list statement of the book's first design writes it.
    const QString stockBaseline = QStringLiteral(
        "SELECT ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, ProductUnit, "
        "ProductOriginal, "
        "ProductPriceIn, ProductPriceOut, ProductCount, ProductSum FROM (SELECT ProductIndex, ProductSerial, "
        "ProductClass, ProductName, ProductType, ProductUnit, ProductOriginal, ProductPriceIn, "
        "ProductPriceOut, "
        "iif(Round(Sum(StoreNumber),3) IS NULL, ProductOriginal, Round(Sum(StoreNumber)+ProductOriginal,3)) "
        "AS "
        "ProductCount, iif(Round(Sum(StoreNumber),3) IS NULL, ProductPriceIn*ProductOriginal, "
        "Round(ProductPriceIn*(Sum(StoreNumber)+ProductOriginal),3)) AS ProductSum FROM (Product LEFT JOIN "
        "(SELECT StoreSerial, StoreNumber FROM Store, Bill WHERE (StoreBill = BillIndex) AND (BillCreateTime "
        "<= "
        "?)) AS T1 ON T1.StoreSerial = Product.ProductSerial) WHERE (ProductIndex > 1) GROUP BY "
        "ProductIndex, "
        "ProductSerial, ProductClass, ProductName, ProductType, ProductUnit, ProductOriginal, "
        "ProductPriceIn, "
        "ProductPriceOut) WHERE ProductIndex > 1 ORDER BY ProductSerial, ProductName");
    {
        // Filled by products::stockList and products::stockWarning inside the timed calls; nothing
        // here reads it.
        Outcome out;
        RowSet mineRows;
        const double mine =
            timeIt([&] { mineRows = products::stockList(db, last, {}, products::ListOrder::Serial, out); });
        // The floor's column 9 is the stock, compared with the program's ProductCount.
        const Floor f = fastestFloor(db, mineRows, QStringLiteral("ProductCount"), 9, stockSums, stockListSql,
                                     {dayAfter});
        print("stock list (every product)", mine, f.ms, qPrintable(f.note));
        if (firstDesign) {
            // This statement compares dates with <= and so is given the working date itself, not
            // the day after. It is run with a single repetition.
            const double base = timeIt([&] { drain(db, stockBaseline, {lastText}); }, 1);
            // This prints how many times the program's time the first design's statement took.
            std::printf("%-34s %10.2f ms  (%.1fx the program)\n", "  the first design's statement", base,
                        base / mine);
        }
    }
    {
        Outcome out;
        RowSet mineRows;
        // The warning is compared at column 8, where warningSql puts the stock.
        const double mine = timeIt([&] { mineRows = products::stockWarning(db, last, out); });
        const Floor f =
            fastestFloor(db, mineRows, QStringLiteral("ProductCount"), 8, stockSums, warningSql, {dayAfter});
        print("stock warning", mine, f.ms, qPrintable(f.note));
    }
    {
        // A working date a year back: the bills of the last year are taken away.
        Outcome out;
        // Moving the day back a year makes every floor drop a year of bills. The program's stock
        // list then does the same, not just read the latest stock.
        const QDate back = last.addYears(-1);
        RowSet mineRows;
        const double mine =
            timeIt([&] { mineRows = products::stockList(db, back, {}, products::ListOrder::Serial, out); });
        const Floor f = fastestFloor(db, mineRows, QStringLiteral("ProductCount"), 9, stockSums, stockListSql,
                                     {toSqlDate(back.addDays(1))});
        print("stock list, a year back", mine, f.ms, qPrintable(f.note));
    }
    {
        // The chooser: every shown column of the products, in the chooser's
        // order, with the stock of every date.
        goods::GoodsBillService service(db, last);
        // The chooser orders names with the book's Chinese collation expression. The floors use
        // the same expression so their order matches.
        const QString name = orderByName(db.dialect(), QStringLiteral("ProductName"));
        const QString columns = QStringLiteral("ProductIndex, ProductSerial, ProductClass, ProductName, "
                                               "ProductType, ProductUnit, ProductPriceOut");
        const QString order = QStringLiteral(" ORDER BY ProductSerial, %1, ProductIndex").arg(name);
        for (const auto &[label, text] : {std::pair{"product chooser search (name)", QStringLiteral("插座")},
                                          std::pair{"product chooser (no filter)", QString()}}) {
            goods::ProductFilter f;
            f.name = text;
            RowSet rows;
            const double mine = timeIt([&] { rows = service.products(f, 1, read); });
            bench::Figures figures;
            // The compared columns are the seven shown product columns and the stock, each turned
            // into text.
            const QStringList shown = columns.split(QStringLiteral(", ")) << QStringLiteral("ProductCount");
            for (const QVariantList &r : rows.rows) {
                QStringList t;
                for (const QString &c : shown)
                    t << r.value(rows.columnIndex(c)).toString();
                figures << t;
            }
            // instr(...) > 0 keeps names that contain the search text anywhere. An empty search
            // adds no condition and binds nothing.
            const QString where =
                text.isEmpty() ? QString() : QStringLiteral(" AND instr(ProductName, ?1) > 0");
            const QString count = QStringLiteral(
                "CASE WHEN q IS NULL THEN ProductOriginal ELSE Round(q + ProductOriginal, 3) END");
            // Neither candidate bounds the date, so the stock sums every line in the book.
            const QStringList candidates{
                // Lines grouped per product number, then joined to the products.
                QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + count +
                    QStringLiteral(" FROM Product LEFT JOIN (SELECT StoreSerial, Sum(StoreNumber) AS q FROM "
                                   "Store GROUP BY StoreSerial) t ON t.StoreSerial = ProductSerial WHERE "
                                   "ProductIndex > 1") +
                    where + order,
                // A sum per product from the index on product number and amount.
                QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + count +
                    QStringLiteral(" FROM (SELECT *, (SELECT Sum(StoreNumber) FROM Store WHERE StoreSerial = "
                                   "ProductSerial) AS q FROM Product WHERE ProductIndex > 1") +
                    where + QStringLiteral(")") + order};
            const Binds fb = text.isEmpty() ? Binds{} : Binds{text};
            // No shape is passed here, so the floor's rows are compared in the form the statements
            // return them.
            const Floor fl = checkedFloor(db, label, figures, {{candidates[0], fb}, {candidates[1], fb}});
            print(label, mine, fl.ms, qPrintable(fl.note));
        }
    }

    // ---- period reports over the last year.
    stockreports::ReportRequest year;
    // The period runs from the day after the date one year back up to the working date. The second
    // bind is the day after the end, so it is an exclusive bound like the others.
    year.start = last.addYears(-1).addDays(1);
    year.end = last;
    const Binds period{toSqlDate(year.start), toSqlDate(year.end.addDays(1))};
    {
        Outcome out;
        RowSet rows;
        const double mine = timeIt([&] { rows = stockreports::inOutReport(db, year, out); });
        // Per product number with any movement: quantity and amount of each kind.
        const QString kinds[4] = {kBuy, kBuyReturn, kSale, kSaleReturn};
        QMap<QString, QStringList> moved;
        // The report's last row is left out of the comparison.
        for (const QVariantList &r : rows.rows.mid(0, rows.size() - 1)) {
            QStringList t;
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                // For kinds k = 0 to 3, the quantity is at column 3 + 3k and the amount at 5 + 3k,
                // which gives columns 3/5, 6/8, 9/11 and 12/14.
                t << r[3 + 3 * k].toString() << r[5 + 3 * k].toString();
                any = any || r[3 + 3 * k].toDouble() != 0 || r[5 + 3 * k].toDouble() != 0;
            }
            // Products with no movement in the period are left out, because the grouped floor only
            // has rows for product numbers that had lines.
            if (any)
                moved.insert(r[0].toString(), t);
        }
        bench::Figures figures;
        for (auto i = moved.cbegin(); i != moved.cend(); ++i)
            figures << (QStringList{i.key()} + i.value());
        // Per product number and kind the quantity and the amount in
        // ten-thousandths, each rounded once as the report shows it.
        const auto statement = [](const std::function<QString(const QString &)> &sum) {
            return QStringLiteral(
                       "SELECT StoreSerial, BillKind, %1, %2 FROM Store JOIN Bill ON Bill.BillIndex = "
                       "Store.StoreBill WHERE BillCreateTime >= ? AND BillCreateTime < ? GROUP BY "
                       "StoreSerial, BillKind")
                .arg(sum(QStringLiteral("StoreNumber")), sum(QStringLiteral("StoreSum")));
        };
        const Floor f = checkedFloor(
            db, "report 进出汇总", figures,
            {{statement(bench::exactSum), period}, {statement(bench::exactSumByHalf), period}},
            [&](const bench::Figures &got) {
                // Each product number starts with eight "0" fields. Only the kinds that appear in
                // its grouped rows are filled in.
                QMap<QString, QStringList> sums;
                for (const QStringList &r : got) {
                    QStringList &t = sums[r[0]];
                    if (t.isEmpty())
                        t = QStringList(8, QStringLiteral("0"));
                    for (int k = 0; k < 4; ++k)
                        if (r[1] == kinds[k]) {
                            // The quantity is in thousandths of a unit and the amount in
                            // ten-thousandths; both are made positive with abs, like the report's
                            // figures.
                            t[2 * k] = amountText(bench::unitsAmount(r[2], 3).abs());
                            t[2 * k + 1] = amountText(bench::unitsAmount(r[3]).abs());
                        }
                }
                bench::Figures out;
                for (auto i = sums.cbegin(); i != sums.cend(); ++i)
                    out << (QStringList{i.key()} + i.value());
                return out;
            },
            {{statement([](const QString &column) { return QStringLiteral("Sum(%1)").arg(column); }),
              period}});
        const double floor = f.ms;
        print("report 进出汇总, one year", mine, floor, qPrintable(f.note));
        if (firstDesign) {
            // One query per product and kind, as the report was first written.
            const double perProduct = timeIt(
                [&] {
                    // The query for every product is part of the timed work, which runs only once.
                    const RowSet serials = fetchAll(
                        db,
                        QStringLiteral(
                            "SELECT * FROM Product WHERE (ProductIndex > 1) ORDER BY ProductSerial ASC"),
                        {});
                    for (const QVariantList &s : serials.rows)
                        for (const QString &k : {kBuy, kBuyReturn, kSale, kSaleReturn})
                            drain(db,
                                  QStringLiteral(
                                      "SELECT ABS(Round(Sum(StoreNumber),3)) AS TotalCount, "
                                      "ABS(Round(Sum(StoreSum),2)) AS TotalMoney FROM Store, Bill WHERE "
                                      "(StoreBill = BillIndex) AND (StoreSerial = ?) AND (BillKind = ?) "
                                      "AND (BillCreateTime BETWEEN ? AND ?)"),
                                  {s[0], k, toSqlDate(year.start), toSqlDate(year.end)});
                },
                1);
            // This prints how many times the program's time the per-product queries took.
            std::printf("%-34s %10.2f ms  (%.0fx the program)\n", "  first design: 4 queries a product",
                        perProduct, perProduct / mine);
        }
    }
    {
        Outcome out;
        RowSet rows;
        const double mine = timeIt([&] { rows = stockreports::salesProfitReport(db, year, out); });
        // Per product number with sales: the net quantity sold and its money.
        QMap<QString, QStringList> sold;
        // Columns 5 and 7 hold the net quantity sold and its money. The last row is left out, and
        // so are products with neither.
        for (const QVariantList &r : rows.rows.mid(0, rows.size() - 1))
            if (r[5].toDouble() != 0 || r[7].toDouble() != 0)
                sold.insert(r[0].toString(), {r[5].toString(), r[7].toString()});
        bench::Figures figures;
        for (auto i = sold.cbegin(); i != sold.cend(); ++i)
            figures << (QStringList{i.key()} + i.value());
        // Per product number the net quantity sold and its money, in
        // ten-thousandths, each rounded once as the report shows it.
        const auto statement = [](const std::function<QString(const QString &)> &sum) {
            // Sale lines are stored with negative quantities (the floor's plain insert below
            // writes −2), so the quantity sum is negated. The money counts sales as positive and
            // sale returns as negative.
            return QStringLiteral(
                       "SELECT StoreSerial, -%1, %2 FROM Store JOIN Bill ON Bill.BillIndex = "
                       "Store.StoreBill WHERE BillCreateTime >= ?1 AND BillCreateTime < ?2 AND BillKind "
                       "|| '' IN (?3, ?4) GROUP BY StoreSerial")
                .arg(sum(QStringLiteral("StoreNumber")),
                     sum(QStringLiteral("CASE WHEN BillKind = ?3 THEN StoreSum ELSE -StoreSum END")));
        };
        // ?1 and ?2 are the period and ?3 and ?4 the two kinds. ?3 is also used again inside the
        // money CASE.
        const Binds binds{period[0], period[1], kSale, kSaleReturn};
        const Floor f = checkedFloor(
            db, "report 销售利润", figures,
            {{statement(bench::exactSum), binds}, {statement(bench::exactSumByHalf), binds}},
            [](bench::Figures got) {
                // Products with sales, in the order of their numbers.
                bench::Figures out;
                for (const QStringList &r : got) {
                    const Money q = bench::unitsAmount(r[1], 3);
                    const Money a = bench::unitsAmount(r[2]);
                    // This leaves out product numbers whose net quantity and money are both zero,
                    // as the program's figures above do.
                    if (q.toDouble() != 0 || a.toDouble() != 0)
                        out << QStringList{r[0], amountText(q), amountText(a)};
                }
                // The rows are sorted by the product number's text, the same order as the QMap
                // that holds the program's figures.
                std::sort(out.begin(), out.end(),
                          [](const QStringList &a, const QStringList &b) { return a[0] < b[0]; });
                return out;
            },
            {{statement([](const QString &column) { return QStringLiteral("Sum(%1)").arg(column); }),
              binds}});
        const double floor = f.ms;
        print("report 销售利润, one year", mine, floor, qPrintable(f.note));
        if (firstDesign) {
            const double perProduct = timeIt(
                [&] {
                    const RowSet keys = fetchAll(
                        db,
                        QStringLiteral(
                            "SELECT * FROM Product WHERE (ProductIndex > 1) ORDER BY ProductSerial ASC"),
                        {});
                    // This runs one aggregate query per product for the sales and the sale returns
                    // together, as a single repetition.
                    for (const QVariantList &k : keys.rows)
                        drain(db,
                              QStringLiteral(
                                  "SELECT ABS(Round(Sum(StoreNumber),3)) AS TotalCount, "
                                  "ABS(Round(Sum(StoreSum),2)) AS TotalMoney FROM Store, Product, Bill "
                                  "WHERE (StoreSerial = ProductSerial) AND (StoreBill = BillIndex) AND "
                                  "(ProductIndex = ?) AND (BillKind = ? OR BillKind = ?) AND "
                                  "(BillCreateTime BETWEEN ? AND ?)"),
                              {k[0], kSale, kSaleReturn, toSqlDate(year.start), toSqlDate(year.end)});
                },
                1);
            std::printf("%-34s %10.2f ms  (%.0fx the program)\n", "  first design: 1 query a product",
                        perProduct, perProduct / mine);
        }
    }

    // ---- a sale of ten lines through the goods service, against eleven plain inserts.
    {
        goods::GoodsBillService service(db, last);
        Query pq(db);
        const RowSet serials =
            pq.fetch(QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex > 1 LIMIT 10"));
        // The bill's partner is the first customer in the book.
        const QString partner =
            pq.scalar(QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerType = 1 AND "
                                     "CustomerIndex > 1 LIMIT 1"))
                .toString();
        // The number proposal runs when the editor opens, apart from the save.
        goods::BillHeader h;
        h.kind = kSale;
        h.date = last;
        h.partner = partner;
        h.salesman = QStringLiteral("张伟");
        // The number proposal is timed alone, with wall time. Its result is replaced by a new
        // number in every save below.
        const double proposal =
            timeIt([&] { h.serial = service.proposeSerial(kSale, last, read); }, g_reps, wallMs);
        // Every timed save is a new bill, so each takes a number of its own (a
        // number already in the books is refused); the proposal is timed above.
        int run = 0;
        const double mine = timeIt(
            [&] {
                // The counter also moves during the warm-up run, so the first save is numbered
                // BX900001 and each later one the next number.
                h.serial = QStringLiteral("BX%1").arg(900000 + ++run);
                qint64 bill = 1;
                // Each of the ten lines is 2 units at 12.5 for an amount of 25. The plain inserts
                // below write the same values, with the quantity negative as a sale stores it.
                for (const QVariantList &s : serials.rows) {
                    goods::LineInput l;
                    l.serial = s[0].toString();
                    l.name = QStringLiteral("货品");
                    l.quantity = QStringLiteral("2");
                    l.price = QStringLiteral("12.5");
                    l.amount = QStringLiteral("25");
                    // The line goes through the service's checks, as in the editor; any refused
                    // line ends the run.
                    const Outcome r = service.addLine(bill, h, l);
                    if (!r) {
                        std::fprintf(stderr, "addLine: %s %s\n", qPrintable(r.message), qPrintable(r.detail));
                        std::exit(1);
                    }
                }
                const Outcome r = service.saveNew(bill, h);
                if (!r) {
                    std::fprintf(stderr, "saveNew: %s %s\n", qPrintable(r.message), qPrintable(r.detail));
                    std::exit(1);
                }
            },
            g_reps, wallMs);
        const double floor = timeIt(
            [&] {
                // All 11 inserts are in one transaction, which commits once.
                Transaction t(db);
                Query q(db);
                // The bill's sum of 250.0 is 10 lines × 25.
                const qint64 bill = q.insert(QStringLiteral("Bill"), {{"BillKind", kSale},
                                                                      {"BillCreateTime", last},
                                                                      {"BillUser", partner},
                                                                      {"BillSum", 250.0}});
                for (const QVariantList &s : serials.rows)
                    q.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                                       {"StoreSerial", s[0]},
                                                       {"StoreNumber", -2.0},
                                                       {"StorePrice", 12.5},
                                                       {"StoreSum", 25.0}});
                t.commit();
            },
            g_reps, wallMs);
        print("bill: 10 line posts and the save", mine, floor,
              "(wall time; floor: 11 inserts in one transaction)");
        // The proposal is printed against the insert floor because it has no floor statement of
        // its own.
        print("bill: number proposal", proposal, floor, "(against the same floor)");
    }
    // ---- grids: a table model over the row set against items set cell by cell
    // into a model attached to the view, at the book's size and twice it.
    {
        Outcome out;
        // The grid is filled from the program's own stock list, so its columns match the stock
        // page's grid columns.
        const RowSet list = products::stockList(db, last, {}, products::ListOrder::Serial, out);
        RowSet twice = list;
        // The copied rows are appended after the list's own rows, which doubles the row count.
        twice.rows << list.rows.toList();
        const QList<GridColumn> columns = StockListPage::gridColumns();
        // Each size gets new views and models, so the second fill does not start from the first
        // one's state.
        for (const RowSet *rows : {&list, static_cast<const RowSet *>(&twice)}) {
            QTableView view;
            view.resize(900, 600);
            view.show();
            RowSetModel model;
            view.setModel(&model);
            const double mine = timeIt([&] {
                // processEvents lets the view handle the model's change inside the timed work, so
                // the time covers what the view does with the new rows, not just setting them.
                model.setRows(*rows, columns);
                app.processEvents();
            });
            QTableView oldView;
            oldView.resize(900, 600);
            oldView.show();
            QStandardItemModel items;
            oldView.setModel(&items);
            // This maps each grid column to its index in the row set once, outside the timed fill.
            QVector<int> fields;
            for (const GridColumn &c : columns)
                fields << rows->columnIndex(c.field);
            // The cell-by-cell fill is timed once. Each item is added to a model that is already
            // attached to the visible view.
            const double cells = timeIt(
                [&] {
                    items.clear();
                    items.setColumnCount(int(columns.size()));
                    items.setRowCount(rows->size());
                    for (int r = 0; r < rows->size(); ++r)
                        for (int c = 0; c < columns.size(); ++c)
                            items.setItem(r, c, new QStandardItem(rows->rows[r].value(fields[c]).toString()));
                    app.processEvents();
                },
                1);
            std::printf("%-34s %10.2f ms  (cell by cell into the live view: %.0f ms)\n",
                        qPrintable(QStringLiteral("grid fill, %1 rows").arg(rows->size())), mine, cells);
        }
    }

    // ---- the longest pause of the interface thread's event loop while long
    // work runs through the report runner (a timer asks for a turn every ms).
    {
        stockreports::ReportRequest tenYears;
        tenYears.start = fromSqlDate(info.scalar(QStringLiteral("SELECT min(BillCreateTime) FROM Bill")));
        tenYears.end = last;
        const QList<std::pair<const char *, ReportFn>> works{
            {"event loop gap: 进出汇总, ten years",
             [&](Database &d, const ProgressFn &p, Outcome &o) {
                 return stockreports::inOutReport(d, tenYears, o, p);
             }},
            {"event loop gap: 销售利润, ten years",
             [&](Database &d, const ProgressFn &p, Outcome &o) {
                 return stockreports::salesProfitReport(d, tenYears, o, p);
             }},
            {"event loop gap: stock list", [&](Database &d, const ProgressFn &p, Outcome &o) {
                 return products::stockList(d, last, {}, products::ListOrder::Serial, o, p);
             }}};
        for (const auto &[name, work] : works) {
            QVector<double> gaps, totals;
            for (int i = 0; i < g_reps; ++i) {
                QElapsedTimer clock, between;
                double longest = 0;
                QTimer tick;
                // Every timeout records the time since the previous one. A long gap means the
                // interface thread's event loop did not run for that long.
                tick.setInterval(1);
                QObject::connect(&tick, &QTimer::timeout, [&] {
                    longest = qMax(longest, between.nsecsElapsed() / 1e6);
                    between.restart();
                });
                clock.start();
                between.start();
                tick.start();
                Outcome o;
                // The longest gap is measured while runReport is running.
                const auto rows = runReport(db, nullptr, work, o);
                tick.stop();
                // This also counts the gap between the last timeout and the report's end, which
                // the timer did not see.
                longest = qMax(longest, between.nsecsElapsed() / 1e6);
                if (!rows) {
                    std::fprintf(stderr, "%s: %s %s\n", name, qPrintable(o.message), qPrintable(o.detail));
                    std::exit(1);
                }
                gaps << longest;
                totals << clock.nsecsElapsed() / 1e6;
            }
            std::sort(gaps.begin(), gaps.end());
            std::sort(totals.begin(), totals.end());
            // The middle element of each sorted list is printed. For 5 runs this is index 2, and
            // for an even count it is the upper of the two middle values.
            std::printf("%-34s %10.2f ms  (median of %d runs; the work took %.0f ms)\n", name,
                        gaps[gaps.size() / 2], int(gaps.size()), totals[totals.size() / 2]);
        }
    }

    // Reaching the end means every operation ran and every floor matched the program's figures.
    return 0;
}
