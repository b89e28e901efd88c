// Times the goods-bill report (one row per bill, with and without cost and
// profit) and its line detail on the big book, for a month, for every bill of
// the sales side and for a product search, next to the plain SQL that reads the
// same rows (the floor).
//   bench_goodsreports <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/db/query.h"
#include "core/goodsreports/goodsreports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace th;
using namespace th::goodsreports;

namespace {

int g_reps = 3;

// Median wall time in milliseconds of the runs after one warm-up run.
double timeIt(const std::function<void()> &work)
{
    return bench::medianMs(work, g_reps, bench::wallMs);
}

using bench::drain;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_goodsreports <big.ddb> [repetitions]\n");
        return 2;
    }
    if (argc >= 3)
        g_reps = qMax(1, atoi(argv[2]));
    Database db(QStringLiteral("bench"));
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Session session;
    session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
    session.partnerType = 1;
    Query info(db);
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    const QString name =
        info.scalar(QStringLiteral("SELECT StoreName FROM Store WHERE StoreIndex = 1000")).toString();

    BillCriteria month;
    month.useDates = true;
    month.from = QDate(last.year(), last.month(), 1);
    month.to = last;
    BillCriteria product;
    product.productName = name;
    const std::pair<const char *, BillCriteria> searches[] = {
        {"month", month}, {"every sale", BillCriteria{}}, {"product name", product}};

    const QString sides = QStringLiteral(" AND BillKind IN ('销售出货单','销售退货单')");
    std::printf("%-36s %8s %12s %12s %7s\n", "list", "rows", "program", "floor", "ratio");
    for (const auto &[label, c] : searches) {
        const SqlCondition bill = c.billCondition(db.dialect());
        const SqlCondition line = c.lineCondition(db.dialect());
        for (bool profit : {false, true}) {
            Outcome o;
            int rows = 0;
            const double mine =
                timeIt([&] { rows = billReport(db, session, c, BillOrder::Time, profit, o).size(); });
            // Floor: the bills with a matching line, and with profit their cost in one grouped join.
            Binds binds = line.binds + bill.binds;
            QString sql =
                QStringLiteral("SELECT b.* FROM Bill b WHERE BillIndex IN (SELECT StoreBill FROM Store "
                               "WHERE 1=1") +
                line.sql + QStringLiteral(")") + bill.sql + sides;
            if (profit)
                sql = QStringLiteral("SELECT b.*, c.s FROM (") + sql +
                      QStringLiteral(
                          ") b LEFT JOIN (SELECT StoreBill, Sum(ProductPriceIn * StoreNumber) s FROM "
                          "Store JOIN Product ON ProductSerial = StoreSerial GROUP BY StoreBill) c ON "
                          "c.StoreBill = b.BillIndex");
            const double floor = timeIt([&] { drain(db, sql + QStringLiteral(" ORDER BY 4"), binds); });
            std::printf("report %-12s %-16s %8d %9.1f ms %9.1f ms %6.2fx\n", label,
                        profit ? "with profit" : "", rows, mine, floor, mine / floor);
        }
        Outcome o;
        int rows = 0;
        const double mine = timeIt([&] { rows = billDetail(db, session, c, 0, false, o).size(); });
        const double floor = timeIt([&] {
            drain(db,
                  QStringLiteral("SELECT * FROM Bill JOIN Store ON StoreBill = BillIndex WHERE 1=1") +
                      bill.sql + line.sql + sides + QStringLiteral(" ORDER BY BillCreateTime"),
                  bill.binds + line.binds);
        });
        std::printf("detail %-29s %8d %9.1f ms %9.1f ms %6.2fx\n", label, rows, mine, floor, mine / floor);
    }
    return 0;
}
