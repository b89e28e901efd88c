#pragma once
// Progress and cancel for long core work (reports, copies): the worker calls the
// callback with 0..100 as it moves on; a false answer means the user asked to stop.
#include <QString>
#include <functional>

namespace th {

using ProgressFn = std::function<bool(int percent)>;

// True when the work may go on (no callback, or the callback said so).
inline bool reportProgress(const ProgressFn &progress, int percent)
{
    return !progress || progress(percent);
}

inline const QString kMsgCancelled = QStringLiteral("操作已取消");

} // namespace th
