/*
 * Makes a widget act as a button for the keyboard and screen readers. Marked widgets are wrapped
 * by an accessibility factory installed on first use. Both the key filter and the accessible press
 * action call the widget's `press` slot by name, so its class must make `press` invokable.
 */
#include "ui/shared/pressable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QWidget>

namespace th {

namespace {

// The dynamic property by which the factory knows which widgets to wrap.
const char *const kPressable = "thPressable";

class AccessiblePressable : public QAccessibleWidget {
public:
    explicit AccessiblePressable(QWidget *w) : QAccessibleWidget(w, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "press");
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *pressableFactory(const QString &, QObject *object)
{
    // Unmarked objects get nullptr, leaving them to Qt's other factories.
    if (object && object->isWidgetType() && object->property(kPressable).toBool())
        return new AccessiblePressable(static_cast<QWidget *>(object));
    return nullptr;
}

// Space or Enter on a pressable widget presses it.
class PressKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isPressKey(static_cast<QKeyEvent *>(event))) {
            QMetaObject::invokeMethod(watched, "press");
            // Returning true consumes the key, so the widget's own key handling never sees it.
            return true;
        }
        return false;
    }
};

} // namespace

void makePressable(QWidget *widget, const QString &name)
{
    // A function-local static runs the lambda once, so the factory is installed a single time
    // however many widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(pressableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kPressable, true);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setAccessibleName(name);
    // The filter is a child of the widget, so it is deleted with it.
    widget->installEventFilter(new PressKeys(widget));
}

bool isPressKey(const QKeyEvent *event)
{
    const int key = event->key();
    // The keypad modifier is masked out so keypad Enter counts, while any other modifier, e.g.
    // Ctrl+Space, does not.
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace th
