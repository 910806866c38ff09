/*
 * Turns channel values into pixel rows and sizes of the graph. A channel's band gets a margin of
 * an eighth of its range below and above, so rows come from the value minus the minimum plus that
 * margin, divided by the band's value per row.
 */
#include "presentation/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "diagnostics/value_conversion.h"

namespace darvex::graph {

namespace {
// Keeps a row far from the range of int before it is truncated, for huge or infinite values.
constexpr double kRowLimit = 20000.0;
}

int ImageHeight(int channels) {
    return std::max(kMinImageHeight, kChannelHeight * channels + kTitleHeight + kStatusHeight + 2);
}

Scale ChannelScale(int32_t max, int32_t min) {
    // Subtracted as doubles, so a range from the int32 minimum to its maximum does not overflow; a
    // range of 0 becomes 1.
    double R = static_cast<double>(max) - static_cast<double>(min);
    if (R == 0) R = 1;
    const double k1 = R / 8;
    // Maximum 100, minimum 0: R 100, margin 12.5, and 125 spread over kBandRows rows.
    return {R, k1, (2 * k1 + R) / kBandRows};
}

int TruncRow(double row) {
    if (std::isnan(row)) return 0;
    return static_cast<int>(std::trunc(std::clamp(row, -kRowLimit, kRowLimit)));
}

int LiveRow(int bottom, double v, int32_t min, const Scale& s) {
    // Truncates the offset before subtracting, while RedrawRow truncates the result: an offset of
    // 10.5 from row 100 gives 90 here and 89 there.
    return bottom - TruncRow((v - min + s.k1) / s.k2);
}

int RedrawRow(int bottom, double v, int32_t min, const Scale& s) {
    return TruncRow(bottom - (v - min + s.k1) / s.k2);
}

int BitRow(int bottom, double value, const Scale& s) {
    return TruncRow(bottom - value / (s.R / kBandRows));
}

std::string ScaleLabel(double v) {
    if (!std::isfinite(v)) return "00.0";
    // The values beside the scale are rounded by the same pattern formatter.
    return FormatPattern(v, 2, 1);
}

int PixelSize(int points) {
    // Rounds to the nearest pixel: 9 points give 12, 10 points give 13.
    return (points * 96 + 36) / 72;
}

std::string PadValue(const std::string& text) {
    // Blanks count characters, not bytes: a Cyrillic letter is two bytes of UTF-8.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    // Right-aligns the value in a field of seven characters; longer texts stay as they are.
    return chars >= 7 ? text : std::string(7 - chars, ' ') + text;
}

}  // namespace darvex::graph
