#pragma once
// Pictures, tiles and cards that act as buttons: reached with Tab, pressed with
// Space or Enter, highlighted while they have the focus, and shown to screen
// readers as a button with a name and a press action.
#include <QString>

class QKeyEvent;
class QWidget;

namespace th {

// Takes the focus by Tab and by click, is pressed by Space and Enter, and
// answers screen readers as a button named `name`. The widget's class provides
// a slot `press()` that does what a click does.
void makePressable(QWidget *widget, const QString &name);
// Space, Enter or Return without a modifier.
bool isPressKey(const QKeyEvent *event);

} // namespace th
