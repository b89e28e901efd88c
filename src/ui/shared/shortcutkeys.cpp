/*
 * Wires keyboard shortcuts to buttons. Each shortcut is a QShortcut owned by the window, and its
 * activation goes through clickIfShown, so a hidden or disabled button ignores the key instead of
 * firing. bindKey and bindCommonKeys fix the button when the key is bound. bindKeyToNamed looks
 * the button up by name on each press, inside whatever widget `scope` returns at that moment. Only
 * bindKey, and so bindCommonKeys, adds the key to a button's tooltip.
 */
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QShortcut>

namespace th {

namespace {
// Returns true only when the click happened, which lets bindKeyToNamed stop at the first usable
// button.
bool clickIfShown(QAbstractButton *button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}
} // namespace

void nameKey(QAbstractButton *button, const QKeySequence &key)
{
    // An empty tooltip falls back to the button text, e.g. "保存" with Ctrl+S becomes "保存（Ctrl+S）";
    // each call appends again, so binding one button twice adds two suffixes.
    const QString tip = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(tip + QStringLiteral("（") + key.toString(QKeySequence::NativeText) +
                       QStringLiteral("）"));
}

QShortcut *bindKey(QWidget *window, QAbstractButton *button, const QKeySequence &key)
{
    auto *shortcut = new QShortcut(key, window);
    // The button is the connection's context, so the connection goes away with the button.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { clickIfShown(button); });
    nameKey(button, key);
    return shortcut;
}

void bindCommonKeys(QWidget *window)
{
    const std::pair<const char *, QKeySequence> names[] = {
        {"ButtonNew", keyNew()},     {"ButtonNewLine", keyNew()},   {"ButtonSave", keySave()},
        {"ButtonPrint", keyPrint()}, {"ButtonSearch", keySearch()}, {"ButtonQuery", keySearch()}};
    // findChild returns only the first button with each name; names the window lacks are skipped.
    for (const auto &[name, key] : names)
        if (auto *b = window->findChild<QAbstractButton *>(QLatin1String(name)))
            bindKey(window, b, key);
}

QShortcut *bindKeyToNamed(QWidget *window, const QKeySequence &key, const QString &buttonName,
                          std::function<QWidget *()> scope)
{
    auto *shortcut = new QShortcut(key, window);
    // `scope` is called on every press; a null result makes the key do nothing.
    QObject::connect(shortcut, &QShortcut::activated, window, [buttonName, scope] {
        QWidget *in = scope();
        if (!in)
            return;
        // findChildren searches the whole subtree, and the loop ends at the first button that
        // actually clicks.
        for (QAbstractButton *b : in->findChildren<QAbstractButton *>(buttonName))
            if (clickIfShown(b))
                return;
    });
    return shortcut;
}

} // namespace th
