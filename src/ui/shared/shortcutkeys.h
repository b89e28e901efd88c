#pragma once
// The keys of the common actions, the same in every window: F2 new, Ctrl+S save,
// Ctrl+P print, Ctrl+F search, F5 refresh; Esc closes a dialog by itself.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAbstractButton;
class QShortcut;
class QWidget;

namespace th {

// Functions, not constants: a standard key is known only once the application runs.
inline QKeySequence keyNew()
{
    return QKeySequence(Qt::Key_F2);
}
inline QKeySequence keySave()
{
    return QKeySequence(QKeySequence::Save);
}
inline QKeySequence keyPrint()
{
    return QKeySequence(QKeySequence::Print);
}
inline QKeySequence keySearch()
{
    return QKeySequence(QKeySequence::Find);
}

// `key` anywhere in `window` clicks `button` while the button is shown and
// enabled; the button's tooltip names the key.
QShortcut *bindKey(QWidget *window, QAbstractButton *button, const QKeySequence &key);
// `key` anywhere in `window` clicks the first shown and enabled button named
// `buttonName` inside what `scope` gives at that moment (the current page).
QShortcut *bindKeyToNamed(QWidget *window, const QKeySequence &key, const QString &buttonName,
                          std::function<QWidget *()> scope);
// Binds the keys to the window's buttons by their names: "ButtonNew" and
// "ButtonNewLine" F2, "ButtonSave" Ctrl+S, "ButtonPrint" Ctrl+P, "ButtonSearch"
// and "ButtonQuery" Ctrl+F. Call it when the window's buttons are made.
void bindCommonKeys(QWidget *window);
// Adds "（key）" to the button's tooltip.
void nameKey(QAbstractButton *button, const QKeySequence &key);

} // namespace th
