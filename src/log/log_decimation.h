#pragma once
// What drawing a log needs of its samples, as pure functions: the minimum and maximum of each
// pixel column of a time range (through a min/max summary of blocks of 16, 256, 4096, ...
// samples, so a redraw costs about the same at every zoom level and never touches every
// point), a channel's value at a time (the cursor), and the markers around a time.

#include <cstddef>
#include <optional>
#include <vector>

namespace darvex {

struct LogMarker;

// The min/max summary of a channel: level k holds the min and max of each block of 16^(k+1)
// samples (NaN where the block has no sample).
struct MinMaxLevels {
    std::vector<std::vector<float>> min, max;
};
MinMaxLevels BuildLevels(const std::vector<float>& values);

// One pixel column: the smallest and largest sample in it, and its first and last (in time),
// for the line from the column before. All NaN: no sample falls in the column.
struct PixelColumn {
    float min, max, first, last;
    bool empty() const { return min != min; }
};

struct Sample {
    double seconds;
    float value;
};

struct Decimated {
    std::vector<PixelColumn> columns;
    // The nearest samples outside the range, for the lines to its edges.
    std::optional<Sample> before, after;
};

// Where the pixel columns of [from, to] begin among `times` (never decreasing): `columns` + 1
// row indexes, column c holding rows [b[c], b[c+1]) and covering [from + c*w, from + (c+1)*w),
// the last one `to` too. Empty for an empty range. The same for every channel of a log.
std::vector<std::size_t> ColumnBounds(const std::vector<double>& times, double from, double to,
                                      int columns);

// `values` (NaN: no sample) of a log's rows in the pixel columns of `bounds`.
Decimated Decimate(const std::vector<double>& times, const std::vector<float>& values,
                   const MinMaxLevels& levels, const std::vector<std::size_t>& bounds);
// The same for [from, to] in `columns` columns.
Decimated Decimate(const std::vector<double>& times, const std::vector<float>& values,
                   const MinMaxLevels& levels, double from, double to, int columns);

// The smallest and largest sample of the whole channel (NaN, NaN for none).
std::pair<float, float> ValueRange(const std::vector<float>& values, const MinMaxLevels& levels);

// The cursor: the last sample at or before `seconds` that has a value; none before the first.
std::optional<Sample> ValueAt(const std::vector<double>& times, const std::vector<float>& values,
                              double seconds);

// The first marker after `seconds` (forward) or the last before it; none at the ends.
const LogMarker* NextMarker(const std::vector<LogMarker>& markers, double seconds, bool forward);

}  // namespace darvex
