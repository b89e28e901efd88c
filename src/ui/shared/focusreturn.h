#pragma once
// FocusReturn: when a dialog closes and leaves no window active, the window
// under it takes the focus back (the open modal window, else the dialog's
// parent window). A window manager gives the focus back by itself after one
// window closes, but not always after a chain that closes together (the kind
// chooser right behind the bill window it opened, a partner window behind its
// saved bill): the keyboard then reaches nothing until the user clicks.
// Installed once on the application by the main window.
#include <QObject>

namespace th {

class FocusReturn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace th
