#pragma once
// Bands whose texts grow with their wrapped lines, and bands cut where a page
// ends: the geometry the layout needs once the values are filled in.
#include "report/reportlayout.h"

#include <QFont>

namespace th::report {

// The font an item is drawn with; `scale` multiplies the point size (zoom).
QFont reportFont(const FontStyle &style, double scale = 1);

// A filled band not yet placed: items with y from the band's top edge.
struct BandRun {
    QList<PlacedItem> items;
    double height = 0;
    bool grew = false; // taller than drawn: an auto-height text needed more room
};

// Millimetres the text of a text item needs in its box as the painter lays it out
// (wrapped when the item wraps), padding included.
double neededHeight(const PlacedItem &item);

// Grows every auto-height text to its lines. The band grows by the largest growth;
// items below a grown text move down with it, and items that reach the band's
// bottom edge stretch with it, so the frames of a table row stay one height.
void growBand(BandRun &run);

// Cuts the band `at` mm from its top: `run` keeps what lies above, the returned
// run what continues on the next page. Wrapped texts part between their lines,
// boxes that cross the cut are drawn on both sides with their frames.
BandRun cutBand(BandRun &run, double at);

} // namespace th::report
