/*
 * Makes the large tool buttons that show the icon over the caption. The object name, caption and
 * icon file are used as given, and the icon is drawn square at iconSize pixels. Each button gets a
 * hand cursor and a blue bordered style that turns yellow on hover.
 */
#include "ui/shared/bigbutton.h"

#include <QIcon>
#include <QToolButton>

namespace th {

QToolButton *bigButton(QWidget *parent, const QString &name, const QString &text, const QString &icon,
                       int iconSize, const QSize &minimumSize)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // An icon file that does not load gives a null icon, so the button shows only its caption.
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(minimumSize);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QToolButton { font-weight: bold; color: #13396b; border: 1px solid #9db7d8;"
                       " border-radius: 6px; background: #f4f8fd; }"
                       "QToolButton:hover { background: #ffe680; }"));
    return b;
}

} // namespace th
