// Times the card pages, the stock list, the product chooser, the stock warning,
// both period reports and a ten-line bill save on the big book, each next to
// the plain SQL that computes the same figures in one aggregate statement (the
// floor), and the period reports also next to one query per product.
//   bench_books <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "core/cards/cardservice.h"
#include "core/db/query.h"
#include "core/goods/goodsbillservice.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace th;

namespace {

const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

int g_reps = 5;

// Median wall time in milliseconds of `reps` runs after one warm-up run.
double timeIt(const std::function<void()> &work, int reps = g_reps)
{
    work();
    QVector<double> times;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs one statement and reads every row, as a grid would.
int drain(Database &db, const QString &sql, const Binds &binds)
{
    Query q(db);
    if (!q.open(sql, binds)) {
        std::fprintf(stderr, "floor failed: %s\n%s\n", qPrintable(q.outcome().detail), qPrintable(sql));
        std::exit(1);
    }
    int n = 0;
    const int cols = q.raw().record().count();
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            q.raw().value(c);
        ++n;
    }
    return n;
}

void print(const char *name, double mine, double floor, const char *note = "")
{
    std::printf("%-34s %10.2f ms %10.2f ms %7.2fx  %s\n", name, mine, floor, floor > 0 ? mine / floor : 0.0,
                note);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_books <big.ddb> [repetitions]\n");
        return 2;
    }
    if (argc >= 3)
        g_reps = qMax(1, atoi(argv[2]));
    // Work on a copy: the bill save writes into the book.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.ddb"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Database db(QStringLiteral("bench"));
    if (!db.open(path).ok)
        return 1;
    Query info(db);
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    const QString lastText = toSqlDate(last);
    const QString dayAfter = toSqlDate(last.addDays(1));
    std::printf("book: %s, %lld products, %lld bills, %lld lines, %lld money bills, working date %s\n\n",
                argv[1], info.scalar(QStringLiteral("SELECT count(*) FROM Product")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM Store")).toLongLong(),
                info.scalar(QStringLiteral("SELECT count(*) FROM MoneyTable")).toLongLong(),
                qPrintable(lastText));
    std::printf("%-34s %13s %13s %8s\n", "operation", "program", "floor", "ratio");

    Session session;
    session.signIn(QStringLiteral("管理员"),
                   QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));

    // ---- card pages: the program's refresh against one statement giving the page's figures.
    cards::PageOptions o;
    o.workingDate = last;
    o.pageSize = 15;
    o.dateFilter = 1; // bills of the month
    const int pageIndex = 3;
    o.pageIndex = pageIndex;
    const int offset = pageIndex * o.pageSize;

    for (const auto &[kind, name, sortField] :
         {std::tuple{cards::PageKind::Customers, "card page: customers (by name)", 1},
          std::tuple{cards::PageKind::Suppliers, "card page: suppliers", 0}}) {
        cards::PageOptions po = o;
        po.sortField = sortField;
        po.partnerType = kind == cards::PageKind::Customers ? 1 : 0;
        const bool c = kind == cards::PageKind::Customers;
        const double mine = timeIt([&] { cards::loadPage(db, session, kind, po); });
        const QString order =
            sortField == 1 ? QStringLiteral("CustomerName") : QStringLiteral("CustomerIndex");
        const QString floorSql =
            QStringLiteral(
                "WITH page AS (SELECT CustomerIndex, CustomerName, CustomerOwe FROM Customer WHERE "
                "CustomerIndex > 1 "
                "AND CustomerType = ? ORDER BY %1 LIMIT ? OFFSET ?) "
                "SELECT page.CustomerIndex, (SELECT count(*) FROM Customer WHERE CustomerIndex > 1 AND "
                "CustomerType = ?), "
                "g.s, m.s FROM page "
                "LEFT JOIN (SELECT BillUser, Round(Sum(BillSum),2) AS s FROM Bill WHERE BillKind IN (?,?) "
                "AND "
                "BillCreateTime < ? AND BillUser IN (SELECT CustomerName FROM page) GROUP BY BillUser) g "
                "ON g.BillUser = page.CustomerName "
                "LEFT JOIN (SELECT MoneyUser, Round(Sum(MoneySum),2) AS s FROM MoneyTable WHERE MoneyNature "
                "= ? AND "
                "MoneyCreateTime < ? AND MoneyUser IN (SELECT CustomerName FROM page) GROUP BY MoneyUser) m "
                "ON m.MoneyUser = page.CustomerName")
                .arg(order);
        const Binds fb{c ? 1 : 0, o.pageSize,       offset,
                       c ? 1 : 0, c ? kSale : kBuy, c ? kSaleReturn : kBuyReturn,
                       dayAfter,  c ? 1 : 0,        dayAfter};
        const double floor = timeIt([&] { drain(db, floorSql, fb); });
        print(name, mine, floor);
    }
    {
        const double mine = timeIt([&] { cards::loadPage(db, session, cards::PageKind::Accounts, o); });
        const QString floorSql = QStringLiteral(
            "SELECT a.AccountIndex, a.AccountBase + IFNULL(t.b,0), t.m FROM Account a LEFT JOIN (SELECT "
            "MoneyAccount, "
            "Round(Sum(CASE WHEN MoneyCreateTime < ? THEN MoneySum END),2) AS b, Round(Sum(CASE WHEN "
            "MoneyCreateTime >= ? "
            "THEN MoneySum END),2) AS m FROM MoneyTable WHERE MoneyCreateTime < ? GROUP BY MoneyAccount) t "
            "ON t.MoneyAccount = a.AccountIndex WHERE a.AccountIndex > 1");
        const Binds fb{dayAfter, toSqlDate(cards::monthStart(last)),
                       toSqlDate(cards::monthEnd(last).addDays(1))};
        print("card page: accounts (with total)", mine, timeIt([&] { drain(db, floorSql, fb); }));
    }
    {
        const double mine = timeIt([&] { cards::loadPage(db, session, cards::PageKind::Stock, o); });
        const QString floorSql = QStringLiteral(
            "WITH page AS (SELECT ProductIndex, ProductSerial, ProductOriginal FROM Product WHERE "
            "ProductIndex > 1 "
            "ORDER BY ProductSerial LIMIT ? OFFSET ?) SELECT page.ProductIndex, (SELECT count(*) FROM "
            "Product WHERE "
            "ProductIndex > 1), page.ProductOriginal + IFNULL(Round(Sum(StoreNumber),3),0) FROM page LEFT "
            "JOIN "
            "(SELECT StoreSerial, StoreNumber FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE "
            "BillCreateTime < ? AND StoreSerial IN (SELECT ProductSerial FROM page)) t ON t.StoreSerial = "
            "page.ProductSerial "
            "GROUP BY page.ProductIndex");
        const Binds fb{o.pageSize, offset, dayAfter};
        print("card page: store", mine, timeIt([&] { drain(db, floorSql, fb); }));
    }
    for (const auto &[kind, name] :
         {std::pair{cards::PageKind::GoodsBills, "card page: goods bills (month)"},
          std::pair{cards::PageKind::MoneyBills, "card page: money bills (month)"}}) {
        cards::PageOptions po = o;
        po.partnerType = 1;
        const double mine = timeIt([&] { cards::loadPage(db, session, kind, po); });
        const bool goods = kind == cards::PageKind::GoodsBills;
        const QString floorSql =
            goods
                ? QStringLiteral(
                      "SELECT BillIndex, BillKind, BillUser, BillSum, BillMoney, count(*) OVER () FROM Bill "
                      "WHERE BillIndex > 1 AND BillKind || '' IN (?,?) AND BillCreateTime >= ? AND "
                      "BillCreateTime < ? "
                      "ORDER BY BillIndex + 0 LIMIT ? OFFSET ?")
                : QStringLiteral(
                      "SELECT MoneyIndex, MoneyKind, MoneyUser, MoneySum, count(*) OVER () FROM MoneyTable "
                      "WHERE MoneyIndex > 1 AND MoneyKind || '' IN (?,?) AND MoneyCreateTime >= ? AND "
                      "MoneyCreateTime < ? ORDER BY MoneyIndex + 0 LIMIT ? OFFSET ?");
        const Binds fb{goods ? kSale : QStringLiteral("财务收入单"),
                       goods ? kSaleReturn : QStringLiteral("财务支出单"),
                       toSqlDate(cards::monthStart(last)),
                       toSqlDate(cards::monthEnd(last).addDays(1)),
                       o.pageSize,
                       offset};
        print(name, mine, timeIt([&] { drain(db, floorSql, fb); }));
    }

    // ---- stock list, chooser, warning.
    // The floor of the stock figures: the line sums per product up to the day in
    // one grouped statement (opening stock is added per product; 5,000 additions).
    // Grouping on the plain column makes the engine read the lines through the
    // number index, one random read per line (about four times slower here).
    const QString stockFloor = QStringLiteral(
        "SELECT StoreSerial || '', Sum(StoreNumber) FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill "
        "WHERE BillCreateTime < ? GROUP BY StoreSerial || ''");
    const QString stockFloorIndexed = QStringLiteral(
        "SELECT StoreSerial, Sum(StoreNumber) FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill "
        "WHERE BillCreateTime < ? GROUP BY StoreSerial");
    {
        Outcome out;
        const double mine =
            timeIt([&] { products::stockList(db, last, {}, products::ListOrder::Serial, out); });
        print("stock list (every product)", mine, timeIt([&] { drain(db, stockFloor, {dayAfter}); }));
        print("  same, grouped on the column", timeIt([&] { drain(db, stockFloorIndexed, {dayAfter}); }, 1),
              timeIt([&] { drain(db, stockFloor, {dayAfter}); }),
              "(the number index path against the floor)");
    }
    {
        goods::GoodsBillService service(db, last);
        goods::ProductFilter f;
        f.name = QStringLiteral("插座");
        const double mine = timeIt([&] { service.products(f, 1); });
        const QString floorSql = QStringLiteral(
            "SELECT p.ProductIndex, p.ProductOriginal + IFNULL(Sum(s.StoreNumber),0) FROM Product p LEFT "
            "JOIN Store s "
            "ON s.StoreSerial = p.ProductSerial WHERE p.ProductIndex > 1 AND instr(p.ProductName, ?) > 0 "
            "GROUP BY p.ProductIndex");
        print("product chooser search (name)", mine, timeIt([&] { drain(db, floorSql, {f.name}); }));
        goods::ProductFilter all;
        const double mineAll = timeIt([&] { service.products(all, 1); });
        const QString floorAll = QStringLiteral(
            "SELECT p.ProductIndex, p.ProductOriginal + IFNULL(t.q,0) FROM Product p LEFT JOIN (SELECT "
            "StoreSerial, "
            "Sum(StoreNumber) AS q FROM Store GROUP BY StoreSerial) t ON t.StoreSerial = p.ProductSerial "
            "WHERE p.ProductIndex > 1");
        print("product chooser (no filter)", mineAll, timeIt([&] { drain(db, floorAll, {}); }));
    }
    {
        Outcome out;
        const double mine = timeIt([&] { products::stockWarning(db, last, out); });
        print("stock warning", mine, timeIt([&] { drain(db, stockFloor, {dayAfter}); }));
    }

    // ---- period reports over the last year.
    stockreports::ReportRequest year;
    year.start = last.addYears(-1).addDays(1);
    year.end = last;
    const Binds period{toSqlDate(year.start), toSqlDate(year.end.addDays(1))};
    {
        Outcome out;
        const double mine = timeIt([&] { stockreports::inOutReport(db, year, out); });
        const QString floorSql =
            QStringLiteral("SELECT StoreSerial, BillKind, Abs(Round(Sum(StoreNumber),3)), "
                           "Abs(Round(Sum(StoreSum),2)) FROM Store JOIN Bill "
                           "ON Bill.BillIndex = Store.StoreBill WHERE BillCreateTime >= ? AND BillCreateTime "
                           "< ? GROUP BY StoreSerial, BillKind");
        const double floor = timeIt([&] { drain(db, floorSql, period); });
        // One query per product and kind, as the report was first written.
        Query pq(db);
        const RowSet serials =
            pq.fetch(QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex > 1"));
        const double perProduct = timeIt(
            [&] {
                Query q(db);
                for (const QVariantList &s : serials.rows)
                    for (const QString &k : {kBuy, kBuyReturn, kSale, kSaleReturn})
                        q.scalar(QStringLiteral("SELECT Abs(Round(Sum(StoreNumber),3)) FROM Store, Bill "
                                                "WHERE StoreBill = BillIndex "
                                                "AND StoreSerial = ? AND BillKind = ? AND BillCreateTime >= "
                                                "? AND BillCreateTime < ?"),
                                 {s[0], k, period[0], period[1]});
            },
            1);
        print("report 进出汇总, one year", mine, floor);
        std::printf("%-34s %10.2f ms  (%.0fx the program)\n", "  one query per product and kind", perProduct,
                    perProduct / mine);
    }
    {
        Outcome out;
        const double mine = timeIt([&] { stockreports::salesProfitReport(db, year, out); });
        const QString floorSql =
            QStringLiteral("SELECT StoreSerial, Round(Sum(StoreNumber),3), Round(Sum(CASE WHEN BillKind = ? "
                           "THEN StoreSum ELSE -StoreSum END),2) "
                           "FROM Store JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE BillCreateTime >= "
                           "? AND BillCreateTime < ? "
                           "AND BillKind || '' IN (?,?) GROUP BY StoreSerial");
        const double floor = timeIt([&] {
            drain(db, floorSql, {kSale, period[0], period[1], kSale, kSaleReturn});
        });
        Query pq(db);
        const RowSet keys =
            pq.fetch(QStringLiteral("SELECT ProductIndex FROM Product WHERE ProductIndex > 1"));
        const double perProduct = timeIt(
            [&] {
                Query q(db);
                for (const QVariantList &k : keys.rows)
                    q.scalar(
                        QStringLiteral(
                            "SELECT Abs(Round(Sum(StoreNumber),3)) FROM Store, Product, Bill WHERE "
                            "StoreSerial = ProductSerial AND StoreBill = BillIndex AND ProductIndex = ? AND "
                            "(BillKind = ? OR BillKind = ?) AND BillCreateTime >= ? AND BillCreateTime < ?"),
                        {k[0], kSale, kSaleReturn, period[0], period[1]});
            },
            1);
        print("report 销售利润, one year", mine, floor);
        std::printf("%-34s %10.2f ms  (%.0fx the program)\n", "  one query per product", perProduct,
                    perProduct / mine);
    }

    // ---- a sale of ten lines through the goods service, against eleven plain inserts.
    {
        goods::GoodsBillService service(db, last);
        Query pq(db);
        const RowSet serials =
            pq.fetch(QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex > 1 LIMIT 10"));
        const QString partner =
            pq.scalar(QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerType = 1 AND "
                                     "CustomerIndex > 1 LIMIT 1"))
                .toString();
        int n = 0;
        const double mine = timeIt([&] {
            goods::BillHeader h;
            h.kind = kSale;
            h.date = last;
            h.partner = partner;
            h.serial = service.proposeSerial(kSale, last);
            h.salesman = QStringLiteral("张伟");
            qint64 bill = 1;
            for (const QVariantList &s : serials.rows) {
                goods::LineInput l;
                l.serial = s[0].toString();
                l.name = QStringLiteral("货品");
                l.quantity = QStringLiteral("2");
                l.price = QStringLiteral("12.5");
                l.amount = QStringLiteral("25");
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
            ++n;
        });
        const double floor = timeIt([&] {
            Transaction t(db);
            Query q(db);
            const qint64 bill = q.insert(
                QStringLiteral("Bill"),
                {{"BillKind", kSale}, {"BillCreateTime", last}, {"BillUser", partner}, {"BillSum", 250.0}});
            for (const QVariantList &s : serials.rows)
                q.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                                   {"StoreSerial", s[0]},
                                                   {"StoreNumber", -2.0},
                                                   {"StorePrice", 12.5},
                                                   {"StoreSum", 25.0}});
            t.commit();
        });
        print("bill save, 10 lines", mine, floor, "(floor: 11 inserts in one transaction)");
    }
    return 0;
}
