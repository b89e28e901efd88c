#pragma once
// Windows open at their chosen size where the screen has the room, and no
// larger than the screen where it has not, so that no button is out of reach.
#include <QSize>

class QWidget;

namespace th {

// Resizes `window` to `wanted`, bounded by its screen's free area less room for
// the window manager's frame, and never below what the window needs.
void resizeWithinScreen(QWidget *window, QSize wanted);

} // namespace th
