#pragma once
// Runs a long core report off the interface thread: the work gets a read-only
// connection of its own on the open books, TFormProgress shows its progress with
// "取消", and the main window keeps repainting until the rows are ready.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace th {

using ReportFn = std::function<RowSet(Database &db, const ProgressFn &progress, Outcome &outcome)>;
using WorkFn = std::function<void(Database &db, const ProgressFn &progress, Outcome &outcome)>;

inline const QString kCaptionCounting = QStringLiteral("正在统计，请稍候...");

// True when `work` finished with a successful outcome; false when it failed
// (outcome holds the message to show) or was cancelled (outcome holds
// kMsgCancelled, see wasCancelled()). Cancelling stops the running statement
// itself; the work only reads, so a cancelled report leaves nothing behind.
bool runWork(Database &db, QWidget *parent, const WorkFn &work, Outcome &outcome,
             const QString &caption = kCaptionCounting);

// The same for work that returns its result (rows, a report job): the result,
// or std::nullopt when it failed or was cancelled.
template <typename Work>
auto runOnWorker(Database &db, QWidget *parent, Work &&work, Outcome &outcome,
                 const QString &caption = kCaptionCounting)
    -> std::optional<std::invoke_result_t<Work, Database &, const ProgressFn &, Outcome &>>
{
    std::optional<std::invoke_result_t<Work, Database &, const ProgressFn &, Outcome &>> result;
    const bool done =
        runWork(db, parent,
                WorkFn([&](Database &d, const ProgressFn &p, Outcome &o) { result.emplace(work(d, p, o)); }),
                outcome, caption);
    if (!done)
        result.reset();
    return result;
}

// The finished rows of a report.
std::optional<RowSet> runReport(Database &db, QWidget *parent, const ReportFn &work, Outcome &outcome,
                                const QString &caption = kCaptionCounting);

inline bool wasCancelled(const Outcome &o)
{
    return !o.ok && o.message == kMsgCancelled;
}

} // namespace th
