#include "ui/shared/reportrunner.h"

#include "ui/shared/tformprogress.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace th {

namespace {

// What the worker and the interface thread share while the work runs.
struct WorkState {
    std::atomic<int> percent{0};
    std::atomic<bool> cancel{false};
};

// The progress window appears only for work that lasts longer than this.
constexpr int kShowAfterMs = 200;

QString readerName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tallyhouse-reader-%1").arg(++next);
}

} // namespace

bool runWork(Database &db, QWidget *parent, const WorkFn &work, Outcome &outcome, const QString &caption)
{
    if (!db.isOpen()) {
        outcome = Outcome::fail(kMsgOpenFailed);
        return false;
    }
    const Database::ReaderSource source = db.readerSource();
    WorkState state;
    Outcome result;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        Database reader(readerName());
        result = reader.openReader(source);
        if (!result)
            return;
        reader.setCancelFlag(&state.cancel);
        const ProgressFn progress = [&state](int p) {
            state.percent.store(p);
            return !state.cancel.load();
        };
        work(reader, progress, result);
        reader.setCancelFlag(nullptr);
    }));

    TFormProgress form(parent);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &form, [&] { form.moveTo(state.percent.load()); });
    QObject::connect(&form, &TFormProgress::cancelled, &form, [&] { state.cancel.store(true); });
    bool done = false;
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    thread->start();
    // Short work ends before the window would only flash: for the first moments
    // the windows repaint but clicks and keys wait, as during any quick call.
    QTimer::singleShot(kShowAfterMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        form.startCancellable(caption);
        form.moveTo(state.percent.load());
        tick.start();
        // Ends when the worker does, or early when the program quits; the work is
        // told to stop then and waited for.
        loop.exec();
    }
    if (!done)
        state.cancel.store(true);
    thread->wait();
    tick.stop();
    form.finish();

    if (state.cancel.load()) {
        outcome = Outcome::fail(kMsgCancelled);
        return false;
    }
    outcome = result;
    return outcome.ok;
}

std::optional<RowSet> runReport(Database &db, QWidget *parent, const ReportFn &work, Outcome &outcome,
                                const QString &caption)
{
    return runOnWorker(db, parent, work, outcome, caption);
}

} // namespace th
