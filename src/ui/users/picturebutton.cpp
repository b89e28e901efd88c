#include "ui/users/picturebutton.h"

#include <QMouseEvent>
#include <QPixmap>

namespace th {

PictureButton::PictureButton(const QString &normalFile, const QString &highlightFile, QWidget *parent)
    : QLabel(parent), m_normalFile(normalFile), m_highlightFile(highlightFile)
{
    setCursor(Qt::PointingHandCursor);
    setScaledContents(true);
    loadPicture();
}

void PictureButton::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    loadPicture();
}

void PictureButton::loadPicture()
{
    setPixmap(QPixmap(currentFile()));
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit hovered(this);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace th
