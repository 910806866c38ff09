#pragma once
// A log's view drawn onto an image: the chosen channels stacked over one shared time axis, each
// in a strip of its own with its own scale and unit (a state column as steps between its named
// states), the markers as vertical lines, a cursor with every shown channel's value at its
// time, and a second log overlaid in another colour. The log viewer draws its window with it
// and darvex-cli plot its PNG; it needs Qt Gui only (a QImage and its painter).

#include <QImage>
#include <QRect>
#include <cmath>
#include <vector>

#include "log/log_reader.h"

namespace darvex {

// The graph's colours (the window's scheme, bg to border as in the options) and the viewer's
// own: the overlaid log, the markers and the cursor.
struct PlotColours {
    QRgb bg, grid, ray, title, digits, border, overlay, marker, cursor;
};
// The "Classic" scheme of the graph: black, grey grid, green trace, white titles, yellow digits.
PlotColours ClassicPlotColours();

struct PlotView {
    const LogData* log = nullptr;
    std::vector<int> channels;  // indexes into log->channels, top to bottom
    double from = 0, to = 0;    // the time shown, in the log's seconds
    // A second log, its channels of the same names drawn over the first's in the overlay
    // colour; its time + overlayShift is the first log's time (a start or a marker aligned).
    const LogData* overlay = nullptr;
    double overlayShift = 0;
    double cursor = NAN;  // NaN: no cursor
    bool markers = true;
};

// Where things are on an image of `size` for `channels` strips.
struct PlotLayout {
    QRect plot;  // the band the time axis spans, all strips together
    int strips = 0;
    QRect strip(int i) const;  // strip i's band (title included)
    int xOf(const PlotView& v, double seconds) const;
    double secondsAt(const PlotView& v, int x) const;
};
PlotLayout LayoutPlot(QSize size, int channels);

// Draws `view` over the whole of `image`.
void DrawPlot(QImage& image, const PlotView& view, const PlotColours& colours);

// The whole log's time span (from its first row to its last; at least a millisecond).
void FitTime(PlotView& view);

}  // namespace darvex
