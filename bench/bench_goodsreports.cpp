// Times the goods-bill report (one row per bill, with and without cost and
// profit) and its line detail on the big book, for a month, for every bill of
// the sales side and for a product search, next to the fastest plain SQL that
// reads the same rows (the floor), each floor checked row by row against the
// program's figures: the run fails when one disagrees.
//   bench_goodsreports <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/db/query.h"
#include "core/goodsreports/goodsreports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace th;
using namespace th::goodsreports;

namespace {

int g_reps = 3;

// Median CPU time in milliseconds of the runs after one warm-up run.
double timeIt(const std::function<void()> &work)
{
    return bench::medianMs(work, g_reps, bench::cpuMs);
}

using bench::drain;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    const QString billColumns = QStringLiteral("BillIndex, BillSerial, BillKind, BillCreateTime, BillUser, "
                                               "BillSum, BillMoney, BillPower, BillState, "
                                               "BillRemark");
    // The cost of one listed bill's lines: exact, each line's price and
    // quantity in ten-thousandths multiplied as integers, or (for information)
    // as doubles rounded to cents by the engine.
    const QString lineCost =
        QStringLiteral("(SELECT IFNULL(Sum(%1), 0) FROM Store JOIN Product ON ProductSerial = "
                       "StoreSerial WHERE StoreBill = b.BillIndex AND ProductIndex > 1)");
    const QString exactCost = lineCost.arg(QStringLiteral(
        "CAST(Round(ProductPriceIn * 10000) AS INTEGER) * CAST(Round(StoreNumber * 10000) AS INTEGER)"));
    const QString doubleCost =
        QStringLiteral("Round(Abs(%1), 2)").arg(lineCost.arg(QStringLiteral("ProductPriceIn * StoreNumber")));
    std::printf("%-36s %8s %12s %12s %7s  %s\n", "list", "rows", "program", "floor", "ratio", "floors");
    for (const auto &[label, c] : searches) {
        const SqlCondition bill = c.billCondition(db.dialect());
        const SqlCondition line = c.lineCondition(db.dialect());
        for (bool profit : {false, true}) {
            Outcome o;
            RowSet rows;
            const double mine =
                timeIt([&] { rows = billReport(db, session, c, BillOrder::Time, profit, o); });
            // Key, amount and, with profit, the cost of every listed bill.
            bench::Figures figures;
            const int costColumn = rows.columnIndex(QStringLiteral("BillCost"));
            for (const QVariantList &r : rows.rows) {
                QStringList t{r[0].toString(), r[5].toString()};
                if (profit)
                    t << r[costColumn].toString();
                figures << t;
            }
            // The floor's rows reduced to the same figures; the exact cost (in
            // units of 1e-8) rounded once to cents.
            const auto reduce = [profit](bench::Figures got) {
                for (QStringList &r : got) {
                    QStringList t{r[0], r[5]};
                    if (profit)
                        t << amountText(Money::fromScaled(r[10].toLongLong(), 8).abs().rounded(2));
                    r = t;
                }
                return got;
            };
            // The bills with a matching line, found by reading the lines once or by
            // probing each bill's lines; with profit each listed bill's cost.
            // Every column the list shows, as the program reads them.
            const auto statements = [&](const QString &cost) {
                const QString picked = profit ? QStringLiteral("*, ") + cost : QStringLiteral("*");
                const Binds binds = line.binds + bill.binds;
                return bench::Candidates{
                    {QStringLiteral(
                         "SELECT %1 FROM (SELECT %2 FROM Bill WHERE BillIndex > 1 AND BillIndex IN (SELECT "
                         "StoreBill FROM Store WHERE 1=1")
                             .arg(picked, billColumns) +
                         line.sql + QStringLiteral(")") + bill.sql + sides +
                         QStringLiteral(") b ORDER BY BillCreateTime, BillIndex"),
                     binds},
                    {QStringLiteral(
                         "SELECT %1 FROM (SELECT %2 FROM Bill WHERE BillIndex > 1 AND EXISTS (SELECT 1 FROM "
                         "Store WHERE StoreBill = BillIndex")
                             .arg(picked, billColumns) +
                         line.sql + QStringLiteral(")") + bill.sql + sides +
                         QStringLiteral(") b ORDER BY BillCreateTime, BillIndex"),
                     binds}};
            };
            const bench::Floor f = bench::checkedFloor(
                db, qPrintable(QStringLiteral("report %1").arg(QString::fromUtf8(label))), figures,
                statements(exactCost), g_reps, reduce, profit ? statements(doubleCost) : bench::Candidates{});
            const double floor = f.ms;
            std::printf("report %-12s %-16s %8d %9.1f ms %9.1f ms %6.2fx  %s\n", label,
                        profit ? "with profit" : "", int(rows.size()), mine, floor, mine / floor,
                        qPrintable(f.note));
        }
        Outcome o;
        RowSet rows;
        const double mine = timeIt([&] { rows = billDetail(db, session, c, 0, false, o); });
        bench::Figures figures;
        const int store = rows.columnIndex(QStringLiteral("StoreSum"));
        const int number = rows.columnIndex(QStringLiteral("StoreNumber"));
        for (const QVariantList &r : rows.rows)
            figures << QStringList{r[0].toString(), r[number].toString(), r[store].toString()};
        // Every column the detail shows.
        const QString detailSql =
            QStringLiteral(
                "SELECT BillIndex, BillCreateTime, BillSerial, BillKind, BillUser, BillPower, "
                "StoreSerial, StoreClass, StoreName, StoreType, StoreUnit, StoreNumber, StorePrice, "
                "StoreSum, StoreRemark FROM Bill JOIN Store ON StoreBill = BillIndex WHERE BillIndex > 1") +
            bill.sql + line.sql + sides + QStringLiteral(" ORDER BY BillCreateTime, BillIndex, StoreIndex");
        bench::Figures floorFigures;
        for (const QStringList &r : bench::figuresOf(db, detailSql, bill.binds + line.binds))
            floorFigures << QStringList{r[0], r[11], r[13]};
        bench::mustAgree(qPrintable(QStringLiteral("detail %1").arg(QString::fromUtf8(label))), figures,
                         floorFigures);
        const double floor = timeIt([&] { drain(db, detailSql, bill.binds + line.binds); });
        std::printf("detail %-29s %8d %9.1f ms %9.1f ms %6.2fx\n", label, int(rows.size()), mine, floor,
                    mine / floor);
    }
    return 0;
}
