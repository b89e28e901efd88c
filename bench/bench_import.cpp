// Times the import of a shop's product list from .xlsx: the workbook read, every
// row checked against the set, and all rows written in one transaction, next to
// the floor of a plain prepared insert loop of the same rows in one transaction.
//   bench_import [products (50000)] [repetitions (3)] [copy of the workbook.xlsx]
#include "benchtiming.h"
#include "core/dataimport/importer.h"
#include "core/db/query.h"
#include "report/sheetwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace th;
using namespace th::dataimport;

namespace {

// A fresh copy of the blank template, opened.
bool freshSet(const QTemporaryDir &dir, int run, Database &db)
{
    const QString path = dir.filePath(QStringLiteral("set%1.ddb").arg(run));
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(TH_STAGE_DIR "/TallyShare.dll"), path))
        return false;
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return db.open(path).ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int reps = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
    QTemporaryDir dir;

    // The product list as a shop keeps it: numbers, Chinese names, classes,
    // specifications, units, prices with cents, stock and a warning level.
    const TemplateSheet sheet = templateSheet(Kind::Products);
    QVector<QVariantList> rows;
    rows.reserve(products);
    static const QStringList classes{"五金", "工具", "电料", "水暖", "油漆"};
    for (int i = 0; i < products; ++i)
        rows << QVariantList{QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                             QStringLiteral("不锈钢六角螺丝%1号").arg(i),
                             classes[i % classes.size()],
                             QStringLiteral("M%1×%2").arg(3 + i % 10).arg(10 + i % 50),
                             QStringLiteral("盒"),
                             double(100 + i % 900) / 100.0,
                             double(150 + i % 900) / 100.0,
                             double(i % 500),
                             double(i % 20),
                             i % 7 == 0 ? QStringLiteral("常用") : QString()};
    const QString xlsx = dir.filePath(QStringLiteral("products.xlsx"));
    if (!report::writeSheetXlsx(xlsx, QStringLiteral("货品"), sheet.titles, rows)) {
        std::fprintf(stderr, "could not write the workbook\n");
        return 1;
    }
    std::printf("workbook: %d products, %lld bytes\n", products, QFile(xlsx).size());
    if (argc > 3)
        QFile::copy(xlsx, QString::fromLocal8Bit(argv[3]));

    // CPU time of the process per step (the machine is shared: its wall time
    // counts the waits for a core), and the wall time of the whole import.
    QVector<double> readMs, checkMs, writeMs, totalMs, floorMs, wallTotalMs, wallFloorMs;
    for (int run = 0; run <= reps; ++run) {
        Database db(QStringLiteral("bench-import-%1").arg(run));
        if (!freshSet(dir, run, db))
            return 1;
        Session session;
        session.signIn(kUserAdmin, Rights{true, true, true, true, true}.toRange());
        const double w0 = bench::wallMs();
        const double t0 = bench::cpuMs();
        SheetTable table;
        if (Outcome o = readSheetFile(xlsx, {}, table); !o) {
            std::fprintf(stderr, "read: %s\n", qPrintable(o.message));
            return 1;
        }
        const double t1 = bench::cpuMs();
        ImportPlan p;
        if (Outcome o = plan(db, Kind::Products, table, guessMapping(Kind::Products, table), {}, p); !o) {
            std::fprintf(stderr, "plan: %s\n", qPrintable(o.message));
            return 1;
        }
        const double t2 = bench::cpuMs();
        if (Outcome o = apply(db, session, p, false); !o) {
            std::fprintf(stderr, "write: %s (%s)\n", qPrintable(o.message), qPrintable(o.detail));
            return 1;
        }
        const double t3 = bench::cpuMs();
        const double w3 = bench::wallMs();
        if (p.count(RowResult::New) != products) {
            std::fprintf(stderr, "only %d new rows: %s\n", p.count(RowResult::New), qPrintable(p.summary()));
            return 1;
        }
        db.close();

        // The floor: the same values bound into one prepared insert, one transaction.
        Database floorDb(QStringLiteral("bench-floor-%1").arg(run));
        if (!freshSet(dir, 100 + run, floorDb))
            return 1;
        const double fw0 = bench::wallMs();
        const double f0 = bench::cpuMs();
        {
            Transaction t(floorDb);
            QSqlQuery q(floorDb.handle());
            q.prepare(QStringLiteral(
                "INSERT INTO Product (ProductSerial, ProductName, ProductClass, ProductType, "
                "ProductUnit, ProductPriceIn, ProductPriceOut, ProductOriginal, "
                "ProductWarnNum, ProductRemark, ProductPicture) VALUES (?,?,?,?,?,?,?,?,?,?,'')"));
            for (const QVariantList &r : rows) {
                for (int c = 0; c < 10; ++c)
                    q.bindValue(c, r[c]);
                if (!q.exec()) {
                    std::fprintf(stderr, "floor failed\n");
                    return 1;
                }
            }
            t.commit();
        }
        const double f1 = bench::cpuMs();
        const double fw1 = bench::wallMs();
        floorDb.close();
        if (run == 0)
            continue; // warm-up
        readMs << t1 - t0;
        checkMs << t2 - t1;
        writeMs << t3 - t2;
        totalMs << t3 - t0;
        floorMs << f1 - f0;
        wallTotalMs << w3 - w0;
        wallFloorMs << fw1 - fw0;
    }
    const auto median = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "import (median of %d, CPU ms): read %.0f, check %.0f, write %.0f, total %.0f (goal <= 3000); "
        "wall %.0f\n",
        reps, median(readMs), median(checkMs), median(writeMs), median(totalMs), median(wallTotalMs));
    std::printf("floor: plain prepared insert loop in one transaction, CPU %.0f ms, wall %.0f ms; "
                "write / floor %.2f\n",
                median(floorMs), median(wallFloorMs), median(writeMs) / median(floorMs));
    return median(totalMs) <= 3000 ? 0 : 1;
}
