#pragma once
// What the visual designer draws: bands stacked on the page and the items placed
// in them. Scene units are millimetres; an item's position is relative to its band.
#include "report/reporttemplate.h"

#include <QGraphicsObject>

namespace th::designer {

class BandItem : public QGraphicsObject {
    Q_OBJECT
public:
    BandItem(const report::Band &band, double width);

    const report::Band &band() const { return m_band; }
    int line() const { return m_band.line; }
    double height() const { return m_height; }
    // Height while its lower edge is dragged.
    void setHeight(double mm);
    // The caption shown at its top-left corner ("数据区 Lines", ...).
    static QString caption(const report::Band &band);

    QRectF boundingRect() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // True near the lower edge, where a drag changes the height.
    bool onEdge(const QPointF &scenePos) const;

private:
    report::Band m_band;
    double m_width;
    double m_height;
};

class ElementItem : public QGraphicsObject {
    Q_OBJECT
public:
    // `picture` is the full path of an image item's file, empty when it cannot be read.
    ElementItem(const report::Item &item, const QString &picture);

    const report::Item &item() const { return m_item; }
    int line() const { return m_item.line; }
    BandItem *band() const;
    // Box in band millimetres as now shown (after a drag or a resize).
    QRectF box() const;
    // Line ends in band millimetres, for line items.
    QPointF from() const { return pos() + m_from; }
    QPointF to() const { return pos() + m_to; }
    bool changed() const;
    void setBox(const QRectF &box);
    void setEnds(const QPointF &from, const QPointF &to);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Handle under a point in item coordinates: 0 top-left, clockwise to 7 left; -1 none.
    int handleAt(const QPointF &pos) const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    double handleSize() const;
    QList<QPointF> handlePoints() const;

    report::Item m_item;
    QString m_picture;
    QSizeF m_size;        // box size for everything but lines
    QPointF m_from, m_to; // line ends relative to pos()
    int m_resizing = -1;  // handle being dragged
    QRectF m_pressBox;    // box when the drag started
    QPointF m_pressFrom, m_pressTo;
};

} // namespace th::designer
