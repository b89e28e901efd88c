// Long reports on a worker thread: the rows arrive from a connection of the
// worker's own, a cancel stops the running statement and leaves nothing behind.
#include "core/db/query.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"
#include "support/cardsuifixture.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/tformprogress.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace th;
using th::cardstest::UiBook;

namespace {

// Presses "取消" on the progress window as soon as it shows.
class CancelWhenShown : public QObject {
public:
    CancelWhenShown()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TFormProgress *>(w);
                if (!form || !form->isVisible())
                    continue;
                if (auto *b = form->findChild<QPushButton *>(QStringLiteral("ButtonCancel"));
                    b && b->isVisible() && b->isEnabled()) {
                    b->click();
                    m_pressed = true;
                }
            }
        });
        m_timer.start(20);
    }
    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};

// A statement that runs until it is stopped: counts far beyond any real book.
RowSet endlessCount(Database &db, const ProgressFn &progress, Outcome &outcome)
{
    reportProgress(progress, 5);
    Query q(db);
    RowSet rows = q.fetch(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                         "LIMIT 100000000000) SELECT count(*) FROM c"));
    outcome = q.outcome();
    return rows;
}

// The main connection has no transaction open and can write at once.
bool mainConnectionFree(Database &db)
{
    Query q(db);
    if (q.exec(QStringLiteral("BEGIN")) < 0)
        return false;
    const bool wrote =
        q.exec(QStringLiteral("UPDATE Product SET ProductRemark = 'x' WHERE ProductIndex > 1")) >= 0;
    return q.exec(QStringLiteral("COMMIT")) >= 0 && wrote;
}

} // namespace

class TestReportRunner : public QObject {
    Q_OBJECT

private slots:
    void rowsComeFromAReadOnlyConnectionOfTheWorker()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("P1"), QStringLiteral("钢笔"));
        const Qt::HANDLE mainThread = QThread::currentThreadId();
        Qt::HANDLE workThread = nullptr;
        int written = 0;
        Outcome o;
        const auto rows = runReport(
            b.db(), nullptr,
            [&](Database &db, const ProgressFn &progress, Outcome &outcome) {
                workThread = QThread::currentThreadId();
                reportProgress(progress, 50);
                Query w(db);
                written = w.exec(QStringLiteral("DELETE FROM Product"));
                Query q(db);
                RowSet r =
                    q.fetch(QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex > 1"));
                outcome = q.outcome();
                return r;
            },
            o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QVERIFY(rows.has_value());
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->rows[0][0].toString(), QStringLiteral("P1"));
        QVERIFY(workThread != mainThread);
        // The worker's connection refuses writes.
        QCOMPARE(written, -1);
        QVERIFY(mainConnectionFree(b.db()));
    }

    void failureIsReported()
    {
        UiBook b;
        QVERIFY(b.ok());
        Outcome o;
        const auto rows = runReport(
            b.db(), nullptr,
            [](Database &db, const ProgressFn &, Outcome &outcome) {
                Query q(db);
                RowSet r = q.fetch(QStringLiteral("SELECT NoSuchColumn FROM Product"));
                outcome = q.outcome();
                return r;
            },
            o);
        QVERIFY(!rows);
        QVERIFY(!o.ok);
        QVERIFY(!wasCancelled(o));
        QCOMPARE(o.message, kMsgOpenFailed);
    }

    // A cancel stops the statement in the engine (the count would not end by
    // itself), gives no rows and leaves the books free for writing.
    void cancelStopsTheRunningStatement()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("P1"), QStringLiteral("钢笔"));
        CancelWhenShown cancel;
        Outcome o;
        const auto rows = runReport(b.db(), nullptr, endlessCount, o);
        QVERIFY(cancel.pressed());
        QVERIFY(!rows);
        QVERIFY(wasCancelled(o));
        QVERIFY(mainConnectionFree(b.db()));
        // The progress window is gone.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFormProgress *>(w) || !w->isVisible());
    }

    // Each long report stops at its next progress step when told to, at the
    // first step as at the last, with no rows.
    void reportsStopOnCancel()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.product(QStringLiteral("P1"), QStringLiteral("钢笔"));
        b.product(QStringLiteral("P2"), QStringLiteral("铅笔"), 0, 10);
        b.bill(QStringLiteral("采购进货单"), QDate(2026, 3, 1), QStringLiteral("供"), QStringLiteral("P1"), 5,
               10);
        stockreports::ReportRequest r;
        r.start = QDate(2026, 3, 1);
        r.end = QDate(2026, 3, 31);
        const QDate day(2026, 3, 15);
        const QList<std::pair<const char *, ReportFn>> reports{
            {"进出汇总", [&](Database &db, const ProgressFn &p,
                             Outcome &o) { return stockreports::inOutReport(db, r, o, p); }},
            {"销售利润", [&](Database &db, const ProgressFn &p,
                             Outcome &o) { return stockreports::salesProfitReport(db, r, o, p); }},
            {"stock list",
             [&](Database &db, const ProgressFn &p, Outcome &o) {
                 return products::stockList(db, day, {}, products::ListOrder::Serial, o, p);
             }},
            {"warning", [&](Database &db, const ProgressFn &p, Outcome &o) {
                 return products::stockWarning(db, day, o, p);
             }}};
        for (const auto &[name, report] : reports) {
            Outcome whole;
            QVERIFY2(!report(b.db(), {}, whole).isEmpty(), name);
            for (int stopAt : {10, 100}) {
                Outcome o;
                const RowSet rows = report(
                    b.db(), [stopAt](int p) { return p < stopAt; }, o);
                QVERIFY2(rows.isEmpty(), name);
                QCOMPARE(o.message, kMsgCancelled);
            }
        }
    }
};

QTEST_MAIN(TestReportRunner)
#include "tst_reportrunner.moc"
