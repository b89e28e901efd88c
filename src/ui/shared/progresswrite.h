#pragma once
// A write on the open connection shown with a progress window: the window stays
// responsive, and "取消" makes the progress callback answer false so the write
// rolls itself back.
#include "core/common/outcome.h"
#include "core/common/progress.h"

#include <functional>

class QString;
class QWidget;

namespace th {

Outcome withProgress(QWidget *parent, const QString &label,
                     const std::function<Outcome(const ProgressFn &)> &work);

} // namespace th
