/*
 * Parses line-based report template text into a Template. Each non-blank, non-comment line is
 * split into bare words, key=value pairs and quoted strings, and its first word selects report,
 * band or one of the item kinds. Parser fills the template through a reference, tracks the current
 * line for messages, and keeps the last fault, which the read methods set through bad() and run()
 * wraps with the file name and line. Items always attach to the most recently declared band, so
 * line order matters: one report line first, then each band followed by its items. Free functions
 * split contents into literal and [expression] parts, list every expression a template uses, load
 * template files and resolve picture paths.
 */
#include "report/reporttemplate.h"

#include "report/barcodesymbol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <cmath>

namespace th::report {

namespace {

using Token = TemplateToken;

} // namespace

// Produces tokens with begin and end offsets into line. Keys are lowercased; values are kept as
// written. For example, `text x=5 "Sum: [Total]" bold` gives text, x=5, the quoted content and
// bold. It fails, setting fault, on an unclosed quote, an '=' with no name before it, or a quote
// directly after a word.
bool tokenizeLine(const QString &line, QList<TemplateToken> &tokens, QString &fault)
{
    int i = 0;
    const int n = int(line.size());
    auto readQuoted = [&](QString &out) -> bool {
        ++i; // opening quote
        while (i < n) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('\\') && i + 1 < n) {
                const QChar e = line.at(i + 1);
                out += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e;
                i += 2;
                continue;
            }
            if (c == QLatin1Char('"')) {
                ++i;
                return true;
            }
            out += c;
            ++i;
        }
        fault = QStringLiteral("引号没有结束");
        return false;
    };
    while (i < n) {
        while (i < n && line.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        Token t;
        t.begin = i;
        if (line.at(i) == QLatin1Char('"')) {
            t.quoted = true;
            if (!readQuoted(t.value))
                return false;
        } else {
            QString word;
            // A bare word stops at whitespace, '=' or a quote, so `x=5` splits into a key and a
            // value.
            while (i < n && !line.at(i).isSpace() && line.at(i) != QLatin1Char('=') &&
                   line.at(i) != QLatin1Char('"'))
                word += line.at(i++);
            if (i < n && line.at(i) == QLatin1Char('=')) {
                ++i;
                t.key = word.toLower();
                if (t.key.isEmpty()) {
                    fault = QStringLiteral("“=”前缺少名称");
                    return false;
                }
                if (i < n && line.at(i) == QLatin1Char('"')) {
                    t.quoted = true;
                    if (!readQuoted(t.value))
                        return false;
                } else {
                    // An unquoted value runs to the next whitespace and may itself contain '=' or
                    // quotes; for example, a=b=c gives key a with value b=c.
                    while (i < n && !line.at(i).isSpace())
                        t.value += line.at(i++);
                }
            } else if (i < n && line.at(i) == QLatin1Char('"')) {
                // A word glued to a quote, as in bold"x", is rejected rather than split into two
                // tokens.
                fault = QStringLiteral("“%1”后缺少空格").arg(word);
                return false;
            } else {
                t.value = word;
            }
        }
        t.end = i;
        tokens << t;
    }
    return true;
}

namespace {

// Fails on text that does not parse, on infinity or NaN, and on values outside the inclusive range
// [min, max]. On failure out is left unchanged.
bool toNumber(const QString &text, double &out, double min, double max)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return false;
    out = v;
    return true;
}

const QMap<QString, std::pair<double, double>> &pageSizes()
{
    // Named papers in millimetres, written portrait-wise as width then height. The keys are
    // lowercase and are matched against the lowercased paper value.
    static const QMap<QString, std::pair<double, double>> sizes{{QStringLiteral("a3"), {297, 420}},
                                                                {QStringLiteral("a4"), {210, 297}},
                                                                {QStringLiteral("a5"), {148, 210}},
                                                                {QStringLiteral("b5"), {176, 250}},
                                                                {QStringLiteral("letter"), {215.9, 279.4}}};
    return sizes;
}

class Parser {
public:
    // The parser writes straight into out, and run resets it first. After a failure out therefore
    // holds whatever was parsed up to the failing line.
    Parser(const QString &fileName, Template &out) : m_file(fileName), m_t(out) {}

    Outcome run(const QString &text)
    {
        m_t = Template{};
        m_t.fileName = m_file;
        m_t.font.families = defaultFamilies();
        QString body = text;
        // A leading byte-order mark would otherwise stick to the first keyword and make it
        // unrecognised.
        if (body.startsWith(QChar(0xFEFF))) // saved by editors that mark UTF-8
            body.remove(0, 1);
        // Lines are split only on '\n'; the trimmed() call below drops any '\r'. Blank and comment
        // lines still count, so m_line matches the line number an editor shows.
        const QStringList lines = body.split(QLatin1Char('\n'));
        bool sawReport = false;
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            QString line = lines.at(i).trimmed();
            // '#' and ';' start a comment only at the beginning of a trimmed line. Inside a line
            // they are ordinary characters.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
                continue;
            QList<Token> tokens;
            QString fault;
            if (!tokenizeLine(line, tokens, fault))
                return fail(fault);
            if (tokens.isEmpty())
                continue;
            const Token head = tokens.takeFirst();
            // The first token must be a bare keyword; a key=value pair or a quoted string in that
            // position is an error.
            if (!head.key.isEmpty() || head.quoted)
                return fail(QStringLiteral("行首应是 report、band、text、line、rect、image 或 barcode"));
            const QString word = head.value.toLower();
            bool ok = false;
            if (word == QLatin1String("report")) {
                // The report line must come first because readBand checks each band's height
                // against the paper and margins this line sets.
                if (sawReport || !m_t.bands.isEmpty())
                    return fail(QStringLiteral("report 只能写一次，且要写在所有 band 之前"));
                sawReport = true;
                ok = readReport(tokens);
            } else if (word == QLatin1String("band")) {
                ok = readBand(tokens);
            } else if (word == QLatin1String("text") || word == QLatin1String("line") ||
                       word == QLatin1String("rect") || word == QLatin1String("image") ||
                       word == QLatin1String("barcode")) {
                if (m_t.bands.isEmpty())
                    return fail(QStringLiteral("“%1”之前必须先有 band").arg(word));
                ok = readItem(word, tokens);
            } else {
                return fail(QStringLiteral("不认识的关键字“%1”").arg(head.value));
            }
            if (!ok)
                return fail(m_fault);
        }
        if (!sawReport)
            return Outcome::fail(QStringLiteral("报表模板“%1”有误：缺少 report 行").arg(m_file));
        // The single-data-band rule is checked once the whole file is read, so this message names
        // only the file, not a line.
        int dataBands = 0;
        for (const Band &b : m_t.bands)
            dataBands += b.kind == BandKind::Data ? 1 : 0;
        if (dataBands > 1)
            return Outcome::fail(QStringLiteral("报表模板“%1”有误：只能有一个 data 区").arg(m_file));
        return Outcome::success();
    }

private:
    Outcome fail(const QString &fault) const
    {
        return Outcome::fail(
            QStringLiteral("报表模板“%1”第 %2 行有误：%3").arg(m_file).arg(m_line).arg(fault));
    }
    // Stores the message and returns false, so the read methods can end with `return bad(...)` and
    // run() can wrap m_fault with the file and line.
    bool bad(const QString &fault)
    {
        m_fault = fault;
        return false;
    }
    bool number(const Token &t, double &out, double min, double max)
    {
        if (toNumber(t.value, out, min, max))
            return true;
        // For example, size=200 produces the message "size=200 不是 3 到 144 之间的数".
        return bad(QStringLiteral("%1=%2 不是 %3 到 %4 之间的数").arg(t.key, t.value).arg(min).arg(max));
    }

    // Sets handled to tell the caller whether the token was a font option. It returns false only
    // when a size is out of range.
    bool readFont(const Token &t, FontStyle &f, bool &handled)
    {
        handled = true;
        if (t.key == QLatin1String("font")) {
            QStringList fams = t.value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &s : fams)
                s = s.trimmed();
            // The named families come first, with the defaults appended as fallbacks; font="Arial,
            // SimHei" yields Arial, SimHei, then the default list.
            f.families = fams + defaultFamilies();
            return true;
        }
        if (t.key == QLatin1String("size") || t.key == QLatin1String("fontsize"))
            return number(t, f.size, 3, 144);
        if (t.key.isEmpty() && !t.quoted) {
            const QString w = t.value.toLower();
            // The assignment evaluates to true, so a style word always succeeds.
            if (w == QLatin1String("bold"))
                return f.bold = true;
            if (w == QLatin1String("italic"))
                return f.italic = true;
            if (w == QLatin1String("underline"))
                return f.underline = true;
        }
        handled = false;
        return true;
    }

    // Tokens apply in order, so a repeated key overwrites the earlier one. Font options here set
    // m_t.font, which readItem copies into each item as the item's starting font.
    bool readReport(const QList<Token> &tokens)
    {
        PageSetup &p = m_t.page;
        QString orientation = QStringLiteral("portrait");
        for (const Token &t : tokens) {
            bool handled = false;
            if (!readFont(t, m_t.font, handled))
                return false;
            if (handled)
                continue;
            if (t.key == QLatin1String("title")) {
                m_t.title = t.value;
            } else if (t.key == QLatin1String("paper")) {
                p.size = t.value;
            } else if (t.key == QLatin1String("orientation")) {
                orientation = t.value.toLower();
                if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
                    return bad(QStringLiteral("orientation 只能是 portrait 或 landscape"));
            } else if (t.key == QLatin1String("margins")) {
                // A single number sets all four margins (margins=10 gives 10 on every side). Four
                // numbers are left, top, right and bottom. Each must lie between 0 and 100.
                const QStringList parts = t.value.split(QLatin1Char(','));
                double v[4];
                if (parts.size() != 4 && parts.size() != 1)
                    return bad(QStringLiteral("margins 应写成 左,上,右,下（毫米）"));
                for (int i = 0; i < 4; ++i)
                    if (!toNumber(parts.value(parts.size() == 1 ? 0 : i), v[i], 0, 100))
                        return bad(QStringLiteral("margins 应写成 左,上,右,下（毫米）"));
                p.left = v[0];
                p.top = v[1];
                p.right = v[2];
                p.bottom = v[3];
            } else {
                return bad(QStringLiteral("report 行不认识“%1”").arg(t.key.isEmpty() ? t.value : t.key));
            }
        }
        const QString size = p.size.toLower();
        double w = 0, h = 0;
        if (pageSizes().contains(size)) {
            w = pageSizes()[size].first;
            h = pageSizes()[size].second;
        } else {
            const QStringList wh = size.split(QLatin1Char('x'));
            // A roll of receipts: as long as the content, laid out on the longest page.
            p.autoHeight = wh.size() == 2 && wh[1].trimmed() == QLatin1String("auto");
            // A paper such as 80xauto marks a roll and takes its height from kRollLength.
            // Otherwise the form is width×height, with the width between 20 and 1000 and the
            // height between 20 and 2000.
            if (p.autoHeight)
                h = kRollLength;
            if (wh.size() != 2 || !toNumber(wh[0], w, 20, 1000) ||
                (!p.autoHeight && !toNumber(wh[1], h, 20, 2000)))
                return bad(QStringLiteral("纸张“%1”不认识，可写 A4、A5、B5、Letter、宽x高 或 宽xauto（毫米）")
                               .arg(p.size));
            if (p.autoHeight && orientation == QLatin1String("landscape"))
                return bad(QStringLiteral("卷纸（宽xauto）不能横向"));
        }
        p.landscape = orientation == QLatin1String("landscape");
        // Landscape makes the longer side the width, so A4 landscape becomes 297×210. A custom
        // 300x200 in portrait stays 300×200, and pageLayoutOf then reports it as landscape because
        // its width exceeds its height.
        p.width = p.landscape ? std::max(w, h) : w;
        p.height = p.landscape ? std::min(w, h) : h;
        // At least 10 mm of paper must remain between the margins in each direction. A4 portrait
        // with left=100 and right=100 leaves 10, which is exactly the limit and is refused.
        if (p.left + p.right >= p.width - 10 || p.top + p.bottom >= p.height - 10)
            return bad(QStringLiteral("页边距太大，纸上放不下内容"));
        return true;
    }

    bool readBand(const QList<Token> &tokens)
    {
        static const QHash<QString, BandKind> kinds{{QStringLiteral("title"), BandKind::Title},
                                                    {QStringLiteral("pageheader"), BandKind::PageHeader},
                                                    {QStringLiteral("columnheader"), BandKind::ColumnHeader},
                                                    {QStringLiteral("groupheader"), BandKind::GroupHeader},
                                                    {QStringLiteral("data"), BandKind::Data},
                                                    {QStringLiteral("groupfooter"), BandKind::GroupFooter},
                                                    {QStringLiteral("summary"), BandKind::Summary},
                                                    {QStringLiteral("pagefooter"), BandKind::PageFooter}};
        // The band's kind must be the first token, as a bare word; which options are accepted
        // after it depends on that kind.
        if (tokens.isEmpty() || !tokens.first().key.isEmpty() || tokens.first().quoted ||
            !kinds.contains(tokens.first().value.toLower()))
            return bad(QStringLiteral("band 后应写区的种类：title、pageheader、columnheader、groupheader、"
                                      "data、groupfooter、summary、pagefooter"));
        Band b;
        b.line = m_line;
        b.kind = kinds.value(tokens.first().value.toLower());
        // Column titles repeat on every page unless told otherwise.
        b.everyPage = b.kind == BandKind::ColumnHeader;
        // everypage is accepted only on title, column header and group header bands; firstpage
        // only on page bands; keeptogether on every band except page bands.
        const bool repeats =
            b.kind == BandKind::Title || b.kind == BandKind::ColumnHeader || b.kind == BandKind::GroupHeader;
        const bool pageBand = b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter;
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            const Token &t = tokens.at(i);
            if (t.key == QLatin1String("height")) {
                if (!number(t, b.height, 0, 1000))
                    return false;
            } else if (t.key == QLatin1String("dataset") && b.kind == BandKind::Data) {
                b.dataSet = t.value;
            } else if (t.key == QLatin1String("columns") && b.kind == BandKind::Data) {
                double v = 0;
                if (!number(t, v, 1, 20))
                    return false;
                // The value is truncated, so columns=2.7 gives 2.
                b.columns = int(v);
            } else if (t.key == QLatin1String("colwidth") && b.kind == BandKind::Data) {
                if (!number(t, b.columnWidth, 1, 1000))
                    return false;
            } else if (t.key == QLatin1String("minrows") && b.kind == BandKind::Data) {
                double v = 0;
                if (!number(t, v, 0, 200))
                    return false;
                b.minRows = int(v);
            } else if ((t.key == QLatin1String("firstpage") && pageBand) ||
                       (t.key == QLatin1String("everypage") && repeats) ||
                       (t.key == QLatin1String("keeptogether") && !pageBand)) {
                const QString v = t.value.toLower();
                if (v != QLatin1String("yes") && v != QLatin1String("no"))
                    return bad(QStringLiteral("%1 只能是 yes 或 no").arg(t.key));
                // Picks which of the three yes/no flags this key sets.
                bool &flag = t.key == QLatin1String("firstpage")   ? b.firstPage
                             : t.key == QLatin1String("everypage") ? b.everyPage
                                                                   : b.keepTogether;
                flag = v == QLatin1String("yes");
            } else if (t.key == QLatin1String("by") &&
                       (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)) {
                b.groupBy = t.value;
            } else if (t.key == QLatin1String("printif") && b.kind != BandKind::Data) {
                QList<TextPart> parts;
                QString fault;
                // The condition is only checked for balanced brackets here; its raw text is stored
                // and the split parts are thrown away.
                if (!splitExpressions(t.value, parts, &fault))
                    return bad(fault);
                b.printIf = t.value;
            } else {
                return bad(QStringLiteral("band %1 不认识“%2”")
                               .arg(tokens.first().value, t.key.isEmpty() ? t.value : t.key));
            }
        }
        if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) && b.groupBy.isEmpty())
            return bad(QStringLiteral("分组区要写 by=列名"));
        // Page header, page footer, title, summary and column header may each appear once. Group
        // bands may repeat, and data bands are limited to one at the end of run().
        if (b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter && b.kind != BandKind::Title &&
            b.kind != BandKind::Summary && b.kind != BandKind::ColumnHeader) {
            // data and group bands are fine as they are
        } else {
            for (const Band &other : m_t.bands)
                if (other.kind == b.kind)
                    return bad(QStringLiteral("band %1 只能有一个").arg(tokens.first().value));
        }
        // The usable height comes from the report line: A4 portrait with top and bottom margins of
        // 15 leaves 267 mm, so a band taller than 267 mm is rejected.
        const double usable = m_t.page.height - m_t.page.top - m_t.page.bottom;
        if (b.height > usable)
            return bad(QStringLiteral("区高 %1 毫米超过了纸张可用高度 %2 毫米").arg(b.height).arg(usable));
        m_t.bands << b;
        return true;
    }

    bool readColor(const Token &t, QColor &c)
    {
        // QColor::fromString accepts colour names and #-hex forms; anything else gives an invalid
        // colour and an error.
        c = QColor::fromString(t.value);
        if (!c.isValid())
            return bad(QStringLiteral("颜色“%1”不认识").arg(t.value));
        return true;
    }

    bool readItem(const QString &kind, const QList<Token> &tokens)
    {
        // Each item starts with the template font, left and vertically centred alignment, and, for
        // rect, a frame on all sides. Font tokens are read only for text and barcode items.
        Item it;
        it.line = m_line;
        it.font = m_t.font;
        it.kind = kind == QLatin1String("text")      ? Item::Text
                  : kind == QLatin1String("line")    ? Item::Line
                  : kind == QLatin1String("rect")    ? Item::Rect
                  : kind == QLatin1String("barcode") ? Item::Barcode
                                                     : Item::Image;
        if (it.kind == Item::Rect)
            it.frame = FrameAll;
        // The line end, width and height start at -1 so that leaving them out can be detected
        // after the loop.
        double x = 0, y = 0, w = -1, h = -1, x1 = 0, y1 = 0, x2 = -1, y2 = -1;
        bool haveContent = false;
        Qt::Alignment hAlign = Qt::AlignLeft, vAlign = Qt::AlignVCenter;
        for (const Token &t : tokens) {
            bool handled = false;
            if ((it.kind == Item::Text || it.kind == Item::Barcode) && !readFont(t, it.font, handled))
                return false;
            if (handled)
                continue;
            const QString &k = t.key;
            if (k.isEmpty()) {
                // Only the first bare quoted string becomes the content, and only for text,
                // barcode and image items; a second one falls through to the error below.
                if (t.quoted && !haveContent && it.kind != Item::Line && it.kind != Item::Rect) {
                    it.content = t.value;
                    haveContent = true;
                    continue;
                }
                if (!t.quoted && t.value.toLower() == QLatin1String("wrap") && it.kind == Item::Text) {
                    it.wrap = true;
                    continue;
                }
                if (!t.quoted && t.value.toLower() == QLatin1String("autoheight") && it.kind == Item::Text) {
                    it.autoHeight = true;
                    continue;
                }
                return bad(QStringLiteral("%1 不认识“%2”").arg(kind, t.value));
            }
            bool ok = true;
            // Keys that are not valid for this item kind fall through to the final else and are
            // reported as unknown.
            if (k == QLatin1String("x"))
                ok = number(t, x, -1000, 2000);
            else if (k == QLatin1String("y"))
                ok = number(t, y, -1000, 2000);
            else if (k == QLatin1String("w"))
                ok = number(t, w, 0, 2000);
            else if (k == QLatin1String("h"))
                ok = number(t, h, 0, 2000);
            else if (k == QLatin1String("x1") && it.kind == Item::Line)
                ok = number(t, x1, -1000, 2000);
            else if (k == QLatin1String("y1") && it.kind == Item::Line)
                ok = number(t, y1, -1000, 2000);
            else if (k == QLatin1String("x2") && it.kind == Item::Line)
                ok = number(t, x2, -1000, 2000);
            else if (k == QLatin1String("y2") && it.kind == Item::Line)
                ok = number(t, y2, -1000, 2000);
            else if (k == QLatin1String("width"))
                ok = number(t, it.lineWidth, 0, 10);
            else if (k == QLatin1String("color"))
                ok = readColor(t, it.color);
            else if (k == QLatin1String("fill"))
                ok = readColor(t, it.fill);
            else if (k == QLatin1String("file") && it.kind == Item::Image) {
                // For images, file= and a bare quoted string are interchangeable; whichever comes
                // later wins.
                it.content = t.value;
                haveContent = true;
            } else if (k == QLatin1String("align") && it.kind == Item::Text) {
                const QString a = t.value.toLower();
                if (a == QLatin1String("left"))
                    hAlign = Qt::AlignLeft;
                else if (a == QLatin1String("center"))
                    hAlign = Qt::AlignHCenter;
                else if (a == QLatin1String("right"))
                    hAlign = Qt::AlignRight;
                else
                    return bad(QStringLiteral("align 只能是 left、center 或 right"));
            } else if (k == QLatin1String("valign") && it.kind == Item::Text) {
                const QString a = t.value.toLower();
                if (a == QLatin1String("top"))
                    vAlign = Qt::AlignTop;
                else if (a == QLatin1String("middle"))
                    vAlign = Qt::AlignVCenter;
                else if (a == QLatin1String("bottom"))
                    vAlign = Qt::AlignBottom;
                else
                    return bad(QStringLiteral("valign 只能是 top、middle 或 bottom"));
            } else if (k == QLatin1String("frame") && it.kind != Item::Line && it.kind != Item::Image) {
                // The list starts from no sides. "none" clears whatever was set before it, so
                // frame=left,top draws two sides and frame=all,none draws nothing.
                it.frame = FrameNone;
                for (const QString &e : t.value.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    if (e == QLatin1String("all"))
                        it.frame |= FrameAll;
                    else if (e == QLatin1String("none"))
                        it.frame = FrameNone;
                    else if (e == QLatin1String("left"))
                        it.frame |= FrameLeft;
                    else if (e == QLatin1String("top"))
                        it.frame |= FrameTop;
                    else if (e == QLatin1String("right"))
                        it.frame |= FrameRight;
                    else if (e == QLatin1String("bottom"))
                        it.frame |= FrameBottom;
                    else
                        return bad(QStringLiteral("frame 只能由 all、none、left、top、right、bottom 组成"));
                }
            } else if (k == QLatin1String("symbology") && it.kind == Item::Barcode) {
                // A name, or "[Column]" naming it per row.
                if (!isSymbology(t.value) && !t.value.startsWith(QLatin1Char('[')))
                    return bad(QStringLiteral("symbology 只能是 %1")
                                   .arg(symbologyNames().join(QStringLiteral("、"))));
                // Stored in lowercase; a "[Column]" form is lowered too, column name included.
                it.symbology = t.value.toLower();
            } else if (k == QLatin1String("format") && it.kind == Item::Text) {
                it.format = t.value;
            } else {
                return bad(QStringLiteral("%1 不认识“%2”").arg(kind, k));
            }
            if (!ok)
                return false;
        }
        if (it.kind == Item::Line) {
            if (x2 < 0 || y2 < 0)
                return bad(QStringLiteral("line 要写 x1、y1、x2、y2"));
            it.from = QPointF(x1, y1);
            it.to = QPointF(x2, y2);
            // The box is normalised, so a line drawn right to left or bottom to top still gets a
            // box with positive size.
            it.box = QRectF(it.from, it.to).normalized();
        } else {
            if (w < 0 || h < 0)
                return bad(QStringLiteral("%1 要写 x、y、w、h").arg(kind));
            it.box = QRectF(x, y, w, h);
            if ((it.kind == Item::Text || it.kind == Item::Barcode) && !haveContent)
                return bad(QStringLiteral("%1 缺少带引号的内容").arg(kind));
            if (it.kind == Item::Image && it.content.isEmpty())
                return bad(QStringLiteral("image 要写 file=\"图片文件\""));
        }
        it.align = hAlign | vAlign;
        // Bracket errors in the contents are caught at parse time, with the template line, rather
        // than later during layout.
        if (it.kind == Item::Text || it.kind == Item::Barcode) {
            QList<TextPart> parts;
            QString fault;
            if (!splitExpressions(it.content, parts, &fault))
                return bad(fault);
        }
        // The item is added to the last band, which run() guarantees exists.
        m_t.bands.last().items << it;
        return true;
    }

    QString m_file;
    Template &m_t;
    int m_line = 0;
    QString m_fault;
};

} // namespace

// Returns the first band of that kind, as a pointer into bands; it is no longer valid once bands
// changes.
const Band *Template::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Returns every band of that kind, in template order.
QList<const Band *> Template::bandsOf(BandKind kind) const
{
    QList<const Band *> out;
    for (const Band &b : bands)
        if (b.kind == kind)
            out << &b;
    return out;
}

// Collects group keys, printif expressions and the expressions inside text, barcode and
// value-driven image contents, plus per-row barcode symbology. Duplicates are dropped, keeping
// each one's first position.
QStringList Template::expressions() const
{
    QStringList out;
    for (const Band &b : bands) {
        if (!b.groupBy.isEmpty())
            out << b.groupBy;
        QList<TextPart> condition;
        splitExpressions(b.printIf, condition);
        for (const TextPart &p : condition)
            if (p.isExpression)
                out << p.text;
        for (const Item &it : b.items) {
            if (it.kind != Item::Text && it.kind != Item::Barcode && !imageFromValue(it))
                continue;
            QList<TextPart> parts;
            splitExpressions(it.content, parts);
            if (it.kind == Item::Barcode && it.symbology.startsWith(QLatin1Char('['))) {
                QList<TextPart> more;
                splitExpressions(it.symbology, more);
                parts << more;
            }
            for (const TextPart &p : parts)
                if (p.isExpression)
                    out << p.text;
        }
    }
    out.removeDuplicates();
    return out;
}

// Doubled brackets stand for literal ones, and [name] becomes a trimmed expression part. For
// example, "No. [Id] of [[x]]" gives "No. ", the expression Id, and " of [x]". A lone ']' stays
// literal. parts is cleared first; on failure it holds only the parts gathered before the error.
bool splitExpressions(const QString &content, QList<TextPart> &parts, QString *fault)
{
    parts.clear();
    QString literal;
    const int n = int(content.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = content.at(i);
        if (c == QLatin1Char('[')) {
            if (i + 1 < n && content.at(i + 1) == QLatin1Char('[')) {
                literal += c;
                ++i;
                continue;
            }
            // The expression ends at the first ']', so an expression can never contain ']'.
            const int close = int(content.indexOf(QLatin1Char(']'), i + 1));
            if (close < 0) {
                if (fault)
                    *fault = QStringLiteral("“[”没有对应的“]”");
                return false;
            }
            const QString expr = content.mid(i + 1, close - i - 1).trimmed();
            if (expr.isEmpty() || expr.contains(QLatin1Char('['))) {
                if (fault)
                    *fault = QStringLiteral("“[]”中间应写字段、变量或合计");
                return false;
            }
            if (!literal.isEmpty())
                parts << TextPart{false, literal};
            literal.clear();
            parts << TextPart{true, expr};
            i = close;
        } else if (c == QLatin1Char(']') && i + 1 < n && content.at(i + 1) == QLatin1Char(']')) {
            literal += c;
            ++i;
        } else {
            literal += c;
        }
    }
    if (!literal.isEmpty())
        parts << TextPart{false, literal};
    return true;
}

QStringList defaultFamilies()
{
    // A fallback font list that is appended after any families a template names, and used on its
    // own when it names none.
    return {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), QStringLiteral("sans-serif")};
}

Outcome parseTemplate(const QString &text, const QString &fileName, Template &out)
{
    Parser p(fileName, out);
    return p.run(text);
}

Outcome loadTemplate(const QString &path, Template &out)
{
    // Messages name the template by its short file name. After parsing, fileName is replaced by
    // the full path, even on failure, so imagePathFor can locate pictures next to the template.
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return Outcome::fail(QStringLiteral("报表模板“%1”不存在").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::fail(QStringLiteral("报表模板“%1”无法打开：%2").arg(path, f.errorString()));
    // Files over 4 MiB are refused before reading; the bytes are decoded as UTF-8.
    if (f.size() > 4 * 1024 * 1024)
        return Outcome::fail(QStringLiteral("报表模板“%1”太大，不像是报表模板").arg(path));
    const QByteArray bytes = f.readAll();
    Outcome o = parseTemplate(QString::fromUtf8(bytes), name, out);
    out.fileName = path;
    return o;
}

QString imagePathFor(const QString &templatePath, const QString &file)
{
    if (file.isEmpty())
        return {};
    QFileInfo fi(file);
    // An absolute path is used only if it names an existing file.
    if (fi.isAbsolute())
        return fi.isFile() ? fi.absoluteFilePath() : QString();
    const QDir tplDir = QFileInfo(templatePath).absoluteDir();
    // A relative name is looked up first in the template's folder and then in its parent. For a
    // template at /r/tpl/a.txt, logo.png is tried as /r/tpl/logo.png and then /r/logo.png; an
    // empty string means neither exists.
    for (const QString &base : {tplDir.absolutePath(), QFileInfo(tplDir.absolutePath()).absolutePath()}) {
        const QString p = QDir(base).absoluteFilePath(file);
        if (QFileInfo(p).isFile())
            return p;
    }
    return {};
}

QString bandKeyword(BandKind kind)
{
    // Returns the keyword readBand accepts for each kind, so a band can be written back under the
    // name it was parsed from.
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("title");
    case BandKind::PageHeader:
        return QStringLiteral("pageheader");
    case BandKind::ColumnHeader:
        return QStringLiteral("columnheader");
    case BandKind::GroupHeader:
        return QStringLiteral("groupheader");
    case BandKind::Data:
        return QStringLiteral("data");
    case BandKind::GroupFooter:
        return QStringLiteral("groupfooter");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageFooter:
        return QStringLiteral("pagefooter");
    }
    return {};
}

} // namespace th::report
