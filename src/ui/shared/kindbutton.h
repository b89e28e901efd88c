#pragma once
// A large button with its icon over its caption, by which a "new bill" window offers one kind of bill.
#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

namespace th {

QToolButton *kindButton(QWidget *parent, const QString &name, const QString &text, const QIcon &icon);

} // namespace th
