#pragma once
// Shows the pages of a laid-out report one under another at a zoom, with found
// texts highlighted; used by the preview window and the designer.
#include "report/reportlayout.h"

#include <QWidget>

class QScrollArea;

namespace th::report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setDocument(const Document &doc);
    const Document &document() const { return m_doc; }

    // 1.0 = actual size.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Zoom that makes a page as wide as / fit wholly into a viewport of that size.
    double zoomForWidth(int viewportWidth) const;
    double zoomForPage(const QSize &viewport) const;

    struct Mark {
        int page = 0;
        int item = 0;
    };
    void setMarks(const QList<Mark> &marks, int current);
    // Widget rectangle of a page, and of an item on it.
    QRect pageRect(int page) const;
    QRect itemRect(const Mark &m) const;
    // The page shown at widget height y.
    int pageAt(int y) const;

    // The item under a widget point (topmost text first), or page -1.
    Mark itemAt(const QPoint &pos) const;

    QSize sizeHint() const override;

signals:
    void itemClicked(int page, int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    double pxPerMm() const;
    void relayout();

    Document m_doc;
    double m_zoom = 1.0;
    QList<int> m_tops; // page tops in widget pixels
    QList<Mark> m_marks;
    int m_current = -1;
};

} // namespace th::report
