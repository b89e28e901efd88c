// What the change journal costs: a 10-line sale saved (ten lines, then the
// save; each its own transaction as the bill window does it) with the journal
// written and without it, on a set whose journal already holds a busy shop's
// year; then that year (300,000 entries) listed for the "操作日志" window, the
// grid's model filled on the interface thread, and the chain checked.
//   bench_history [entries (300000)] [repetitions (15)]
#include "benchtiming.h"
#include "core/goods/goodsbillservice.h"
#include "core/history/historyquery.h"
#include "core/history/journal.h"
#include "report/catalogue/historyreports.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/rowsetmodel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace th;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric first argument gives atoi's 0, so the journal fill below is skipped and only
    // the sale and window timings mean anything.
    const int entries = argc > 1 ? std::atoi(argv[1]) : 300000;
    // The floor of 3 leaves each sorted sample vector with at least three values, so the median
    // index size/2 is 1 or more and never a lone run.
    const int reps = std::max(3, argc > 2 ? std::atoi(argv[2]) : 15);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.ddb"));
    if (!QFile::copy(QStringLiteral(TH_STAGE_DIR "/TallyShare.dll"), path))
        return 1;
    // The copy is made owner read/write so the benchmark can write to its private copy of the
    // staged template.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Database db;
    if (!db.open(path)) {
        std::fprintf(stderr, "cannot open the set\n");
        return 1;
    }
    Query q(db);
    // The customer and the ten products P0 to P9 are the partner and goods that each line of
    // saveSale names.
    q.insert(QStringLiteral("Customer"), {{"CustomerType", 1}, {"CustomerName", QStringLiteral("佳和超市")}});
    for (int i = 0; i < 10; ++i)
        q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("P%1").arg(i)},
                                             {"ProductName", QStringLiteral("不锈钢螺丝%1号").arg(i)},
                                             {"ProductType", QStringLiteral("M4")},
                                             {"ProductPriceOut", 3.5}});
    history::setUser(QStringLiteral("张伟"));
    history::setOrigin(QStringLiteral("销售出货单"));

    // A year of a busy shop in the journal: entries like the services write.
    const double fillStart = bench::wallMs();
    {
        // The whole fill runs in one transaction with a single commit, so filling the journal is
        // not paid per entry; the fill time is only printed and is not part of the with/without
        // comparison.
        Transaction t(db);
        for (int i = 0; i < entries; ++i) {
            // Worked entry i = 12: after holds StoreNumber -6 and StoreSum 21, the action is an
            // edit (12 % 5 = 2), the bill index is 3 and the text is "CH250101 P2"; every tenth
            // entry starts a new bill and every thousandth a new CH number.
            const QJsonObject before{{"StoreNumber", -3.0}, {"StoreSum", 10.5}};
            const QJsonObject after{{"StoreNumber", -double(i % 7 + 1)},
                                    {"StoreSum", 3.5 * (i % 7 + 1)},
                                    {"StoreRemark", QStringLiteral("第%1行").arg(i)}};
            const QString action = i % 5 == 0 ? history::kActionAdd : history::kActionEdit;
            if (!history::record(db, {action, history::kKindBillLine, i / 10 + 2,
                                      QStringLiteral("CH%1 P%2").arg(250101 + i / 1000).arg(i % 10), before,
                                      after})) {
                std::fprintf(stderr, "journal fill failed\n");
                return 1;
            }
        }
        t.commit();
    }
    std::printf("journal filled with %d entries in %.0f ms\n", entries, bench::wallMs() - fillStart);

    // It counts the saves so each sale gets a fresh serial, zero-padded to four digits: the first
    // is CH2506010001.
    int serial = 0;
    auto saveSale = [&]() {
        goods::GoodsBillService s(db);
        goods::BillHeader h;
        h.kind = goods::kKindSale;
        h.date = QDate(2025, 6, 1);
        h.partner = QStringLiteral("佳和超市");
        h.serial = QStringLiteral("CH250601%1").arg(++serial, 4, 10, QLatin1Char('0'));
        h.salesman = QStringLiteral("张伟");
        qint64 bill = 1;
        for (int i = 0; i < 10; ++i) {
            goods::LineInput l;
            l.serial = QStringLiteral("P%1").arg(i);
            l.name = QStringLiteral("不锈钢螺丝%1号").arg(i);
            l.quantity = QString::number(i + 1);
            l.price = QStringLiteral("3.5");
            // Line i = 3 has quantity "4" and price "3.5", and its amount comes from lineAmount on
            // those two strings.
            l.amount = goods::GoodsBillService::lineAmount(l.quantity, l.price);
            // The lambda returns void, so a failed line or save ends the process with std::exit
            // instead of returning a code from main.
            if (const Outcome o = s.addLine(bill, h, l); !o) {
                std::fprintf(stderr, "line failed: %s\n", qPrintable(o.message));
                std::exit(1);
            }
        }
        if (const Outcome o = s.saveNew(bill, h); !o) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(o.message));
            std::exit(1);
        }
    };
    // Alternate the two, so that both see the same file and cache.
    QVector<double> with, without, withCpu, withoutCpu;
    // One unmeasured sale warms the file and caches before any timing.
    saveSale();
    for (int r = 0; r < reps; ++r) {
        // Each repetition times one sale with the journal and one without, back to back, so slow
        // periods of the machine hit both series alike.
        for (bool on : {true, false}) {
            history::setRecording(on);
            const double start = bench::wallMs(), cpu = bench::cpuMs();
            saveSale();
            (on ? with : without) << bench::wallMs() - start;
            (on ? withCpu : withoutCpu) << bench::cpuMs() - cpu;
        }
    }
    // Recording is turned back on because the alternation loop finishes on off.
    history::setRecording(true);
    std::sort(with.begin(), with.end());
    std::sort(without.begin(), without.end());
    std::sort(withCpu.begin(), withCpu.end());
    std::sort(withoutCpu.begin(), withoutCpu.end());
    // The median is the middle of the sorted values: with 15 repetitions it is index 7.
    const double w = with[with.size() / 2], wo = without[without.size() / 2];
    const double wc = withCpu[withCpu.size() / 2], woc = withoutCpu[withoutCpu.size() / 2];
    // Eleven transactions are the ten addLine calls plus saveNew. The added share is (w - wo) /
    // wo: with 11 ms and 10 ms it prints 10.0 %.
    std::printf("10-line sale saved (11 transactions, full sync): with journal %.2f ms, without %.2f ms, "
                "journal adds %.1f %% (goal <= 10 %%)\n",
                w, wo, (w - wo) * 100.0 / wo);
    std::printf("  the same in CPU time: with journal %.2f ms, without %.2f ms, journal adds %.1f %%\n", wc,
                woc, (wc - woc) * 100.0 / woc);

    // The window: the list on the worker, the model filled on the interface thread.
    Session session;
    session.signIn(kUserAdmin, Rights{true, true, true, true, true}.toRange());
    history::Filter f;
    f.from = QDate::currentDate().addYears(-1);
    f.to = QDate::currentDate();
    Outcome o;
    RowSet rows;
    // Three timed runs; rows and o keep the result of the last one, and o is checked only after
    // all three.
    const double listMs = bench::medianMs([&] { rows = history::list(db, session, f, o); }, 3, bench::wallMs);
    if (!o) {
        std::fprintf(stderr, "list failed: %s\n", qPrintable(o.detail));
        return 1;
    }
    RowSetModel model(gridColumns(catalogue::historyColumns()));
    // setRows is timed three times on the same rows, so the model is refilled on each run rather
    // than filled once.
    const double modelMs = bench::medianMs([&] { model.setRows(rows); }, 3, bench::wallMs);
    std::printf("操作日志 of %d entries: listed on the worker in %.0f ms; grid model filled on the interface "
                "thread in %.1f ms (goal < 300 ms)\n",
                int(rows.size()), listMs, modelMs);
    history::Verdict v;
    // The chain check runs only once, because a single pass over the whole journal is already
    // long.
    const double verifyMs = bench::medianMs([&] { v = history::verify(db, o); }, 1, bench::wallMs);
    std::printf("chain of %lld entries checked in %.0f ms: %s\n", v.entries, verifyMs, qPrintable(v.message));
    return 0;
}
