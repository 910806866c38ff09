#pragma once
// Database numbers (stored as 64-bit floats) brought into the 32-bit fields of the records.

#include <cmath>
#include <cstdint>
#include <limits>

namespace darvex {

// Rounded to the nearest integer and clamped to the 32-bit range; NaN and infinities give 0.
// A plain cast is undefined for values out of range (1e300), so every conversion goes here.
inline int32_t ClampToInt32(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::round(d);
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

}  // namespace darvex
