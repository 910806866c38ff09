#pragma once
// The oscillogram's geometry as numbers: where a channel lies in the image, which row a value
// is drawn on, and the scale labels. Pure functions, shared by the drawing and its tests.

#include <cstdint>
#include <string>

namespace darvex::graph {

constexpr int kChannelHeight = 140;  // one channel's strip
constexpr int kTitleHeight = 20;     // title strip at the top of a channel
constexpr int kBandRows = 120;       // plot band below the title
constexpr int kValueColumn = 150;    // value column right of the plot band
constexpr int kDesignWidth = 761;    // the page's width at the designed window size
constexpr int kMinImageHeight = 1000;
constexpr int kStatusHeight = 20;
constexpr int kHistoryLength = 6667;  // values kept per channel for a redraw
constexpr int kDefaultZoom = 4;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 100;
// Values are plotted within this range; a formula may give anything.
constexpr double kValueLimit = 1e9;

inline int ChannelTop(int i) {
    return kChannelHeight * (i - 1);
}
inline int ChannelBottom(int i) {
    return kChannelHeight * i;
}
inline int PlotRight(int width) {
    return width - kValueColumn;
}
// Rows the image needs for n channels and the status strip below them.
int ImageHeight(int channels);

// The band keeps one eighth of the range as margin on each side. A range of 0 (Max equal to
// Min) is drawn as if Max were Min + 1.
struct Scale {
    double R;
    double k1;
    double k2;
};
Scale ChannelScale(int32_t max, int32_t min);

// Row of a value while drawing live: bottom - Trunc((v - Min + k1) / k2).
int LiveRow(int bottom, double v, int32_t min, const Scale& s);
// Row of a value redrawn from the history: Trunc(bottom - (v - Min + k1) / k2).
int RedrawRow(int bottom, double v, int32_t min, const Scale& s);
// Row of a bit line's level: Trunc(bottom - value / (R / 120)).
int BitRow(int bottom, double value, const Scale& s);
// Cuts toward zero; far-off and undefined rows are held a little outside the image.
int TruncRow(double row);

// A scale label in the pattern "00.0" (FormatPattern, halves away from zero): 5 -> "05.0",
// -5 -> "-05.0", 14.25 -> "14.3".
std::string ScaleLabel(double v);
// A point size at 96 dots per inch, as the pixel height fonts are drawn with.
int PixelSize(int points);
// The value text padded on the left with blanks to at least seven characters.
std::string PadValue(const std::string& text);

}  // namespace darvex::graph
