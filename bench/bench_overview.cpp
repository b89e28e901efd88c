// Times the overview page's two parts on the big book at both cost methods,
// next to the floors of their statements: the partner part against reading the
// money, bills and partners it sums, the goods part against reading every bill
// and every line once (the pass's own reads, drained without arithmetic).
//   bench_overview <big.ddb> [repetitions]
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/db/query.h"
#include "core/money/moneyreport.h"
#include "core/overview/overview.h"
#include "core/statements/ageing.h"

#include <QCoreApplication>
#include <cstdio>

using namespace th;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_overview <big.ddb> [repetitions]\n");
        return 2;
    }
    const int reps = argc >= 3 ? qMax(1, atoi(argv[2])) : 3;
    Database db(QStringLiteral("bench"));
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Query info(db);
    const QDate last = fromSqlDate(info.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
    Session session;
    session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));

    auto floor = [&](const QString &sql) {
        return bench::medianMs([&] { bench::drain(db, sql, {}); }, reps, bench::wallMs);
    };
    const double lineFloor =
        floor(QStringLiteral(
            "SELECT BillIndex, BillKind, BillCreateTime, BillUser FROM Bill WHERE BillIndex > 1")) +
        floor(QStringLiteral("SELECT StoreIndex, StoreBill, StoreSerial, StoreNumber, StoreSum FROM Store"));
    const double partnerFloor =
        floor(QStringLiteral(
            "SELECT BillUser, BillKind, BillCreateTime, BillSum FROM Bill WHERE BillIndex > 1")) +
        floor(QStringLiteral("SELECT MoneyUser, MoneyNature, MoneyCreateTime, MoneySum FROM MoneyTable"));

    std::printf("%-36s %12s %12s %7s\n", "part", "program", "floor", "ratio");
    Outcome o;
    const double partners =
        bench::medianMs([&] { overview::partnerFigures(db, session, last, o); }, reps, bench::wallMs);
    std::printf("%-36s %10.0fms %10.0fms %6.2fx\n", "partners (money, debts, customers)", partners,
                partnerFloor, partners / partnerFloor);
    for (const auto method : {costing::CostMethod::Reference, costing::CostMethod::Average}) {
        const double goods =
            bench::medianMs([&] { overview::goodsFigures(db, last, method, o); }, reps, bench::wallMs);
        std::printf("%-36s %10.0fms %10.0fms %6.2fx\n",
                    method == costing::CostMethod::Average ? "goods, moving average"
                                                           : "goods, reference price",
                    goods, lineFloor, goods / lineFloor);
        std::printf("%-36s %10.0fms %10.0fms %6.2fx\n", "whole page", partners + goods,
                    partnerFloor + lineFloor, (partners + goods) / (partnerFloor + lineFloor));
    }
    // Processor time of the page's own work, which the other loads of a shared
    // machine move far less than the wall time above.
    for (const auto method : {costing::CostMethod::Reference, costing::CostMethod::Average}) {
        const double cpu = bench::medianMs(
            [&] {
                overview::partnerFigures(db, session, last, o);
                overview::goodsFigures(db, last, method, o);
            },
            reps, bench::cpuMs);
        std::printf("%-36s %10.0fms (processor time)\n",
                    method == costing::CostMethod::Average ? "whole page, moving average"
                                                           : "whole page, reference",
                    cpu);
    }
    // Where the processor time goes, stage by stage.
    auto stage = [&](const char *name, const std::function<void()> &work) {
        std::printf("%-36s %10.0fms (processor time)\n", name, bench::medianMs(work, reps, bench::cpuMs));
    };
    stage("  money received, today and month", [&] {
        for (const QDate &from : {last, overview::monthStart(last)}) {
            money::MoneyReportRequest r;
            r.criteria.from = from;
            r.criteria.to = last;
            r.criteria.kind = money::MoneyCriteria::Receipts;
            r.module = modules::kMoney;
            money::moneyReport(db, r, o);
        }
    });
    stage("  ageing, both sides", [&] {
        for (int side : {1, 0}) {
            statements::AgeingRequest r;
            r.asOf = last;
            r.partnerType = side;
            statements::ageingReport(db, session.customerFilter, r, o);
        }
    });
    for (const auto method : {costing::CostMethod::Reference, costing::CostMethod::Average})
        stage(method == costing::CostMethod::Average ? "  goods pass, moving average"
                                                     : "  goods pass, reference",
              [&] {
                  costing::AverageCost costs;
                  costs.run(db, overview::goodsPass(last, method), o);
              });
    return 0;
}
