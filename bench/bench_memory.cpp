// The memory of the largest reports on the big book, for a peak-resident figure
// from outside the process:
//   /usr/bin/time -v bench_memory <big.ddb> report   "单据进出货明细" of every sale laid out
//                                                   on its template, pages 1 and last shown
//   /usr/bin/time -v bench_memory <big.ddb> page     the goods report page's list of every
//                                                   bill of ten years, as its grid holds it
// Each run prints its CPU time (reading the rows, laying out) beside the figure.
// Make the book first: cmake --build <build dir> --target bigbook
#include "benchtiming.h"
#include "core/goodsreports/goodsreports.h"
#include "report/reportlayout.h"
#include "ui/goodsreports/billgridmodel.h"

#include <QApplication>
#include <cstdio>

using namespace th;
using namespace th::goodsreports;

namespace {

int detailReport(Database &db, const Session &session)
{
    const double start = bench::cpuMs();
    Outcome o;
    const RowSet rows = billDetail(db, session, BillCriteria{}, 0, false, o);
    const double read = bench::cpuMs();
    if (!o) {
        std::fprintf(stderr, "%s\n", qPrintable(o.message));
        return 1;
    }
    report::Job job;
    job.templatePath = QStringLiteral(TH_STAGE_DIR "/Frf/BillReport3.frf");
    job.title = QStringLiteral("单据进出货明细");
    job.dataSets << report::DataSet{QStringLiteral("BillReport3"), rows};
    report::Document doc;
    if (const Outcome laid = report::prepareJob(job, doc); !laid) {
        std::fprintf(stderr, "%s\n", qPrintable(laid.message));
        return 1;
    }
    const double laidOut = bench::cpuMs();
    // What the preview shows first, then a jump to the end.
    const report::Page first = doc.pages.first();
    const report::Page last = doc.pages.last();
    const double shown = bench::cpuMs();
    std::printf("单据进出货明细, every sale: %d lines, %d pages; page 1: %d items, last page: %d items\n",
                int(rows.size()), int(doc.pages.size()), int(first.items.size()), int(last.items.size()));
    std::printf("cpu: rows %.0f ms, layout %.0f ms, two pages shown %.1f ms\n", read - start, laidOut - read,
                shown - laidOut);
    return 0;
}

int page(Database &db, const Session &session)
{
    const double start = bench::cpuMs();
    Outcome o;
    const RowSet rows = billReport(db, session, BillCriteria{}, BillOrder::Time, false, o);
    if (!o) {
        std::fprintf(stderr, "%s\n", qPrintable(o.message));
        return 1;
    }
    QVector<BillGridModel::Column> columns;
    for (const QString &field : rows.columns)
        columns << BillGridModel::Column{field, columnTitle(field)};
    BillGridModel model;
    model.reset(columns, rows);
    std::printf("goods report page, every bill of ten years: %d bills, cpu %.0f ms\n", model.rowCount(),
                bench::cpuMs() - start);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray what = argc >= 3 ? QByteArray(argv[2]) : QByteArray();
    if (what != "report" && what != "page") {
        std::fprintf(stderr, "usage: bench_memory <big.ddb> report|page\n");
        return 2;
    }
    Database db(QStringLiteral("bench"));
    if (!db.open(QString::fromLocal8Bit(argv[1])).ok)
        return 1;
    Session session;
    session.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览，经营报表"));
    session.partnerType = 1;
    return what == "report" ? detailReport(db, session) : page(db, session);
}
