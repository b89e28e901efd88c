#pragma once
// Lays a template filled with data sets and variables out into pages of placed
// items (millimetres on the page), ready to paint, search or dump as text.
#include "report/reportengine.h"
#include "report/reporttemplate.h"

#include <memory>

namespace th::report {

struct PlacedItem {
    Item::Kind kind = Item::Text;
    QRectF box;       // mm from the page's top-left corner
    QPointF from, to; // lines
    QString text;     // text, or the image's full path
    FontStyle font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;
    double lineWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;
    bool wrap = false;
    bool autoHeight = false;
    int sourceLine = 0; // line of the template that placed it
    QString symbology;  // barcode: as the template names it
    QString fault;      // barcode: why it prints nothing (an invalid value)
};

struct PlacedBand {
    BandKind kind = BandKind::Data;
    double y = 0; // mm from the page's top edge
    double height = 0;
};

struct Page {
    QList<PlacedItem> items;
    QList<PlacedBand> bands;
};

class PageSource;

// The pages of a laid-out report. The breaks are found when the report is laid
// out; a page's items are placed when the page is asked for (shown, printed,
// searched), so a report of thousands of pages never holds them all. Copies
// share the layout.
class PageList {
public:
    PageList() = default;
    PageList(std::shared_ptr<PageSource> source, int count);

    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // An empty page outside the document.
    Page at(int index) const;
    Page operator[](int index) const { return at(index); }
    Page first() const { return at(0); }
    Page last() const { return at(m_count - 1); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Page;
        const_iterator(const PageList *list, int index) : m_list(list), m_index(index) {}
        Page operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_index == o.m_index; }
        bool operator!=(const const_iterator &o) const { return m_index != o.m_index; }

    private:
        const PageList *m_list;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    std::shared_ptr<PageSource> m_source;
    int m_count = 0;
};

struct Document {
    QString title;
    PageSetup page;
    PageList pages;
    // What the preview should tell: barcodes left empty and why, one per line.
    QStringList notes;

    // One line per page, band and item; what tests and the find box look at.
    QString textDump() const;
    // Every text of the document, page by page, one item per line.
    QString plainText() const;
};

// Fills and lays out `tpl`. Unknown variables, missing data sets or columns and
// missing pictures fail with a message naming the template line.
// `skipCells` cells of a multi-column data band stay empty before the first row
// (a sheet of labels partly used already).
Outcome layoutReport(const Template &tpl, const QList<DataSet> &dataSets, const Variables &variables,
                     Document &out, int skipCells = 0);

// An item of a band placed with its band's corner at `offset` (mm on the page),
// with its text still to fill in.
PlacedItem placedFrom(const Item &item, const QPointF &offset);

// Text of one value as a template shows it with `format`: number patterns like
// "0.00" or "#,##0.00", date patterns like "yyyy-MM-dd", or "capitals".
QString formatValue(const QVariant &value, const QString &format);

} // namespace th::report

namespace th::report {
// Loads the job's template and lays it out.
Outcome prepareJob(const Job &job, Document &doc);
// Lays out template text not yet saved; `fileName` names it and locates its pictures.
Outcome prepareText(const QString &text, const QString &fileName, const Job &job, Document &doc);
} // namespace th::report
