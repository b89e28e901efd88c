/*
 * Displays a Document's pages one below another with a fixed pixel gap, converting millimetres to
 * pixels from the zoom and the logical DPI. setDocument and setZoom call relayout, which
 * recomputes the page tops in m_tops and resizes the widget to its sizeHint. pageRect, itemRect,
 * pageAt and itemAt are all derived from m_tops. paintEvent draws each visible page through
 * paintPage, passing that page's highlight marks, and a mouse press emits itemClicked for the item
 * that itemAt finds.
 */
#include "report/pageview.h"

#include "report/reportrender.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace th::report {

namespace {
// Pixels around and between pages; the zoom does not scale it.
constexpr int kGap = 16;
}

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    // Set because paintEvent fills the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("pageView"));
}

void PageView::setDocument(const Document &doc)
{
    m_doc = doc;
    // The old marks refer to pages and items of the previous document, so they are dropped.
    m_marks.clear();
    m_current = -1;
    relayout();
}

double PageView::pxPerMm() const
{
    // 25.4 mm per inch: at zoom 1 and 96 dpi this is about 3.78 px per mm. The vertical DPI is
    // used for both axes.
    return m_zoom * logicalDpiY() / 25.4;
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

double PageView::zoomForWidth(int viewportWidth) const
{
    const double w = m_doc.page.width * logicalDpiY() / 25.4;
    // For example, a 210 mm wide page at 96 dpi is about 793.7 px; a 900 px viewport then gives
    // (900 − 32) / 793.7 ≈ 1.09. A page width of zero gives 1.0.
    return w > 0 ? std::max(0.1, (viewportWidth - 2.0 * kGap) / w) : 1.0;
}

double PageView::zoomForPage(const QSize &viewport) const
{
    const double h = m_doc.page.height * logicalDpiY() / 25.4;
    const double byHeight = h > 0 ? (viewport.height() - 2.0 * kGap) / h : 1.0;
    // Takes the smaller of the width fit and the height fit, so the whole page shows, and never
    // goes below 0.1.
    return std::max(0.1, std::min(zoomForWidth(viewport.width()), byHeight));
}

void PageView::relayout()
{
    m_tops.clear();
    const double k = pxPerMm();
    int y = kGap;
    for (int i = 0; i < m_doc.pages.size(); ++i) {
        m_tops << y;
        // Each page's pixel height is truncated to an integer before the next page's top is
        // placed.
        y += int(m_doc.page.height * k) + kGap;
    }
    // The widget resizes itself so that its size follows the page count and the zoom;
    // updateGeometry informs any layout that holds it.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PageView::sizeHint() const
{
    const double k = pxPerMm();
    const int w = int(m_doc.page.width * k) + 2 * kGap;
    // With no pages, the hint is just the two gaps.
    const int h = m_tops.isEmpty() ? 2 * kGap : m_tops.last() + int(m_doc.page.height * k) + kGap;
    return QSize(w, h);
}

QRect PageView::pageRect(int page) const
{
    if (page < 0 || page >= m_tops.size())
        return {};
    const double k = pxPerMm();
    const int w = int(m_doc.page.width * k);
    // The page is centred when the widget is wider than it, and sits at the gap otherwise.
    const int x = std::max(kGap, (width() - w) / 2);
    return QRect(x, m_tops[page], w, int(m_doc.page.height * k));
}

QRect PageView::itemRect(const Mark &m) const
{
    const QRect pr = pageRect(m.page);
    if (pr.isNull() || m.item < 0)
        return {};
    const Page page = m_doc.pages[m.page];
    if (m.item >= page.items.size())
        return {};
    const double k = pxPerMm();
    const QRectF b = page.items[m.item].box;
    // The extra pixel on each side covers the fractions lost when truncating.
    return QRect(pr.x() + int(b.x() * k), pr.y() + int(b.y() * k), int(b.width() * k) + 1,
                 int(b.height() * k) + 1);
}

int PageView::pageAt(int y) const
{
    int page = 0;
    for (int i = 0; i < m_tops.size(); ++i)
        if (m_tops[i] <= y + kGap)
            page = i;
    return page;
}

PageView::Mark PageView::itemAt(const QPoint &pos) const
{
    for (int p = 0; p < m_doc.pages.size(); ++p) {
        if (!pageRect(p).contains(pos))
            continue;
        const Page page = m_doc.pages[p];
        const QList<PlacedItem> &items = page.items;
        Mark best{-1, -1};
        // Walks the items from last to first with a 2 px margin around each; the first text or
        // barcode hit wins outright. Otherwise the first other item hit in this order is kept.
        // Only the first page containing the point is examined.
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            if (!itemRect(Mark{p, i}).adjusted(-2, -2, 2, 2).contains(pos))
                continue;
            if (items[i].kind == Item::Text || items[i].kind == Item::Barcode)
                return Mark{p, i};
            if (best.page < 0)
                best = Mark{p, i};
        }
        return best;
    }
    return Mark{-1, -1};
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    const Mark m = itemAt(event->position().toPoint());
    // No signal is emitted when the press lands on no item.
    if (m.page >= 0)
        emit itemClicked(m.page, m.item);
    QWidget::mousePressEvent(event);
}

void PageView::setMarks(const QList<Mark> &marks, int current)
{
    m_marks = marks;
    m_current = current;
    update();
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(128, 128, 128));
    const double k = pxPerMm();
    for (int i = 0; i < m_doc.pages.size(); ++i) {
        const QRect r = pageRect(i);
        // The 4 px allowance covers the shadow drawn 3 px to the lower right.
        if (!r.adjusted(0, 0, 4, 4).intersects(event->rect()))
            continue;
        p.fillRect(r.translated(3, 3), QColor(70, 70, 70));
        p.fillRect(r, Qt::white);
        QList<int> marks;
        int current = -1;
        // Gathers this page's marked items; current stays -1 unless the m_current-th mark lies on
        // this page.
        for (int m = 0; m < m_marks.size(); ++m)
            if (m_marks[m].page == i) {
                marks << m_marks[m].item;
                if (m == m_current)
                    current = m_marks[m].item;
            }
        p.save();
        // The translation and clip let paintPage draw in page-local coordinates without spilling
        // past the page.
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        paintPage(p, m_doc, i, k, m_zoom, marks, current);
        p.restore();
    }
}

} // namespace th::report
