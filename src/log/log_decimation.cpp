#include "log/log_decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "log/log_reader.h"

namespace darvex {

namespace {

constexpr std::size_t kFanOut = 16;
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

std::size_t BlockSize(std::size_t level) {
    std::size_t s = kFanOut;
    for (std::size_t k = 0; k < level; ++k) s *= kFanOut;
    return s;
}

struct Range {
    float min = kNone, max = kNone;
    void add(float lo, float hi) {
        if (lo != lo) return;
        if (min != min || lo < min) min = lo;
        if (max != max || hi > max) max = hi;
    }
};

// The min and max of values[a, b): whole blocks where they fit, single samples at the ends.
Range MinMax(const std::vector<float>& values, const MinMaxLevels& levels, std::size_t a,
             std::size_t b) {
    Range r;
    while (a < b) {
        std::size_t level = 0, size = 0;
        for (std::size_t k = 0; k < levels.min.size(); ++k) {
            const std::size_t s = BlockSize(k);
            if (a % s != 0 || a + s > b) break;
            level = k;
            size = s;
        }
        if (size == 0) {
            r.add(values[a], values[a]);
            ++a;
        } else {
            r.add(levels.min[level][a / size], levels.max[level][a / size]);
            a += size;
        }
    }
    return r;
}

}  // namespace

MinMaxLevels BuildLevels(const std::vector<float>& values) {
    MinMaxLevels out;
    const std::vector<float>* lo = &values;
    const std::vector<float>* hi = &values;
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

Decimated Decimate(const std::vector<double>& times, const std::vector<float>& values,
                   const MinMaxLevels& levels, double from, double to, int columns) {
    Decimated d;
    if (columns <= 0 || !(to > from) || !std::isfinite(to - from) || times.size() != values.size())
        return d;
    d.columns.assign(std::size_t(columns), PixelColumn{kNone, kNone, kNone, kNone});
    const double w = (to - from) / columns;
    std::size_t a = std::lower_bound(times.begin(), times.end(), from) - times.begin();
    // The sample before the range with a value, and the one after.
    for (std::size_t i = a; i-- > 0;)
        if (values[i] == values[i]) {
            d.before = Sample{times[i], values[i]};
            break;
        }
    for (int c = 0; c < columns; ++c) {
        const std::size_t b =
            c + 1 == columns
                ? std::size_t(std::upper_bound(times.begin() + a, times.end(), to) - times.begin())
                : std::size_t(std::lower_bound(times.begin() + a, times.end(), from + (c + 1) * w) -
                              times.begin());
        const Range r = MinMax(values, levels, a, b);
        if (r.min == r.min) {
            PixelColumn& p = d.columns[std::size_t(c)];
            p.min = r.min;
            p.max = r.max;
            for (std::size_t i = a; i < b && p.first != p.first; ++i) p.first = values[i];
            for (std::size_t i = b; i > a && p.last != p.last; --i) p.last = values[i - 1];
        }
        a = b;
    }
    for (std::size_t i = a; i < values.size(); ++i)
        if (values[i] == values[i]) {
            d.after = Sample{times[i], values[i]};
            break;
        }
    return d;
}

std::pair<float, float> ValueRange(const std::vector<float>& values, const MinMaxLevels& levels) {
    const Range r = MinMax(values, levels, 0, values.size());
    return {r.min, r.max};
}

std::optional<Sample> ValueAt(const std::vector<double>& times, const std::vector<float>& values,
                              double seconds) {
    std::size_t i = std::upper_bound(times.begin(), times.end(), seconds) - times.begin();
    i = std::min(i, values.size());
    while (i-- > 0)
        if (values[i] == values[i]) return Sample{times[i], values[i]};
    return std::nullopt;
}

const LogMarker* NextMarker(const std::vector<LogMarker>& markers, double seconds, bool forward) {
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
