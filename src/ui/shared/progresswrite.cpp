/*
 * Runs the work on the interface thread beside a window-modal progress dialog; each callback
 * updates it, pumps events and answers whether cancel was pressed.
 */
#include "ui/shared/progresswrite.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace th {

Outcome withProgress(QWidget *parent, const QString &label,
                     const std::function<Outcome(const ProgressFn &)> &work)
{
    QProgressDialog progress(label, QStringLiteral("取消"), 0, 100, parent);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog stays hidden for quick work, appearing only after 300 ms.
    progress.setMinimumDuration(300);
    const Outcome o = work([&progress](int percent) {
        progress.setValue(percent);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    return o;
}

} // namespace th
