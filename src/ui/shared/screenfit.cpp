/*
 * Caps the wanted size at the screen's free area less 16 by 48 pixels, then raises it to the
 * minimum size hint.
 */
#include "ui/shared/screenfit.h"

#include <QScreen>
#include <QWidget>

namespace th {

void resizeWithinScreen(QWidget *window, QSize wanted)
{
    if (const QScreen *screen = window->screen()) {
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        wanted = wanted.boundedTo(room);
    }
    window->resize(wanted.expandedTo(window->minimumSizeHint()));
}

} // namespace th
