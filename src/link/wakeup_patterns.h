#pragma once
// The 5 bit/s address patterns that wake a K-line unit: after 400 ms of released line, break
// and release stretches alternate (break first) and the line ends released.

#include <cstdint>
#include <string>
#include <vector>

namespace darvex {

struct WakeupPattern {
    const char* name;    // the method that draws it
    const char* family;  // the unit family it wakes
    uint8_t address;
    std::vector<int> stretches;  // ms: break, release, break, ...
};

constexpr int kWakeupIdleMs = 400;
// RTS is raised this long before a session's clock starts (and its wake-up with it).
constexpr int kRtsSettleMs = 400;

// Every known pattern: first the four of the family list's K-line families (engine, AT, ABS,
// IMMO; protocol/unit_family.h holds them), then those of the other units.
const std::vector<WakeupPattern>& WakeupPatterns();
const WakeupPattern* FindWakeupPattern(const std::string& name);

}  // namespace darvex
