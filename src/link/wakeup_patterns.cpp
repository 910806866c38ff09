/*
 * Builds the wake-up pattern table once, on first use, as a function-local static, and looks a
 * pattern up by the name of its drawing method. The first four entries take address and stretches
 * from the unit family profiles; the rest are listed here.
 */
#include "link/wakeup_patterns.h"

#include "protocol/unit_family.h"

namespace darvex {

const std::vector<WakeupPattern>& WakeupPatterns() {
    // The family list's four K-line families wake with their profile's pattern.
    auto of = [](const char* name, const char* family, UnitFamily f) {
        return WakeupPattern{name, family, Profile(f).address, Profile(f).wakeup};
    };
    static const std::vector<WakeupPattern> patterns = {
        of("Open_Engine_MUT", "engine", kEngine),
        of("Open_AT", "automatic transmission", kAt),
        of("Open_ABS", "ABS", kAbs),
        of("ECU_IMMO", "immobiliser", kImmo),
        {"Open_SRSExecute", "SRS", 0x08, {800, 200, 800}},
        {"Open_ECSExecute", "ECS", 0x02, {400, 200, 1200}},
        {"Open_AYC_ACDExecute", "AYC / ACD", 0x0B, {200, 400, 200, 200, 800}},
        {"Open_ImmoExecute", "immobiliser", 0x89, {200, 200, 400, 200, 600}},
        {"Open_TCLExecute", "TCL", 0x85, {200, 200, 200, 200, 800}},
        {"Open_4WSExecute", "4WS", 0x83, {200, 400, 1000}},
        {"Open_SS4Execute", "SS4", 0x92, {400, 200, 400, 200, 400}},
        {"Open_HBBExecute", "HBB", 0x91, {200, 200, 600, 200, 400}},
        {"Open_CruiseExecute", "cruise control", 0x00, {1800}},
    };
    return patterns;
}

// This is a linear search by exact name, and the first match wins. An unknown name gives null. The
// pointer stays valid because the static table never changes.
const WakeupPattern* FindWakeupPattern(const std::string& name) {
    for (const auto& p : WakeupPatterns())
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace darvex
