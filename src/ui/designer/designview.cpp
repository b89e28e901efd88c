/*
 * Shows the design scene scaled so that one scene unit is one millimetre on screen at zoom 1, with
 * two Ruler widgets in the viewport margins that read the view's transform each time they paint.
 * Zoom and scroll changes both repaint the rulers. Ctrl + wheel steps the zoom. Drags that carry
 * the field mime type are accepted, and on drop the expression is re-emitted as fieldDropped with
 * the drop point mapped into scene coordinates.
 */
#include "ui/designer/designview.h"

#include "ui/designer/designscene.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace th::designer {

namespace {
// Thickness of each ruler strip; the same value is used as the left and top viewport margins, so
// the rulers sit beside the scrolled area rather than over it.
constexpr int kRuler = 22; // px
}

// Paints millimetre ticks along one edge of the view. It keeps only its orientation and takes
// scale and origin from the view at paint time.
class DesignView::Ruler : public QWidget {
public:
    Ruler(DesignView *view, Qt::Orientation o) : QWidget(view), m_view(view), m_o(o) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(245, 245, 245));
        p.setPen(QColor(120, 120, 120));
        const bool h = m_o == Qt::Horizontal;
        // m11 is the horizontal scale in pixels per millimetre; setZoom scales x and y equally, so
        // the same value serves the vertical ruler.
        const double scale = m_view->transform().m11();
        if (scale <= 0)
            return;
        // Millimetres are counted from the paper's corner.
        const QPointF origin = m_view->mapFromScene(QPointF(0, 0));
        const double offset = (h ? origin.x() : origin.y()) - (h ? 0 : 0);
        const int length = h ? width() : height();
        const int shift = h ? kRuler : kRuler; // the viewport starts after the other ruler
        // Tick spacing grows 1, 5, 10, 20, 40… mm until ticks are at least 4 px apart; e.g. at 1.5
        // px/mm, 1 mm gives 1.5 px and 5 mm gives 7.5 px, so step becomes 5.
        int step = 1;
        while (step * scale < 4)
            step = step == 1 ? 5 : step * 2;
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        // Rounded down to a multiple of step, so the first tick lies at or before the start of the
        // ruler's visible span.
        const double first = std::floor((-offset - shift) / scale / step) * step;
        for (double mm = first; (mm * scale + offset) < length; mm += step) {
            const double px = mm * scale + offset + shift;
            // Ticks that fall in the corner square under the other ruler are skipped.
            if (px < shift)
                continue;
            const int im = int(std::lround(mm));
            // Long tick every 10 mm, medium every 5 mm, short otherwise; mm is a whole multiple of
            // step here, and lround only turns it into an int for the modulo.
            const int tick = im % 10 == 0 ? kRuler / 2 : im % 5 == 0 ? kRuler / 3 : kRuler / 5;
            if (h)
                p.drawLine(QPointF(px, kRuler), QPointF(px, kRuler - tick));
            else
                p.drawLine(QPointF(kRuler, px), QPointF(kRuler - tick, px));
            // Only 10 mm marks get a number. When the step is 10 mm or more, only every other mark
            // is numbered unless marks are at least 25 px apart.
            if (im % 10 == 0 && (step < 10 || im % (step * 2) == 0 || scale * step >= 25)) {
                if (h)
                    p.drawText(QPointF(px + 2, 10), QString::number(im));
                else {
                    // Vertical numbers are drawn rotated a quarter turn, so the painter state is
                    // saved and restored around the transform.
                    p.save();
                    p.translate(10, px + 2);
                    p.rotate(90);
                    p.drawText(QPointF(0, 0), QString::number(im));
                    p.restore();
                }
            }
        }
        p.drawLine(h ? QLineF(0, kRuler - 0.5, width(), kRuler - 0.5)
                     : QLineF(kRuler - 0.5, 0, kRuler - 0.5, height()));
    }

private:
    DesignView *m_view;
    Qt::Orientation m_o;
};

DesignView::DesignView(DesignScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setObjectName(QStringLiteral("designView"));
    setViewportMargins(kRuler, kRuler, 0, 0);
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_top = new Ruler(this, Qt::Horizontal);
    m_left = new Ruler(this, Qt::Vertical);
    // Sets the initial millimetre transform; the rulers must already exist because setZoom
    // repaints them.
    setZoom(1);
}

DesignScene *DesignView::designScene() const
{
    return static_cast<DesignScene *>(scene());
}

QString DesignView::fieldMimeType()
{
    return QStringLiteral("application/x-tallyhouse-field");
}

void DesignView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 6.0);
    // logicalDpiX / 25.4 gives pixels per millimetre at zoom 1; e.g. at 96 dpi and zoom 1, k ≈
    // 3.78 px per scene unit.
    const double k = m_zoom * logicalDpiX() / 25.4;
    setTransform(QTransform::fromScale(k, k));
    m_top->update();
    m_left->update();
    emit zoomChanged(m_zoom);
}

void DesignView::placeRulers()
{
    const QRect r = contentsRect();
    // The rulers are children of the view, not of the viewport, so they are placed in the margin
    // strips left by setViewportMargins and raised above the viewport.
    m_top->setGeometry(r.left(), r.top(), r.width(), kRuler);
    m_left->setGeometry(r.left(), r.top(), kRuler, r.height());
    m_top->raise();
    m_left->raise();
}

void DesignView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    placeRulers();
}

void DesignView::scrollContentsBy(int dx, int dy)
{
    // Scrolling moves the scene origin the rulers read, so both must repaint.
    QGraphicsView::scrollContentsBy(dx, dy);
    m_top->update();
    m_left->update();
}

void DesignView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch multiplies the zoom by 1.25 or 0.8, and the two undo each other; setZoom
        // clamps the result to 0.25–6.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(fieldMimeType())) {
        event->ignore();
        return;
    }
    // The payload is the expression in UTF-8, as FieldList::mimeData writes it; the drop point is
    // mapped to scene millimetres before emitting.
    const QString expr = QString::fromUtf8(event->mimeData()->data(fieldMimeType()));
    event->acceptProposedAction();
    emit fieldDropped(expr, mapToScene(event->position().toPoint()));
}

} // namespace th::designer
