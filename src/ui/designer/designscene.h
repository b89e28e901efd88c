#pragma once
// The page of the visual designer: paper, margins and grid, the bands stacked
// in file order and their items. Mouse and keys move, resize and place things;
// every finished change is reported as a signal, never written here.
#include "report/reporttemplate.h"

#include <QGraphicsScene>

namespace th::designer {

class BandItem;
class ElementItem;

class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DesignScene(QObject *parent = nullptr);

    // Shows `t`; the items of the selected template lines stay selected.
    void load(const report::Template &t);
    const report::Template &shown() const { return m_template; }

    double gridStep() const { return m_grid; }
    void setGridStep(double mm);
    bool snapping() const { return m_snap; }
    void setSnapping(bool on) { m_snap = on; }
    double snap(double mm) const;
    // Position `pos` (in its band) of an item being dragged, on the grid of the
    // band it is over, so it lands on that band's grid.
    QPointF snapItemPos(const ElementItem *item, const QPointF &pos) const;

    QList<BandItem *> bands() const { return m_bands; }
    QList<ElementItem *> elements() const { return m_elements; }
    QList<ElementItem *> selectedElements() const;
    BandItem *selectedBand() const;
    ElementItem *elementAt(int line) const;
    BandItem *bandAtLine(int line) const;
    // The band under a scene point (the nearest one above or below the stack too).
    BandItem *bandAt(const QPointF &scenePos) const;
    // Template lines of the selected items (or of the selected band).
    QList<int> selectedLines() const;
    void selectLines(const QList<int> &lines);

    // While an item kind is armed, the next click on a band places one there.
    void armPlacing(int kind) { m_placing = kind; }
    int armedKind() const { return m_placing; }

    // Moves the selection by whole grid steps (arrow keys).
    void nudge(int dx, int dy);

    QRectF paperRect() const;

signals:
    // Items were dragged, resized or moved by keys and are shown at their new place.
    void itemsMoved(const QList<ElementItem *> &items, bool byKeys);
    void bandResized(int line, double height);
    void placeClicked(int kind, const QPointF &scenePos);
    void deletePressed();

protected:
    void drawBackground(QPainter *p, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    report::Template m_template;
    QList<BandItem *> m_bands;
    QList<ElementItem *> m_elements;
    double m_grid = 1;
    bool m_snap = true;
    int m_placing = -1;
    BandItem *m_resizingBand = nullptr;
    double m_stackHeight = 0;
};

} // namespace th::designer
