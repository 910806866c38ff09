/*
 * Reduces a channel's samples to what a plot needs. BuildLevels sums values up into min/max arrays
 * per block of 16, 256, ... samples. MinMax walks a range using the largest aligned block that
 * fits, with single samples at the unaligned ends. ColumnBounds turns a time range into row
 * indexes per pixel column. Decimate fills each column's min, max, first and last from those
 * bounds, plus the nearest valued samples outside. NaN marks a missing sample throughout and is
 * tested as x != x.
 */
#include "log/log_decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "log/log_reader.h"

namespace darvex {

namespace {

constexpr std::size_t kFanOutBits = 4;  // blocks of 16, 256, 4096, ... samples
constexpr std::size_t kFanOut = std::size_t(1) << kFanOutBits;
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Level 0 is 16 samples, level 1 is 256 and level 2 is 4096.
std::size_t BlockSize(std::size_t level) {
    return std::size_t(1) << (kFanOutBits * (level + 1));
}

struct Range {
    float min = kNone, max = kNone;
    void add(float lo, float hi) {
        // Only lo is tested for NaN: blocks pass their min and max together, and BuildLevels makes
        // a block's min NaN exactly when its max is.
        if (lo != lo) return;
        if (min != min || lo < min) min = lo;
        if (max != max || hi > max) max = hi;
    }
};

// The min and max of values[a, b): whole blocks where they fit, single samples at the ends.
Range MinMax(const std::vector<float>& values, const MinMaxLevels& levels, std::size_t a,
             std::size_t b) {
    Range r;
    const std::size_t depth = levels.min.size();
    while (a < b) {
        // The walk steps one sample when a is off a 16 boundary, when there are no levels, or when
        // no full block of 16 fits before b.
        if ((a & (kFanOut - 1)) != 0 || depth == 0 || a + kFanOut > b) {
            r.add(values[a], values[a]);
            ++a;
            continue;
        }
        // The walk climbs while the next larger block starts at a and still ends by b. Example
        // with two levels, a = 256 and b = 600: 256 is aligned to 256 and 512 <= 600, so level 1
        // is used with i = 256 >> 8 = 1, and a moves to 512.
        std::size_t level = 0;
        while (level + 1 < depth && (a & (BlockSize(level + 1) - 1)) == 0 &&
               a + BlockSize(level + 1) <= b)
            ++level;
        const std::size_t i = a >> (kFanOutBits * (level + 1));
        r.add(levels.min[level][i], levels.max[level][i]);
        a += BlockSize(level);
    }
    return r;
}

}  // namespace

MinMaxLevels BuildLevels(const std::vector<float>& values) {
    MinMaxLevels out;
    const std::vector<float>* lo = &values;
    const std::vector<float>* hi = &values;
    // Each pass folds the previous level in groups of 16 until 16 or fewer entries remain; lo and
    // hi start at the samples themselves. 1000 samples give 63 blocks of 16, then 4 of 256, and
    // two levels; 16 or fewer give none.
    while (lo->size() > kFanOut) {
        const std::size_t n = (lo->size() + kFanOut - 1) / kFanOut;
        std::vector<float> mins(n), maxs(n);
        for (std::size_t i = 0; i < n; ++i) {
            Range r;
            const std::size_t end = std::min(lo->size(), (i + 1) * kFanOut);
            for (std::size_t j = i * kFanOut; j < end; ++j) r.add((*lo)[j], (*hi)[j]);
            mins[i] = r.min;
            maxs[i] = r.max;
        }
        out.min.push_back(std::move(mins));
        out.max.push_back(std::move(maxs));
        lo = &out.min.back();
        hi = &out.max.back();
    }
    return out;
}

std::vector<std::size_t> ColumnBounds(const std::vector<double>& times, double from, double to,
                                      int columns) {
    std::vector<std::size_t> bounds;
    // There are no bounds for a column count of 0 or below, an empty or reversed range, or a width
    // that is not finite.
    if (columns <= 0 || !(to > from) || !std::isfinite(to - from)) return bounds;
    bounds.reserve(std::size_t(columns) + 1);
    const double w = (to - from) / columns;
    auto at = times.begin();
    // Each search starts where the last one ended, which needs times that never decrease. The
    // final bound uses upper_bound so that a row exactly at `to` falls in the last column.
    // Example: from 0, to 10, 2 columns, times 0,4,5,10,11 give bounds 0, 2, 4.
    at = std::lower_bound(at, times.end(), from);
    bounds.push_back(std::size_t(at - times.begin()));
    for (int c = 1; c < columns; ++c) {
        at = std::lower_bound(at, times.end(), from + c * w);
        bounds.push_back(std::size_t(at - times.begin()));
    }
    at = std::upper_bound(at, times.end(), to);
    bounds.push_back(std::size_t(at - times.begin()));
    return bounds;
}

Decimated Decimate(const std::vector<double>& times, const std::vector<float>& values,
                   const MinMaxLevels& levels, const std::vector<std::size_t>& bounds) {
    Decimated d;
    // Mismatched sizes or bounds past the end give a result with no columns.
    if (bounds.size() < 2 || times.size() != values.size() || bounds.back() > values.size())
        return d;
    // Columns start all NaN, so a column with no rows or only NaN rows stays empty.
    d.columns.assign(bounds.size() - 1, PixelColumn{kNone, kNone, kNone, kNone});
    // The sample before the range with a value, and the one after.
    for (std::size_t i = bounds.front(); i-- > 0;)
        if (values[i] == values[i]) {
            // The search runs downward from the row before bounds.front() and keeps the first row
            // that has a value.
            d.before = Sample{times[i], values[i]};
            break;
        }
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const std::size_t a = bounds[c], b = bounds[c + 1];
        if (a >= b) continue;
        const Range r = MinMax(values, levels, a, b);
        if (r.min != r.min) continue;
        PixelColumn& p = d.columns[c];
        p.min = r.min;
        p.max = r.max;
        // first and last are the outermost non-NaN rows, found by scanning inward from each end.
        for (std::size_t i = a; i < b && p.first != p.first; ++i) p.first = values[i];
        for (std::size_t i = b; i > a && p.last != p.last; --i) p.last = values[i - 1];
    }
    for (std::size_t i = bounds.back(); i < values.size(); ++i)
        if (values[i] == values[i]) {
            d.after = Sample{times[i], values[i]};
            break;
        }
    return d;
}

Decimated Decimate(const std::vector<double>& times, const std::vector<float>& values,
                   const MinMaxLevels& levels, double from, double to, int columns) {
    return Decimate(times, values, levels, ColumnBounds(times, from, to, columns));
}

std::pair<float, float> ValueRange(const std::vector<float>& values, const MinMaxLevels& levels) {
    // Whole blocks are taken from the levels where they fit, so only the unaligned tail is read
    // sample by sample.
    const Range r = MinMax(values, levels, 0, values.size());
    return {r.min, r.max};
}

std::optional<Sample> ValueAt(const std::vector<double>& times, const std::vector<float>& values,
                              double seconds) {
    // i is the first row after `seconds`; stepping back skips NaN rows. Example: times 0,1,2,
    // values 5,NaN,7, seconds 1.5 give i = 2 and then (0, 5).
    std::size_t i = std::upper_bound(times.begin(), times.end(), seconds) - times.begin();
    i = std::min(i, values.size());
    while (i-- > 0)
        if (values[i] == values[i]) return Sample{times[i], values[i]};
    return std::nullopt;
}

const LogMarker* NextMarker(const std::vector<LogMarker>& markers, double seconds, bool forward) {
    // markers must be sorted by time. A marker exactly at `seconds` is skipped in both directions.
    if (forward) {
        const auto it =
            std::upper_bound(markers.begin(), markers.end(), seconds,
                             [](double t, const LogMarker& m) { return t < m.seconds; });
        return it == markers.end() ? nullptr : &*it;
    }
    const auto it = std::lower_bound(markers.begin(), markers.end(), seconds,
                                     [](const LogMarker& m, double t) { return m.seconds < t; });
    return it == markers.begin() ? nullptr : &*(it - 1);
}

}  // namespace darvex
