#pragma once
// A large tool button with its icon over its caption, as on the maintenance and settings pages.
#include <QSize>
#include <QString>

class QToolButton;
class QWidget;

namespace th {

QToolButton *bigButton(QWidget *parent, const QString &name, const QString &text, const QString &icon,
                       int iconSize, const QSize &minimumSize);

} // namespace th
