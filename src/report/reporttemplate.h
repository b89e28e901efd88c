#pragma once
// A report template read from its text form (Frf/*.frf): page set-up, bands and
// the items placed in them. Reading never throws; faults name the line.
#include "core/common/outcome.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace th::report {

// Font of an item: family list (first found wins), size in points, style.
struct FontStyle {
    QStringList families;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Frame edges drawn around a text item.
enum FrameEdge { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Item {
    enum Kind { Text, Line, Rect, Image, Barcode };
    Kind kind = Text;
    int line = 0;     // line in the template, for messages
    QRectF box;       // millimetres, relative to the band's top-left corner
    QPointF from, to; // for lines
    QString content;  // text with [expressions], or the image file (a fixed name or one "[Value]")
    FontStyle font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;
    double lineWidth = 0.2; // mm
    QColor color = Qt::black;
    QColor fill;    // invalid = no fill
    QString format; // number, date or "capitals"
    bool wrap = false;
    bool autoHeight = false; // text: the box grows with its wrapped lines, and its band with it
    QString symbology;       // barcode: code39 (empty), code128, ean13, ean8, upca, qr, auto
};

// An image item whose file is handed over as a value (file="[Name]"), not named
// in the template; such a picture is optional.
inline bool imageFromValue(const Item &it)
{
    return it.kind == Item::Image && it.content.startsWith(QLatin1Char('[')) &&
           it.content.endsWith(QLatin1Char(']')) && !it.content.startsWith(QLatin1String("[["));
}

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Data, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Data;
    int line = 0;
    double height = 10;        // mm
    QString dataSet;           // data band: the set whose rows it repeats over
    QString groupBy;           // group header/footer: "Set.Column" or "Column"
    int minRows = 0;           // data band: blank rows added up to this many
    int columns = 1;           // data band: rows placed across, this many side by side (label sheets)
    double columnWidth = 0;    // data band: mm from one column to the next (0 = usable width / columns)
    bool firstPage = true;     // page header/footer: also on the first page
    bool everyPage = false;    // title, column header, group header: again at the top of every page
    bool keepTogether = false; // a band grown past its height moves to the next page whole, never cut
    QString printIf;           // "[Value]": the band prints only when the value is not blank
    QList<Item> items;
};

// The page length a roll (paper=WIDTHxauto) is laid out on before it is cut to its content.
inline constexpr double kRollLength = 2000;

struct PageSetup {
    QString size = QStringLiteral("A4"); // A4, A5, B5, Letter, or width x height in mm
    double width = 210;                  // mm, after orientation
    double height = 297;
    bool landscape = false;
    bool autoHeight = false; // a roll: the page is as long as its content (paper=58xauto)
    double left = 10, top = 10, right = 10, bottom = 10; // margins, mm
};

struct Template {
    QString fileName;
    QString title;
    PageSetup page;
    FontStyle font;    // default font of every item
    QList<Band> bands; // in file order

    const Band *band(BandKind kind) const;
    QList<const Band *> bandsOf(BandKind kind) const;
    // Every [expression] used by the template's text items, without brackets.
    QStringList expressions() const;
};

// Splits a text item's content into literal runs and [expressions]; "[[" is a
// literal "[". Returns false (with the fault) for an unclosed bracket.
struct TextPart {
    bool isExpression = false;
    QString text;
};
bool splitExpressions(const QString &content, QList<TextPart> &parts, QString *fault = nullptr);

// The default family list: CJK families that render Chinese text in PDF.
QStringList defaultFamilies();

// One setting of a template line as written: `key=value`, a bare word or a
// quoted text; `begin`/`end` are its character span in the line.
struct TemplateToken {
    QString key;   // lower case; empty for a bare word or a bare quoted text
    QString value; // the word, the value, or the quoted text (escapes undone)
    bool quoted = false;
    int begin = 0;
    int end = 0;
};
// Splits one line into settings; false with the fault on an unclosed quote.
bool tokenizeLine(const QString &line, QList<TemplateToken> &tokens, QString &fault);

// Full path of the picture `file` of an image item in the template at
// `templatePath`: absolute, or relative to the template's folder or to the
// folder above it (the program folder). Empty when no such file exists.
QString imagePathFor(const QString &templatePath, const QString &file);

// Reads a template from its text; `fileName` only names it in messages.
Outcome parseTemplate(const QString &text, const QString &fileName, Template &out);
// Reads the file (UTF-8).
Outcome loadTemplate(const QString &path, Template &out);

// Band keyword as written in files ("title", "data", ...).
QString bandKeyword(BandKind kind);

} // namespace th::report
