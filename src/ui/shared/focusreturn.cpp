#include "ui/shared/focusreturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace th {

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Hide || event->spontaneous())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
        return false;
    // Looked at once the closing is over: a chain of windows closes within one
    // turn of the event loop, and a window shown next takes the focus itself.
    QPointer<QWidget> under = dialog->parentWidget()->window();
    QPointer<QDialog> gone = dialog;
    QMetaObject::invokeMethod(
        this,
        [under, gone] {
            if (!under || (gone && gone->isVisible()))
                return;
            const QWidget *active = QApplication::activeWindow();
            if (active && active->isVisible())
                return;
            QWidget *target = QApplication::activeModalWidget();
            if (!target)
                target = under;
            if (target->isVisible())
                target->activateWindow();
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace th
