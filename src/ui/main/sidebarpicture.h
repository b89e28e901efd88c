#pragma once
// The thin picture beside the left panel that folds and opens it: a button for
// the mouse, the keyboard and screen readers alike.
#include "ui/shared/pressable.h"

#include <QLabel>
#include <QMouseEvent>

namespace th {

class SideBarPicture : public QLabel {
    Q_OBJECT
public:
    explicit SideBarPicture(QWidget *parent) : QLabel(parent)
    {
        makePressable(this, QStringLiteral("折叠或展开左侧栏"));
    }

public slots:
    void press() { emit pressed(); }

signals:
    void pressed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit pressed();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace th
