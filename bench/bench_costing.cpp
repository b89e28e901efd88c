// Times "销售利润" over the whole ten-year book at the reference purchase price
// and at the moving average (one ordered pass over every line), the stock list
// at both, and the goods-bill report with profit for a month at both.
//   bench_costing <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/db/query.h"
#include "core/goodsreports/goodsreports.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"

#include <QCoreApplication>
#include <cstdio>

using namespace th;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_costing <big.ddb> [repetitions]\n");
        return 2;
    }
    // Defaults to three repetitions; a zero, negative or non-numeric count becomes one.
    const int reps = argc >= 3 ? qMax(1, atoi(argv[2])) : 3;
    Database db(QStringLiteral("bench"));
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Query info(db);
    // The range starts at the earliest bill other than index 1 and ends at the latest bill of any
    // index.
    const QDate first =
        fromSqlDate(info.scalar(QStringLiteral("SELECT min(BillCreateTime) FROM Bill WHERE BillIndex > 1")));
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    Session session;
    session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
    session.partnerType = 1;

    std::printf("%-40s %8s %12s %12s %7s\n", "report", "rows", "average", "reference", "ratio");
    // Times each report at both cost methods, reference first, as the median wall-clock time over
    // `reps` runs. `rows` keeps the count from the last run, which is an average-cost run. The
    // printed ratio is average over reference, so 300 ms against 100 ms shows 3.00x.
    auto line = [&](const char *label, const std::function<int(costing::CostMethod)> &run) {
        int rows = 0;
        const double ref =
            bench::medianMs([&] { rows = run(costing::CostMethod::Reference); }, reps, bench::wallMs);
        const double avg =
            bench::medianMs([&] { rows = run(costing::CostMethod::Average); }, reps, bench::wallMs);
        std::printf("%-40s %8d %10.0fms %10.0fms %6.2fx\n", label, rows, avg, ref, avg / ref);
    };
    line("sales profit, ten years", [&](costing::CostMethod m) {
        stockreports::ReportRequest r;
        r.start = first;
        r.end = last;
        r.cost = m;
        Outcome o;
        return int(stockreports::salesProfitReport(db, r, o).size());
    });
    line("sales profit, last month", [&](costing::CostMethod m) {
        stockreports::ReportRequest r;
        // Covers day 1 of the latest bill's month up to that bill's day, so a latest bill on the
        // 17th gives 17 days.
        r.start = QDate(last.year(), last.month(), 1);
        r.end = last;
        r.cost = m;
        Outcome o;
        return int(stockreports::salesProfitReport(db, r, o).size());
    });
    line("stock list on the last day", [&](costing::CostMethod m) {
        Outcome o;
        // Takes the stock on the last bill date with the empty filter arguments, in serial order,
        // at the given cost method.
        return int(products::stockList(db, last, {}, products::ListOrder::Serial, o, {}, m).size());
    });
    line("goods bills with profit, last month", [&](costing::CostMethod m) {
        goodsreports::BillCriteria c;
        c.useDates = true;
        c.from = QDate(last.year(), last.month(), 1);
        c.to = last;
        Outcome o;
        // The `true` argument asks for the cost and profit columns, which are what the cost method
        // changes.
        return int(
            goodsreports::billReport(db, session, c, goodsreports::BillOrder::Time, true, o, {}, m).size());
    });
    // Exits with 0 whatever the row counts, so a report that returns no rows still passes.
    return 0;
}
