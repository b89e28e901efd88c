/*
 * Shows one of two picture files on a QLabel and turns mouse and focus events into hovered and
 * clicked signals. setHighlighted swaps the file, and loadPicture reloads it and reshapes the
 * widget on each swap and resize. The mask is set only when the picture's own size equals the
 * label's.
 */
#include "ui/users/picturebutton.h"

#include "ui/shared/pressable.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

namespace th {

PictureButton::PictureButton(const QString &normalFile, const QString &highlightFile, const QString &name,
                             QWidget *parent)
    : QLabel(parent), m_normalFile(normalFile), m_highlightFile(highlightFile)
{
    setCursor(Qt::PointingHandCursor);
    makePressable(this, name);
    setToolTip(name);
    setScaledContents(true);
    loadPicture();
}

void PictureButton::setHighlighted(bool on)
{
    // An unchanged state returns early, so repeated hovers never reload the file.
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    loadPicture();
}

void PictureButton::loadPicture()
{
    const QPixmap pm(currentFile());
    setPixmap(pm);
    // Pictures whose four corners share one colour are shaped: that colour is
    // the background, and the board shows through it.
    const QImage img = pm.toImage();
    // A missing file, or a picture whose size differs from the label, clears the mask, because a
    // mask made from its pixels would not line up with the scaled display.
    if (img.isNull() || img.size() != size()) {
        clearMask();
        return;
    }
    const QRgb corner = img.pixel(0, 0);
    if (img.pixel(img.width() - 1, 0) == corner && img.pixel(0, img.height() - 1) == corner &&
        img.pixel(img.width() - 1, img.height() - 1) == corner)
        setMask(pm.createMaskFromColor(QColor(corner), Qt::MaskInColor));
    else
        clearMask();
}

void PictureButton::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    loadPicture();
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit hovered(this);
}

void PictureButton::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    emit hovered(this);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left release inside the button counts, so dragging off before releasing cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace th
