/*
 * Implements undo-stack commands that swap whole template texts, plus free functions that each
 * parse a template text with TemplateSource, change settings or lines, and return the new text. A
 * caller computes the after-text with an edits function, then pushes a TextCommand holding the
 * before and after texts and selections. Undo and redo hand the matching pair to the apply
 * callback. Template lines are numbered from 1, and an item belongs to the nearest band line above
 * it. Functions that report new line numbers fill an optional output list.
 */
#include "ui/designer/designcommands.h"

#include "report/templatesource.h"

#include <algorithm>

namespace th::designer {

using report::TemplateSource;

TextCommand::TextCommand(ApplyText apply, QString before, QString after, QList<int> selBefore,
                         QList<int> selAfter, const QString &caption, int merge)
    : m_apply(std::move(apply)), m_before(std::move(before)), m_after(std::move(after)),
      m_selBefore(std::move(selBefore)), m_selAfter(std::move(selAfter)), m_merge(merge)
{
    setText(caption);
}

void TextCommand::undo()
{
    // Restores the whole text and selection taken before the change rather than reversing an edit.
    m_apply(m_before, m_selBefore);
}

void TextCommand::redo()
{
    m_apply(m_after, m_selAfter);
}

bool TextCommand::mergeWith(const QUndoCommand *other)
{
    const auto *o = dynamic_cast<const TextCommand *>(other);
    // QUndoStack only offers commands with an equal id that is not -1. Merging also needs the
    // other command to start exactly where this one ended, in both text and selection. This
    // command then keeps its own before-state and takes the other's after-state, so several
    // arrow-key steps undo in one step to the state before the first.
    if (!o || o->m_merge != m_merge || o->m_selBefore != m_selAfter || o->m_before != m_after)
        return false;
    m_after = o->m_after;
    m_selAfter = o->m_selAfter;
    return true;
}

namespace edits {

namespace {

bool isItemKeyword(const QString &k)
{
    // Keywords of items that live in a band; any other keyword except band is neither an item nor
    // a band boundary.
    return k == QLatin1String("text") || k == QLatin1String("line") || k == QLatin1String("rect") ||
           k == QLatin1String("image") || k == QLatin1String("barcode");
}

// Line after which a new item of the band starting at `bandLine` goes: its last item, or the band line.
int lastLineOfBand(const TemplateSource &src, int bandLine)
{
    int last = bandLine;
    // The scan stops at the next band line or the end of the text; non-item lines after the last
    // item do not move the insertion point.
    for (int l = bandLine + 1; l <= src.lineCount(); ++l) {
        const QString k = src.keyword(l);
        if (k == QLatin1String("band"))
            break;
        if (isItemKeyword(k))
            last = l;
    }
    return last;
}

void writeGeometry(TemplateSource &src, const Placement &p)
{
    using N = TemplateSource;
    // Line items store both ends instead of a box and return early, so x, y, w and h are never
    // written to them.
    if (p.isLine) {
        src.setValue(p.line, QStringLiteral("x1"), N::number(p.from.x()));
        src.setValue(p.line, QStringLiteral("y1"), N::number(p.from.y()));
        src.setValue(p.line, QStringLiteral("x2"), N::number(p.to.x()));
        src.setValue(p.line, QStringLiteral("y2"), N::number(p.to.y()));
        return;
    }
    src.setValue(p.line, QStringLiteral("x"), N::number(p.box.x()));
    src.setValue(p.line, QStringLiteral("y"), N::number(p.box.y()));
    src.setValue(p.line, QStringLiteral("w"), N::number(p.box.width()));
    src.setValue(p.line, QStringLiteral("h"), N::number(p.box.height()));
}

int bandOf(const TemplateSource &src, int line)
{
    // The walk starts at the line itself, so a band line is its own band; 0 means there is no band
    // line above.
    for (int l = line; l >= 1; --l)
        if (src.keyword(l) == QLatin1String("band"))
            return l;
    return 0;
}

} // namespace

QString place(const QString &text, const QList<Placement> &places, QList<int> *lines)
{
    TemplateSource src(text);
    // Geometry is written before any line moves, while each Placement's line still names its item.
    for (const Placement &p : places)
        writeGeometry(src, p);
    // Lines are tagged so they can be found again once others moved.
    struct Entry {
        QString text;
        int orig;
    };
    QList<Entry> entries;
    // Each entry pairs a line's text with its original 1-based number.
    for (int l = 1; l <= src.lineCount(); ++l)
        entries << Entry{src.line(l), l};
    QList<Placement> moving;
    for (const Placement &p : places)
        if (p.bandLine != bandOf(src, p.line))
            moving << p;
    auto indexOf = [&entries](int orig) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].orig == orig)
                return i;
        return -1;
    };
    for (const Placement &p : moving) {
        const int from = indexOf(p.line);
        // Taking the entry out first keeps it from being counted among the target band's items.
        const Entry e = entries.takeAt(from);
        // The end of the target band's items among the entries left.
        const int band = indexOf(p.bandLine);
        // at starts at the band line, so a band with no items gets the moved item directly after
        // its header.
        int at = band;
        for (int i = band + 1; i < entries.size(); ++i) {
            const QString k = TemplateSource(entries[i].text).keyword(1);
            if (k == QLatin1String("band"))
                break;
            if (isItemKeyword(k))
                at = i;
        }
        entries.insert(at + 1, e);
    }
    QStringList out;
    for (const Entry &e : entries)
        out << e.text;
    if (lines) {
        lines->clear();
        for (const Placement &p : places)
            *lines << indexOf(p.line) + 1;
    }
    return out.join(QLatin1Char('\n'));
}

QString setBandHeight(const QString &text, int bandLine, double height)
{
    TemplateSource src(text);
    src.setValue(bandLine, QStringLiteral("height"), TemplateSource::number(height));
    return src.text();
}

QString addStatements(const QString &text, int bandLine, const QStringList &statements, QList<int> *lines)
{
    TemplateSource src(text);
    // New lines go right after the band's last item, or right after the band line when it has
    // none; several statements keep their order on consecutive lines.
    const int after = lastLineOfBand(src, bandLine);
    src.insertLines(after + 1, statements);
    if (lines) {
        lines->clear();
        for (int i = 0; i < statements.size(); ++i)
            *lines << after + 1 + i;
    }
    return src.text();
}

QString removeLines(const QString &text, QList<int> lines)
{
    TemplateSource src(text);
    // Removing from the highest line down keeps the lower numbers valid, and dropping adjacent
    // duplicates after sorting avoids removing one line twice.
    std::sort(lines.begin(), lines.end(), std::greater<int>());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (int l : lines)
        src.removeLine(l);
    return src.text();
}

QString newStatement(report::Item::Kind kind, const QPointF &at, const QString &content, double bandHeight)
{
    using N = TemplateSource;
    const QString x = N::number(at.x()), y = N::number(at.y());
    // The default height is the room left below the point, kept within 3–7 mm: band height 20 with
    // y 18 gives 3, and y 5 gives 7.
    const double h = std::clamp(bandHeight - at.y(), 3.0, 7.0);
    switch (kind) {
    case report::Item::Text:
        return QStringLiteral("text x=%1 y=%2 w=40 h=%3 %4")
            .arg(x, y, N::number(h), N::quoted(content, true));
    case report::Item::Line:
        return QStringLiteral("line x1=%1 y1=%2 x2=%3 y2=%2 width=0.3").arg(x, y, N::number(at.x() + 40));
    case report::Item::Rect:
        // Rectangles are at least 5 mm tall even when h was clamped lower.
        return QStringLiteral("rect x=%1 y=%2 w=40 h=%3").arg(x, y, N::number(std::max(h, 5.0)));
    case report::Item::Image:
        // Images and barcodes clamp the remaining band height to their own ranges, 5–15 mm and
        // 5–12 mm.
        return QStringLiteral("image x=%1 y=%2 w=30 h=%3 file=%4")
            .arg(x, y, N::number(std::clamp(bandHeight - at.y(), 5.0, 15.0)), N::quoted(content, true));
    case report::Item::Barcode:
        return QStringLiteral("barcode x=%1 y=%2 w=40 h=%3 %4")
            .arg(x, y, N::number(std::clamp(bandHeight - at.y(), 5.0, 12.0)), N::quoted(content, true));
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

QString shifted(const QString &statement, double dx, double dy)
{
    TemplateSource src(statement);
    // The statement is parsed as a one-line source. Line items shift both ends, others only their
    // top-left corner, and coordinate keys that are absent are not added.
    const bool isLine = src.keyword(1) == QLatin1String("line");
    const QStringList xs =
        isLine ? QStringList{QStringLiteral("x1"), QStringLiteral("x2")} : QStringList{QStringLiteral("x")};
    const QStringList ys =
        isLine ? QStringList{QStringLiteral("y1"), QStringLiteral("y2")} : QStringList{QStringLiteral("y")};
    for (const QString &k : xs) {
        bool found = false;
        const double v = src.value(1, k, &found).toDouble();
        if (found)
            src.setValue(1, k, TemplateSource::number(v + dx));
    }
    for (const QString &k : ys) {
        bool found = false;
        const double v = src.value(1, k, &found).toDouble();
        if (found)
            src.setValue(1, k, TemplateSource::number(v + dy));
    }
    return src.text();
}

} // namespace edits

} // namespace th::designer
