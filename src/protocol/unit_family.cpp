/*
 * Holds one profile row per unit family in a static table and looks rows up by family, by key or
 * by SCI rate.
 */
#include "protocol/unit_family.h"

namespace darvex {

namespace {
const std::array<UnitProfile, kUnitFamilies>& profiles() {
    using E = WakeupErrorProcedure;
    // Rows must stay in UnitFamily order, since Profile indexes by the enum's value; the table is
    // built on first use.
    static const std::array<UnitProfile, kUnitFamilies> rows{{
        {kEngine, "ENGINE", "MPI / GDI / Disel", 0x00, {1800}, 4, 1, E::Engine, 2500, kKLineBaud},
        {kAt, "AT", "ELC - AT / CVT", 0x01, {200, 200, 1400}, 5, 2, E::At, 2500, kKLineBaud},
        {kAbs, "ABS", "ABS", 0x04, {600, 200, 1000}, 5, 2, E::At, 2500, kKLineBaud},
        {kImmo, "IMMO", "IMMO", 0x89, {200, 200, 400, 200, 600}, 0, -1, E::None, 2500, kKLineBaud},
        {kSci, "SCI", "VEX SCI", 0x00, {}, 0, -1, E::None, 15000, kSciBauds[1]},
    }};
    return rows;
}
}  // namespace

const UnitProfile& Profile(UnitFamily family) {
    return profiles()[std::size_t(family)];
}

const char* UnitFamilyName(UnitFamily family) {
    return Profile(family).key;
}

std::optional<UnitFamily> FindUnitFamily(const std::string& key) {
    // Case-sensitive: "engine" finds nothing.
    for (const UnitProfile& p : profiles())
        if (key == p.key) return p.family;
    return std::nullopt;
}

std::optional<int> SciBaudIndex(int baud) {
    // Example: 488 gives 2; 15625 gives nothing.
    for (std::size_t i = 0; i < kSciBauds.size(); ++i)
        if (kSciBauds[i] == baud) return int(i);
    return std::nullopt;
}

}  // namespace darvex
