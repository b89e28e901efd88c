/*
 * Holds the page as a graphics scene: one BandItem per template band, stacked down from the top
 * margin, with each template item as an ElementItem child of its band. load rebuilds everything
 * from a parsed template and keeps the selection by template line, and lookups by line or by scene
 * point let the page map edits back to text. Mouse and key handling add three modes: placing an
 * armed kind on the next left click, dragging a band's edge to resize it, and arrow nudges by one
 * grid step. Each ends in a signal rather than a change to the template.
 */
#include "ui/designer/designscene.h"

#include "ui/designer/designitems.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace th::designer {

DesignScene::DesignScene(QObject *parent) : QGraphicsScene(parent) {}

void DesignScene::setGridStep(double mm)
{
    // Steps outside 0.1 to 20 are clamped, so 50 becomes 20; the background repaints with the new
    // grid.
    m_grid = std::clamp(mm, 0.1, 20.0);
    update();
}

double DesignScene::snap(double mm) const
{
    // Rounds to the nearest grid multiple, so 7.3 on a grid of 2 gives 8; values pass through
    // unchanged when snapping is off.
    if (!m_snap || m_grid <= 0)
        return mm;
    return std::round(mm / m_grid) * m_grid;
}

// Snaps relative to the band under the item's centre rather than its own band, so an item dragged
// into another band lines up with that band's grid; the result is converted back into the parent's
// coordinates.
QPointF DesignScene::snapItemPos(const ElementItem *item, const QPointF &pos) const
{
    const QGraphicsItem *parent = item->parentItem();
    if (!m_snap || !parent)
        return pos;
    const QPointF scenePos = parent->pos() + pos;
    const BandItem *over = bandAt(scenePos + item->boundingRect().center());
    const QPointF rel = scenePos - over->pos();
    return over->pos() + QPointF(snap(rel.x()), snap(rel.y())) - parent->pos();
}

void DesignScene::load(const report::Template &t)
{
    // The selected lines are read before clearing so the same lines can be reselected after the
    // rebuild; clear deletes the old items, so the lists and the resize pointer must not keep
    // them.
    const QList<int> keep = selectedLines();
    clearSelection();
    clear();
    m_bands.clear();
    m_elements.clear();
    m_resizingBand = nullptr;
    m_template = t;
    const report::PageSetup &page = t.page;
    // Each band is as wide as the page between its margins; y ends as the top margin plus all band
    // heights.
    const double width = page.width - page.left - page.right;
    double y = page.top;
    for (const report::Band &b : t.bands) {
        auto *band = new BandItem(b, width);
        band->setPos(page.left, y);
        addItem(band);
        m_bands << band;
        for (const report::Item &it : b.items) {
            // Image items get their file resolved against the template's path before they are
            // drawn.
            const QString picture =
                it.kind == report::Item::Image ? report::imagePathFor(t.fileName, it.content) : QString();
            auto *e = new ElementItem(it, picture);
            e->setParentItem(band);
            m_elements << e;
        }
        y += b.height;
    }
    m_stackHeight = y - page.top;
    const QRectF paper = paperRect();
    setSceneRect(paper.adjusted(-40, -15, 20, 20));
    selectLines(keep);
    update();
}

QRectF DesignScene::paperRect() const
{
    const report::PageSetup &page = m_template.page;
    // The paper is at least the page height and grows to hold all the bands plus both margins: a
    // page 297 high with margins of 10 and bands totalling 300 gives 320.
    return QRectF(0, 0, page.width, std::max(page.height, page.top + m_stackHeight + page.bottom));
}

QList<ElementItem *> DesignScene::selectedElements() const
{
    QList<ElementItem *> out;
    for (ElementItem *e : m_elements)
        if (e->isSelected())
            out << e;
    return out;
}

BandItem *DesignScene::selectedBand() const
{
    for (BandItem *b : m_bands)
        if (b->isSelected())
            return b;
    return nullptr;
}

ElementItem *DesignScene::elementAt(int line) const
{
    for (ElementItem *e : m_elements)
        if (e->line() == line)
            return e;
    return nullptr;
}

BandItem *DesignScene::bandAtLine(int line) const
{
    for (BandItem *b : m_bands)
        if (b->line() == line)
            return b;
    return nullptr;
}

// A point outside every band maps to the first band when it is above it, and to the last band
// otherwise; the result is null only when there are no bands.
BandItem *DesignScene::bandAt(const QPointF &scenePos) const
{
    if (m_bands.isEmpty())
        return nullptr;
    for (BandItem *b : m_bands) {
        const double top = b->pos().y();
        if (scenePos.y() >= top && scenePos.y() < top + b->height())
            return b;
    }
    return scenePos.y() < m_bands.first()->pos().y() ? m_bands.first() : m_bands.last();
}

// Item lines come first; a band's line is returned only when no item is selected.
QList<int> DesignScene::selectedLines() const
{
    QList<int> out;
    for (ElementItem *e : m_elements)
        if (e->isSelected())
            out << e->line();
    if (out.isEmpty())
        if (BandItem *b = selectedBand())
            out << b->line();
    return out;
}

// Each line selects the item on it, or else the band on it; lines that match neither are ignored.
void DesignScene::selectLines(const QList<int> &lines)
{
    clearSelection();
    for (int l : lines) {
        if (ElementItem *e = elementAt(l))
            e->setSelected(true);
        else if (BandItem *b = bandAtLine(l))
            b->setSelected(true);
    }
}

// Moves by whole grid steps without snapping, then reports the items as moved by keys so the page
// keeps them in their bands.
void DesignScene::nudge(int dx, int dy)
{
    const QList<ElementItem *> items = selectedElements();
    if (items.isEmpty())
        return;
    for (ElementItem *e : items)
        e->setPos(e->pos() + QPointF(dx * m_grid, dy * m_grid));
    emit itemsMoved(items, true);
}

void DesignScene::drawBackground(QPainter *p, const QRectF &rect)
{
    p->fillRect(rect, QColor(128, 128, 128));
    const QRectF paper = paperRect();
    p->fillRect(paper.translated(1, 1), QColor(80, 80, 80));
    p->fillRect(paper, Qt::white);
    const report::PageSetup &page = m_template.page;
    // The grid: a dot at every grid step, drawn only where the dots stay apart.
    const double scale = views().isEmpty() ? 4 : views().first()->transform().m11();
    double step = m_grid;
    while (step * scale < 6)
        step *= 5;
    QPen dot(QColor(190, 190, 190));
    dot.setCosmetic(true);
    dot.setWidthF(1);
    p->setPen(dot);
    const QRectF inner =
        QRectF(page.left, page.top, page.width - page.left - page.right, paper.height()).intersected(rect);
    QList<QPointF> points;
    // Dots start at the first grid multiple inside the exposed area, counted from the margin
    // corner; the dots are not drawn when there would be 200000 or more.
    for (double x = page.left + std::ceil((inner.left() - page.left) / step) * step; x <= inner.right();
         x += step)
        for (double y = page.top + std::ceil((inner.top() - page.top) / step) * step; y <= inner.bottom();
             y += step)
            points << QPointF(x, y);
    if (points.size() < 200000)
        p->drawPoints(points.constData(), int(points.size()));
    // The margins.
    QPen margin(QColor(120, 160, 220), 1, Qt::DashLine);
    margin.setCosmetic(true);
    p->setPen(margin);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(page.left, page.top, page.width - page.left - page.right,
                       paper.height() - page.top - page.bottom));
    // Where the first page ends, when the bands reach beyond it.
    if (paper.height() > page.height + 0.01) {
        QPen end(QColor(200, 60, 60), 1, Qt::DashDotLine);
        end.setCosmetic(true);
        p->setPen(end);
        p->drawLine(QPointF(0, page.height), QPointF(page.width, page.height));
    }
}

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // An armed placement takes the next left click anywhere and disarms itself before emitting.
    if (event->button() == Qt::LeftButton && m_placing >= 0) {
        const int kind = m_placing;
        m_placing = -1;
        emit placeClicked(kind, event->scenePos());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A left press on a band's edge starts a resize and selects that band alone, unless the
        // press is also on a handle of a selected item, which then gets it.
        for (BandItem *b : m_bands)
            if (b->onEdge(event->scenePos())) {
                bool overHandle = false;
                for (ElementItem *e : selectedElements())
                    overHandle = overHandle || e->handleAt(e->mapFromScene(event->scenePos())) >= 0;
                if (!overHandle) {
                    m_resizingBand = b;
                    clearSelection();
                    b->setSelected(true);
                    event->accept();
                    return;
                }
            }
    }
    QGraphicsScene::mousePressEvent(event);
}

void DesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizingBand) {
        // The height is the pointer's distance below the band's top, snapped and never negative;
        // only the item changes until release.
        const double h = snap(event->scenePos().y() - m_resizingBand->pos().y());
        m_resizingBand->setHeight(std::max(0.0, h));
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizingBand) {
        BandItem *b = m_resizingBand;
        m_resizingBand = nullptr;
        // bandResized is emitted only when the height differs from the template's, so a plain
        // click on the edge rewrites nothing.
        if (std::abs(b->height() - b->band().height) > 1e-6)
            emit bandResized(b->line(), b->height());
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
    // After the default release, items that report a change are emitted together as moved by the
    // mouse.
    QList<ElementItem *> moved;
    for (ElementItem *e : m_elements)
        if (e->changed())
            moved << e;
    if (!moved.isEmpty())
        emit itemsMoved(moved, false);
}

void DesignScene::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys nudge by one grid step, Delete and Backspace ask for deletion, and Escape disarms
    // placement and clears the selection; other keys go to the default handler and are not
    // accepted here.
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-1, 0);
        break;
    case Qt::Key_Right:
        nudge(1, 0);
        break;
    case Qt::Key_Up:
        nudge(0, -1);
        break;
    case Qt::Key_Down:
        nudge(0, 1);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        emit deletePressed();
        break;
    case Qt::Key_Escape:
        m_placing = -1;
        clearSelection();
        break;
    default:
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace th::designer
