#pragma once
// The visual designer's view of the page: millimetre rulers along the top and
// the left, zoom (Ctrl + wheel), and fields dropped from the field list.
#include <QGraphicsView>

namespace th::designer {

class DesignScene;

class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignView(DesignScene *scene, QWidget *parent = nullptr);

    // 1.0 = actual size on screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    DesignScene *designScene() const;

    // Mime type of a dragged field; the data is the expression, e.g. "[Lines.StoreName]".
    static QString fieldMimeType();

signals:
    void zoomChanged(double zoom);
    void fieldDropped(const QString &expression, const QPointF &scenePos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Ruler;
    void placeRulers();

    double m_zoom = 1;
    Ruler *m_top;
    Ruler *m_left;
};

} // namespace th::designer
