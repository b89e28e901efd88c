/*
 * Draws and edits the designer scene in millimetres. BandItem paints a tinted strip with its
 * caption in the left margin and detects its lower edge for height drags. Each ElementItem holds
 * one template item, positioned relative to its parent band. Its geometry is pos() plus either a
 * size or two line ends relative to pos(), and box(), from(), to() and changed() report it back
 * against the template values. Sizes meant to stay constant on screen, such as handles and fonts,
 * go through mmPerPixel. A press on a handle starts a resize tracked in m_resizing; otherwise the
 * base class moves the item and DesignScene snaps its position.
 */
#include "ui/designer/designitems.h"

#include "report/barcodesymbol.h"
#include "report/reportlayout.h"
#include "report/reportrender.h"
#include "ui/designer/designscene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace th::designer {

namespace {

// The smallest width and height a resize leaves a box.
constexpr double kMinSize = 1; // mm

QColor bandTint(report::BandKind kind)
{
    switch (kind) {
    case report::BandKind::Title:
        return QColor(255, 248, 225);
    case report::BandKind::PageHeader:
    case report::BandKind::PageFooter:
        return QColor(232, 240, 254);
    case report::BandKind::ColumnHeader:
        return QColor(237, 247, 237);
    case report::BandKind::Data:
        return QColor(255, 255, 255);
    case report::BandKind::GroupHeader:
    case report::BandKind::GroupFooter:
        return QColor(243, 236, 250);
    case report::BandKind::Summary:
        return QColor(253, 236, 234);
    }
    return Qt::white;
}

// Millimetres per screen pixel of the view showing `item`.
double mmPerPixel(const QGraphicsItem *item)
{
    // Without a view, 0.25 mm per pixel (4 pixels per mm) is assumed.
    if (!item->scene() || item->scene()->views().isEmpty())
        return 0.25;
    // m11 is the horizontal scale in pixels per scene millimetre, so a scale of 4 gives 0.25 mm
    // per pixel; only the first view counts.
    const double scale = item->scene()->views().first()->transform().m11();
    return scale > 0 ? 1 / scale : 0.25;
}

// A value every symbology takes, drawn where the item's own value comes with the data.
QString sampleCode(const QString &symbology)
{
    // Symbology names compare case-insensitively, and unknown ones get a generic digit string.
    const QString s = symbology.toLower();
    if (s == QLatin1String("ean13"))
        return QStringLiteral("6901234567892");
    if (s == QLatin1String("ean8"))
        return QStringLiteral("96385074");
    if (s == QLatin1String("upca"))
        return QStringLiteral("036000291452");
    return QStringLiteral("12345678");
}

} // namespace

BandItem::BandItem(const report::Band &band, double width)
    : m_band(band), m_width(width), m_height(band.height)
{
    setFlag(ItemIsSelectable);
    setZValue(-1);
    setAcceptHoverEvents(true);
}

void BandItem::setHeight(double mm)
{
    prepareGeometryChange();
    // Heights dragged below zero are clamped to 0; prepareGeometryChange comes first because
    // boundingRect depends on the height.
    m_height = std::max(0.0, mm);
}

QString BandItem::caption(const report::Band &band)
{
    switch (band.kind) {
    case report::BandKind::Title:
        return QStringLiteral("报表标题");
    case report::BandKind::PageHeader:
        return QStringLiteral("页眉");
    case report::BandKind::ColumnHeader:
        return QStringLiteral("列标题");
    case report::BandKind::GroupHeader:
        return QStringLiteral("分组头 %1").arg(band.groupBy);
    case report::BandKind::Data:
        return band.dataSet.isEmpty() ? QStringLiteral("数据区")
                                      : QStringLiteral("数据区 %1").arg(band.dataSet);
    case report::BandKind::GroupFooter:
        return QStringLiteral("分组尾 %1").arg(band.groupBy);
    case report::BandKind::Summary:
        return QStringLiteral("合计区");
    case report::BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return {};
}

QRectF BandItem::boundingRect() const
{
    // A zero-height band still keeps a 0.5 mm strip, so it can be drawn and picked.
    return QRectF(0, 0, m_width, std::max(m_height, 0.5));
}

void BandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
    p->fillRect(r, bandTint(m_band.kind));
    // A cosmetic pen keeps the same pixel width at any zoom.
    QPen edge(isSelected() ? QColor(30, 110, 220) : QColor(150, 150, 150));
    edge.setCosmetic(true);
    edge.setStyle(isSelected() ? Qt::SolidLine : Qt::DashLine);
    edge.setWidthF(isSelected() ? 2 : 1);
    p->setPen(edge);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    if (isSelected())
        p->drawRect(r);
    // The caption sits in the left margin, out of the way of the items.
    p->save();
    // k is pixels per millimetre; scaling the painter by 1/k makes one unit one screen pixel, so
    // the 11 px font and the 200 px margin stay fixed at any zoom.
    const double k = 1 / mmPerPixel(this);
    p->scale(1 / k, 1 / k);
    QFont f;
    f.setPixelSize(11);
    p->setFont(f);
    p->setPen(QColor(90, 90, 90));
    // The text box spans x −200 to −4, left of the band, and is at least 14 px tall or the band's
    // pixel height when that is larger.
    const QRectF label(-200, 0, 200 - 4, std::max(14.0, m_height * k));
    p->drawText(label, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, caption(m_band));
    p->restore();
}

bool BandItem::onEdge(const QPointF &scenePos) const
{
    const QPointF local = mapFromScene(scenePos);
    // The tolerance is 4 screen pixels in mm, so the grab zone keeps the same size on screen at
    // any zoom.
    const double tol = 4 * mmPerPixel(this);
    return local.x() >= 0 && local.x() <= m_width && std::abs(local.y() - m_height) <= tol;
}

ElementItem::ElementItem(const report::Item &item, const QString &picture) : m_item(item), m_picture(picture)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Line items are placed at their start point, with the ends kept relative to pos(): from at
    // the origin and to as the offset.
    if (item.kind == report::Item::Line) {
        setPos(item.from);
        m_from = QPointF(0, 0);
        m_to = item.to - item.from;
    } else {
        setPos(item.box.topLeft());
        m_size = item.box.size();
    }
}

BandItem *ElementItem::band() const
{
    // Null when the item has no BandItem parent.
    return qobject_cast<BandItem *>(parentObject());
}

QRectF ElementItem::box() const
{
    if (m_item.kind == report::Item::Line)
        return QRectF(from(), to()).normalized();
    return QRectF(pos(), m_size);
}

bool ElementItem::changed() const
{
    if (m_item.kind == report::Item::Line)
        return from() != m_item.from || to() != m_item.to;
    // Compares against the template values the item was built from, telling whether a drag or
    // resize changed anything.
    return box() != m_item.box;
}

void ElementItem::setBox(const QRectF &box)
{
    prepareGeometryChange();
    setPos(box.topLeft());
    m_size = box.size();
}

void ElementItem::setEnds(const QPointF &from, const QPointF &to)
{
    prepareGeometryChange();
    setPos(from);
    m_from = QPointF(0, 0);
    m_to = to - from;
}

double ElementItem::handleSize() const
{
    // Handles are 7 screen pixels wide at any zoom.
    return 7 * mmPerPixel(this);
}

QList<QPointF> ElementItem::handlePoints() const
{
    if (m_item.kind == report::Item::Line)
        return {m_from, m_to};
    const double w = m_size.width(), h = m_size.height();
    // The order matches handleAt and the resize switch: corners and edge midpoints clockwise from
    // the top-left, ending at the left midpoint.
    return {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2}, {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
}

QRectF ElementItem::boundingRect() const
{
    const double m = handleSize();
    const QRectF r =
        m_item.kind == report::Item::Line ? QRectF(m_from, m_to).normalized() : QRectF(QPointF(0, 0), m_size);
    // Grown by one handle size on every side, so handles drawn on the edges are repainted.
    return r.adjusted(-m, -m, m, m);
}

QPainterPath ElementItem::shape() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // handles overlapping the box add to it
    if (m_item.kind == report::Item::Line) {
        // Lines get a hit area of 2 screen pixels plus 0.5 mm around them, so thin lines can still
        // be picked.
        const double m = 2 * mmPerPixel(this) + 0.5;
        path.addRect(QRectF(m_from, m_to).normalized().adjusted(-m, -m, m, m));
    } else {
        path.addRect(QRectF(QPointF(0, 0), m_size));
    }
    // Handles add to the shape only while the item is selected, so they can be grabbed only then.
    if (isSelected())
        for (const QPointF &h : handlePoints())
            path.addRect(
                QRectF(h.x() - handleSize() / 2, h.y() - handleSize() / 2, handleSize(), handleSize()));
    return path;
}

void ElementItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Drawn as it prints, with the [expressions] shown as written.
    report::PlacedItem placed = report::placedFrom(m_item, -m_item.box.topLeft());
    placed.box.setSize(m_size);
    placed.from = m_from;
    placed.to = m_to;
    placed.text = m_item.kind == report::Item::Image ? m_picture : m_item.content;
    // Barcode content that fails checkSymbol is replaced by a sample value, so a symbol can still
    // be drawn.
    if (m_item.kind == report::Item::Barcode && !report::checkSymbol(m_item.symbology, placed.text).ok)
        placed.text = sampleCode(m_item.symbology); // a value filled in when printing
    const double k = 1 / mmPerPixel(this);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->scale(1 / k, 1 / k);
    if (m_item.kind == report::Item::Image && m_picture.isEmpty()) {
        // A picture that cannot be read: a crossed box with the file it names.
        const QRectF r(0, 0, m_size.width() * k, m_size.height() * k);
        p->fillRect(r, QColor(240, 240, 240));
        p->setPen(QPen(QColor(160, 160, 160), 1));
        p->drawRect(r);
        p->drawLine(r.topLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomLeft());
        p->setPen(QColor(120, 0, 0));
        p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                    QStringLiteral("图片无法读取\n%1").arg(m_item.content));
    } else {
        // Zoom is in the view's transform, so the font keeps its point size here.
        report::paintItem(*p, placed, k, 1);
    }
    // Items with no frame of their own, other than lines and rectangles, get a dotted outline so
    // their extent shows.
    if (m_item.kind != report::Item::Line && !m_item.frame && m_item.kind != report::Item::Rect) {
        QPen dotted(QColor(170, 170, 170), 1, Qt::DotLine);
        p->setPen(dotted);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(0, 0, m_size.width() * k, m_size.height() * k));
    }
    if (isSelected()) {
        QPen sel(QColor(30, 110, 220), 1, Qt::DashLine);
        p->setPen(sel);
        p->setBrush(Qt::NoBrush);
        if (m_item.kind != report::Item::Line)
            p->drawRect(QRectF(0, 0, m_size.width() * k, m_size.height() * k));
        p->setPen(QPen(QColor(30, 110, 220), 1));
        p->setBrush(Qt::white);
        for (const QPointF &h : handlePoints())
            p->drawRect(QRectF(h.x() * k - 3.5, h.y() * k - 3.5, 7, 7));
    }
    p->restore();
}

int ElementItem::handleAt(const QPointF &pos) const
{
    if (!isSelected())
        return -1;
    const QList<QPointF> points = handlePoints();
    // The hit area reaches 0.75 of the handle size on either side, wider than the drawn half size.
    const double m = handleSize() * 0.75;
    for (int i = 0; i < points.size(); ++i)
        if (std::abs(points[i].x() - pos.x()) <= m && std::abs(points[i].y() - pos.y()) <= m)
            return i;
    return -1;
}

QVariant ElementItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Raising the selected item to 1 and its band from -1 to 0 puts its handles above unselected
    // items here and above the next band, which stays at -1.
    if (change == ItemSelectedHasChanged && parentItem()) {
        // The selection's handles stay on top of its neighbours, in this band and the next.
        setZValue(value.toBool() ? 1 : 0);
        parentItem()->setZValue(value.toBool() ? 0 : -1);
    }
    // Snapping applies only to moves, not while setBox or setEnds calls setPos during a handle
    // drag.
    if (change == ItemPositionChange && m_resizing < 0) {
        if (auto *s = qobject_cast<DesignScene *>(scene()))
            return s->snapItemPos(this, value.toPointF());
    }
    return QGraphicsObject::itemChange(change, value);
}

void ElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Presses with other buttons or off a handle leave m_resizing at -1, so the base class moves
    // the item instead; the press geometry is saved either way.
    m_resizing = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    m_pressBox = box();
    m_pressFrom = from();
    m_pressTo = to();
    if (m_resizing >= 0 && scene() && scene()->selectedItems().size() > 1) {
        // A handle drag resizes this item alone.
        scene()->clearSelection();
        setSelected(true);
    }
    QGraphicsObject::mousePressEvent(event);
}

void ElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing < 0) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    auto *s = qobject_cast<DesignScene *>(scene());
    const QPointF at = parentItem() ? parentItem()->mapFromScene(event->scenePos()) : event->scenePos();
    // The pointer is mapped into the band's coordinates, the same space as pos(), and snapped on
    // each axis when the scene is a DesignScene.
    const QPointF p = s ? QPointF(s->snap(at.x()), s->snap(at.y())) : at;
    if (m_item.kind == report::Item::Line) {
        // Handle 0 drags the start and handle 1 the end; the other end stays where it was at the
        // press.
        setEnds(m_resizing == 0 ? p : m_pressFrom, m_resizing == 1 ? p : m_pressTo);
        return;
    }
    double l = m_pressBox.left(), t = m_pressBox.top(), r = m_pressBox.right(), b = m_pressBox.bottom();
    switch (m_resizing) {
    case 0:
        l = p.x(), t = p.y();
        break;
    case 1:
        t = p.y();
        break;
    case 2:
        r = p.x(), t = p.y();
        break;
    case 3:
        r = p.x();
        break;
    case 4:
        r = p.x(), b = p.y();
        break;
    case 5:
        b = p.y();
        break;
    case 6:
        l = p.x(), b = p.y();
        break;
    case 7:
        l = p.x();
        break;
    }
    // Moved edges are held at least kMinSize from the fixed ones: dragging the left edge past a
    // right edge at 50 stops it at 49. Right and bottom are then kept kMinSize beyond left and
    // top.
    l = std::min(l, r - kMinSize);
    t = std::min(t, b - kMinSize);
    setBox(QRectF(QPointF(l, t), QPointF(std::max(r, l + kMinSize), std::max(b, t + kMinSize))));
}

void ElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    // Cleared after the base release, so later position changes snap again.
    m_resizing = -1;
}

void ElementItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // One cursor per handle index, following the diagonal or axis along which that handle drags.
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int h = handleAt(event->pos());
    if (h < 0)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(m_item.kind == report::Item::Line ? Qt::CrossCursor : shapes[h]);
    QGraphicsObject::hoverMoveEvent(event);
}

} // namespace th::designer
