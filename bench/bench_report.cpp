// Lays out a 10,000-row list on the stock list template (about 200 pages) and
// writes it as PDF; prints the time per page of each stage.
//   bench_report [rows]
#include "report/reportlayout.h"
#include "report/reportrender.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace th;
using namespace th::report;

int main(int argc, char **argv)
{
    // Offscreen is forced only when no platform is chosen and no display is available, so the
    // benchmark also runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one row is kept, even when the argument is zero, negative or not a number.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    DataSet ds;
    ds.name = QStringLiteral("ProductList");
    // The eleven column names match, in the same order, the eleven values built for each row
    // below.
    ds.rows.columns = {QStringLiteral("ProductIndex"),    QStringLiteral("ProductSerial"),
                       QStringLiteral("ProductClass"),    QStringLiteral("ProductName"),
                       QStringLiteral("ProductType"),     QStringLiteral("ProductUnit"),
                       QStringLiteral("ProductOriginal"), QStringLiteral("ProductPriceIn"),
                       QStringLiteral("ProductPriceOut"), QStringLiteral("ProductCount"),
                       QStringLiteral("ProductSum")};
    ds.rows.rows.reserve(rows);
    // Row i = 51 gets index 53, serial "P000051", name "不锈钢合页 51 号", type "4 寸", price in 13.5,
    // out 69.0, count 51 and sum 688.5.
    for (int i = 0; i < rows; ++i)
        ds.rows.rows << QVariantList{qint64(i + 2),
                                     QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                                     QStringLiteral("五金"),
                                     QStringLiteral("不锈钢合页 %1 号").arg(i % 97),
                                     QStringLiteral("%1 寸").arg(i % 12 + 1),
                                     QStringLiteral("个"),
                                     0.0,
                                     12.5 + i % 50,
                                     18.0 + i % 50,
                                     double(i % 300),
                                     (12.5 + i % 50) * (i % 300)};

    Job job;
    job.templatePath = QStringLiteral(TH_STAGE_DIR "/Frf/ProductList.frf");
    job.dataSets << ds;

    // One wall-clock timer is read after layout and restarted before the PDF, so the two stages
    // are measured separately.
    QElapsedTimer t;
    t.start();
    Document doc;
    const Outcome o = prepareJob(job, doc);
    const qint64 layoutMs = t.elapsed();
    if (!o) {
        std::fprintf(stderr, "%s\n", qPrintable(o.message));
        return 1;
    }
    // The PDF goes to a temporary folder that is removed at exit; its size is read before then.
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("bench.pdf"));
    t.restart();
    const Outcome w = writePdf(doc, pdf);
    const qint64 pdfMs = t.elapsed();
    if (!w) {
        std::fprintf(stderr, "%s\n", qPrintable(w.message));
        return 1;
    }
    const int pages = int(doc.pages.size());
    // The size is shown in whole kilobytes, because the integer division by 1024 drops the
    // remainder.
    std::printf("rows: %d, pages: %d, PDF size: %lld KB\n", rows, pages, QFileInfo(pdf).size() / 1024);
    std::printf("layout: %lld ms (%.3f ms/page)\n", layoutMs, double(layoutMs) / pages);
    std::printf("PDF:    %lld ms (%.3f ms/page)\n", pdfMs, double(pdfMs) / pages);
    std::printf("total:  %.3f ms/page\n", double(layoutMs + pdfMs) / pages);
    return 0;
}
