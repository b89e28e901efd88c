#include "report/bandgrowth.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <cmath>

namespace th::report {

namespace {

constexpr double kEps = 0.05;
// Texts are measured at the resolution of a PDF page, where the line breaks are final.
constexpr double kDpi = 1200;
constexpr double kPxPerMm = kDpi / 25.4;
// Room left and right of a text inside its box, and above and below its lines.
constexpr double kPad = 0.6;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

struct TextLines {
    QList<double> bottoms; // mm from the first line's top to each line's bottom
    QList<int> ends;       // character index after each line
};

// The lines of `text` in a box `width` mm wide, laid out as QPainter::drawText does.
TextLines linesOf(const QString &text, const FontStyle &style, double width, bool wrap)
{
    TextLines out;
    const QFont font = reportFont(style);
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, const_cast<QImage *>(&measureDevice()));
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font, &measureDevice()).leading();
    const double widthPx = std::max(1.0, width * kPxPerMm);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        if (!out.ends.isEmpty())
            y += leading;
        y += line.height();
        out.bottoms << y / kPxPerMm;
        out.ends << line.textStart() + line.textLength();
    }
    layout.endLayout();
    return out;
}

bool crosses(double top, double bottom, double at)
{
    return top < at - kEps && bottom > at + kEps;
}

} // namespace

QFont reportFont(const FontStyle &style, double scale)
{
    QFont f;
    f.setFamilies(style.families.isEmpty() ? defaultFamilies() : style.families);
    f.setPointSizeF(std::max(1.0, style.size * scale));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

double neededHeight(const PlacedItem &item)
{
    if (item.text.isEmpty())
        return 0;
    const TextLines lines = linesOf(item.text, item.font, item.box.width() - 2 * kPad, item.wrap);
    return lines.bottoms.isEmpty() ? 0 : lines.bottoms.last() + 2 * kPad;
}

void growBand(BandRun &run)
{
    const double h = run.height;
    struct Growth {
        double bottom; // where the text ended as drawn
        double by;
    };
    QList<Growth> grown;
    QList<double> growthOf(run.items.size(), 0);
    for (int i = 0; i < run.items.size(); ++i) {
        PlacedItem &it = run.items[i];
        if (it.kind != Item::Text || !it.autoHeight)
            continue;
        const double need = neededHeight(it);
        if (need <= it.box.height() + kEps)
            continue;
        growthOf[i] = need - it.box.height();
        grown << Growth{it.box.bottom(), growthOf[i]};
    }
    if (grown.isEmpty())
        return;
    // The band grows as much as its most grown text, keeping the room under it.
    double total = 0;
    for (const Growth &g : grown)
        total = std::max(total, g.by);
    // How far something starting at `top` moves: as far as the grown texts above it.
    auto shiftAt = [&](double top) {
        double s = 0;
        for (const Growth &g : grown)
            if (g.bottom <= top + kEps)
                s = std::max(s, g.by);
        return s;
    };
    for (int i = 0; i < run.items.size(); ++i) {
        PlacedItem &it = run.items[i];
        if (it.kind == Item::Line) {
            const double s = shiftAt(std::min(it.from.y(), it.to.y()));
            for (QPointF *p : {&it.from, &it.to})
                p->ry() = std::abs(p->y() - h) < kEps ? h + total : p->y() + s;
            it.box = QRectF(it.from, it.to).normalized();
            continue;
        }
        const double top = it.box.top();
        const bool onBottom = std::abs(it.box.bottom() - h) < kEps;
        if (growthOf[i] > 0) {
            it.box.setHeight(it.box.height() + (onBottom ? total : growthOf[i]));
            continue;
        }
        const double s = shiftAt(top);
        it.box.moveTop(top + s);
        if (onBottom)
            it.box.setBottom(h + total);
    }
    run.height = h + total;
    run.grew = run.grew || total > kEps;
}

BandRun cutBand(BandRun &run, double at)
{
    BandRun rest;
    rest.height = std::max(0.0, run.height - at);
    rest.grew = run.grew;
    QList<PlacedItem> head;
    for (const PlacedItem &it : std::as_const(run.items)) {
        if (it.kind == Item::Line) {
            const double top = std::min(it.from.y(), it.to.y());
            const double bottom = std::max(it.from.y(), it.to.y());
            if (bottom <= at + kEps) {
                head << it;
            } else if (top >= at - kEps) {
                PlacedItem t = it;
                t.from.ry() -= at;
                t.to.ry() -= at;
                t.box.translate(0, -at);
                rest.items << t;
            } else {
                // A line across the cut: the part above and the part below.
                const double k = (at - it.from.y()) / (it.to.y() - it.from.y());
                const QPointF mid = it.from + (it.to - it.from) * k;
                PlacedItem a = it, b = it;
                (it.from.y() < it.to.y() ? a.to : a.from) = mid;
                (it.from.y() < it.to.y() ? b.from : b.to) = mid;
                a.box = QRectF(a.from, a.to).normalized();
                b.from.ry() -= at;
                b.to.ry() -= at;
                b.box = QRectF(b.from, b.to).normalized();
                head << a;
                rest.items << b;
            }
            continue;
        }
        const double top = it.box.top();
        const double bottom = it.box.bottom();
        if (bottom <= at + kEps) {
            head << it;
            continue;
        }
        if (top >= at - kEps) {
            PlacedItem t = it;
            t.box.translate(0, -at);
            rest.items << t;
            continue;
        }
        if (it.kind == Item::Image || it.kind == Item::Barcode) {
            // A picture is not cut: it starts the next page.
            PlacedItem t = it;
            t.box.moveTop(0);
            rest.items << t;
            continue;
        }
        PlacedItem a = it, b = it;
        a.box.setBottom(at);
        b.box = QRectF(it.box.left(), 0, it.box.width(), bottom - at);
        if (it.kind == Item::Text) {
            const double room = at - top - 2 * kPad;
            const TextLines lines = linesOf(it.text, it.font, it.box.width() - 2 * kPad, it.wrap);
            int fit = 0;
            while (fit < lines.bottoms.size() && lines.bottoms[fit] <= room + kEps)
                ++fit;
            const int split = fit == 0 ? 0 : lines.ends[fit - 1];
            a.text = it.text.left(split);
            b.text = it.text.mid(split);
            while (b.text.startsWith(QLatin1Char('\n')) || b.text.startsWith(QLatin1Char(' ')))
                b.text.remove(0, 1);
            // The lines read on from the top of each part.
            if (fit < lines.bottoms.size() && fit > 0) {
                a.align = (a.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                b.align = (b.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            }
        }
        head << a;
        rest.items << b;
    }
    run.items = head;
    run.height = at;
    // The lines that went on may need more room than the part of the box below the cut.
    growBand(rest);
    return rest;
}

} // namespace th::report
