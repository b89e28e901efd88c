/*
 * Paints laid-out pages with QPainter. Each item's millimetre box is multiplied by k, the device's
 * pixels per millimetre, and then drawn according to its kind. paintPage walks a page's items in
 * order and gives each one a highlight level for paintItem. writePdf and printDocument each open a
 * painter on their device, set the page layout from pageLayoutOf, derive k from the device
 * resolution and call paintPage once per page. Pictures are read once per path into a static
 * cache; nothing here ever removes entries from it.
 */
#include "report/reportrender.h"

#include "report/bandgrowth.h"
#include "report/barcodesymbol.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace th::report {

namespace {

// Decodes each path only on its first request. A path that fails to load is stored as a null
// image, so it is not tried again and paintItem simply skips it.
const QImage &cachedImage(const QString &path)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QImage(path));
    return *it;
}

// Turns millimetres into device units. For example, at 300 dpi k = 300/25.4 ≈ 11.81, so a box 10
// mm wide becomes about 118 units wide.
QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// Draws only the sides whose bits are set in frame, using the painter's current pen. Filling the
// box is left to the caller.
void drawFrame(QPainter &p, const QRectF &r, int frame)
{
    if (frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
}

void drawText(QPainter &p, const PlacedItem &it, const QRectF &r, double k, double fontScale)
{
    // The 0.6 mm padding is applied only left and right, so vertical alignment still uses the full
    // height of the box.
    const double pad = 0.6 * k;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    QFont f = reportFont(it.font, fontScale);
    const int flags = int(it.align) | (it.wrap ? Qt::TextWordWrap : 0);
    // Wrapped text keeps its size and flows onto more lines; only unwrapped text is measured and
    // shrunk.
    if (!it.wrap) {
        // A value that does not fit is drawn smaller rather than cut off.
        QFontMetricsF fm(f, p.device());
        double widest = 0;
        for (const QString &line : it.text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest > inner.width() && widest > 0) {
            // The shrink factor never goes below 0.6. With a 30 mm inner width, a 40 mm line gives
            // 0.75 and fits exactly; a 100 mm line gets 0.6 and still overflows, and the clip then
            // cuts it.
            const double shrink = std::max(0.6, inner.width() / widest);
            f.setPointSizeF(std::max(1.0, f.pointSizeF() * shrink));
        }
    }
    p.setFont(f);
    p.setPen(it.color);
    p.save();
    // The clip reaches half a unit beyond the box so glyph edges on the border survive.
    // save/restore keeps this clip from affecting later items.
    p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.drawText(inner, flags, it.text);
    p.restore();
}

void drawBarcode(QPainter &p, const PlacedItem &it, const QRectF &r, double fontScale)
{
    // Items whose value was rejected during layout print nothing here; the reason is carried in
    // Document::notes instead.
    if (!it.fault.isEmpty())
        return;
    QFont f = reportFont(it.font, fontScale);
    paintSymbol(p, r, it.symbology, it.text, it.color, f);
}

} // namespace

void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color)
{
    // Builds a throwaway barcode item with a 7-point default font and an empty symbology, and
    // draws it at font scale 1.
    PlacedItem it;
    it.kind = Item::Barcode;
    it.text = text;
    it.color = color;
    it.font.families = defaultFamilies();
    it.font.size = 7;
    drawBarcode(painter, it, rect, 1);
}

void paintItem(QPainter &p, const PlacedItem &it, double k, double fontScale, int mark)
{
    const QRectF r = scaled(it.box, k);
    QPen pen(it.color);
    // The pen is never thinner than 0.5 device units, so hairlines stay visible at low resolution.
    // A 0.2 mm line at 300 dpi is about 2.36 units wide.
    pen.setWidthF(std::max(0.5, it.lineWidth * k));
    pen.setCapStyle(Qt::SquareCap);
    switch (it.kind) {
    case Item::Line:
        p.setPen(pen);
        p.drawLine(it.from * k, it.to * k);
        break;
    case Item::Rect:
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        p.setPen(pen);
        drawFrame(p, r, it.frame);
        break;
    case Item::Image: {
        const QImage &img = cachedImage(it.text);
        if (!img.isNull()) {
            // The picture is fitted inside the box without distortion and centred. For example, a
            // 200×100 image in a 50×50 box becomes 50×25, offset 12.5 from the top.
            QSizeF s = img.size().scaled(r.size().toSize(), Qt::KeepAspectRatio);
            const QRectF target(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                                s.width(), s.height());
            p.drawImage(target, img);
        }
        break;
    }
    case Item::Barcode:
        drawBarcode(p, it, r, fontScale);
        break;
    case Item::Text:
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        // Highlights are painted after the fill but before the frame and the text, so the text
        // stays readable. The current match (2) is orange and more opaque than other matches (1).
        if (mark > 0)
            p.fillRect(r, mark > 1 ? QColor(255, 140, 0, 150) : QColor(255, 235, 0, 130));
        if (it.frame) {
            p.setPen(pen);
            drawFrame(p, r, it.frame);
        }
        if (!it.text.isEmpty())
            drawText(p, it, r, k, fontScale);
        break;
    }
}

void paintPage(QPainter &p, const Document &doc, int index, double k, double fontScale,
               const QList<int> &marks, int current)
{
    // An index outside the document draws nothing.
    if (index < 0 || index >= doc.pages.size())
        return;
    // operator[] returns the Page by value, and this reference keeps that temporary alive for the
    // whole function.
    const Page &page = doc.pages[index];
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < page.items.size(); ++i)
        paintItem(p, page.items[i], k, fontScale, i == current ? 2 : marks.contains(i) ? 1 : 0);
    p.restore();
}

QPageLayout pageLayoutOf(const Document &doc)
{
    // The size is given portrait-wise; orientation turns it.
    const double w = std::min(doc.page.width, doc.page.height);
    const double h = std::max(doc.page.width, doc.page.height);
    // ExactMatch stops Qt from snapping custom sizes, such as an 80 mm roll, to the nearest
    // standard paper. A 297×210 landscape page is passed as 210×297 with Landscape.
    QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
                       doc.page.width > doc.page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Outcome writePdf(const Document &doc, const QString &path)
{
    if (path.trimmed().isEmpty())
        return Outcome::fail(QStringLiteral("没有指定PDF文件"));
    // QSaveFile writes to a temporary file and replaces path only on commit, so any failure leaves
    // an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    {
        // The writer and painter live in this inner scope so they are destroyed, and all PDF data
        // flushed, before commit.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("TallyHouse"));
        writer.setTitle(doc.title);
        writer.setPageLayout(pageLayoutOf(doc));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return Outcome::fail(QStringLiteral("无法写入文件“%1”").arg(path));
        }
        const double k = writer.resolution() / 25.4;
        for (int i = 0; i < doc.pages.size(); ++i) {
            // The first page exists once the painter begins, so newPage is called only between
            // pages.
            if (i > 0)
                writer.newPage();
            paintPage(painter, doc, i, k);
        }
        painter.end();
    }
    if (!file.commit())
        return Outcome::fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    return Outcome::success();
}

Outcome printDocument(const Document &doc, QPrinter &printer)
{
    // Full-page mode puts the origin at the paper corner, which matches item boxes measured from
    // the page's top-left with zero layout margins.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    QPainter painter;
    if (!painter.begin(&printer))
        return Outcome::fail(QStringLiteral("打印机无法打印，请检查打印机设置"));
    int from = 0, to = int(doc.pages.size()) - 1;
    // Printer pages are numbered from 1. Range 3–5 on a 4-page document gives from 2 and to 3. A
    // fromPage of 0 means no range was chosen, so every page prints.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, printer.toPage() - 1);
    }
    const double k = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        paintPage(painter, doc, i, k);
    }
    painter.end();
    return Outcome::success();
}

} // namespace th::report
