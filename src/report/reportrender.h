#pragma once
// Paints laid-out pages with QPainter: on screen, into PDF and on a printer.
#include "report/reportlayout.h"

#include <QColor>
#include <QRectF>

class QPainter;
class QPrinter;
class QPageLayout;

namespace th::report {

// Paints page `index` with its top-left corner at the painter's origin.
// `pxPerMm` is the device's scale; `fontScale` the zoom applied to point sizes
// (1 on PDF and printers). `marks` are highlighted (found texts): item indices,
// `current` drawn stronger.
void paintPage(QPainter &painter, const Document &doc, int index, double pxPerMm, double fontScale = 1,
               const QList<int> &marks = {}, int current = -1);

// Paints one placed item at the painter's origin, as paintPage does; `mark`
// 1 highlights a text as found, 2 as the current find.
void paintItem(QPainter &painter, const PlacedItem &item, double pxPerMm, double fontScale = 1, int mark = 0);

// Writes every page to `path`; an existing file is only replaced once the new one is complete.
Outcome writePdf(const Document &doc, const QString &path);

// Sends every page (or the printer's chosen range) to an already set-up printer.
Outcome printDocument(const Document &doc, QPrinter &printer);

// A Code 39 bar code of `text` (digits, capitals, "-. $/+%") with the text under it.
// Nothing is drawn for other characters.
void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text,
                  const QColor &color = Qt::black);

// Page size of the document as QPageLayout parts, for printers and writers.
QPageLayout pageLayoutOf(const Document &doc);

} // namespace th::report
