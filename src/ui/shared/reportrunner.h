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

class QWidget;

namespace th {

using ReportFn = std::function<RowSet(Database &db, const ProgressFn &progress, Outcome &outcome)>;

// The finished rows; std::nullopt when the work failed (outcome holds the message
// to show) or was cancelled (outcome holds kMsgCancelled, see wasCancelled()).
// Cancelling stops the running statement itself; the work only reads, so a
// cancelled report leaves nothing behind.
std::optional<RowSet> runReport(Database &db, QWidget *parent, const ReportFn &work, Outcome &outcome,
                                const QString &caption = QStringLiteral("正在统计，请稍候..."));

inline bool wasCancelled(const Outcome &o)
{
    return !o.ok && o.message == kMsgCancelled;
}

} // namespace th
