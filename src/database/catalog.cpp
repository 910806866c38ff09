/*
 * Finds records in the in-memory Catalog tables by linear scan, returning a pointer to the first
 * match or null. Family and data lookups compare keys exactly. Trouble-code and test lookups also
 * accept texts that parse to the same finite number.
 */
#include "database/catalog.h"

#include <cmath>
#include <cstdlib>

namespace darvex {

namespace {
// The number a key text stands for, when it is one.
bool asNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so "3 " or "3x" fail, and infinities are refused. strtod
    // skips leading spaces, so " 3" still passes.
    return end && *end == '\0' && std::isfinite(out);
}

bool keyMatches(const std::string& key, const std::string& value) {
    // Identical text matches first; otherwise both sides must parse, so "3" matches "3.0".
    if (key == value) return true;
    double a = 0, b = 0;
    return asNumber(key, a) && asNumber(value, b) && a == b;
}

template <typename Rec, typename Pred>
const Rec* first(const std::vector<Rec>& rows, Pred pred) {
    // The pointer points into the vector and stays valid only while that vector is not changed.
    for (const Rec& r : rows)
        if (pred(r)) return &r;
    return nullptr;
}
}  // namespace

const FamilyRecord* Catalog::locateFamily(const std::string& id) const {
    return first(families, [&](const FamilyRecord& r) { return r.ID == id; });
}

const DataRecord* Catalog::locateData(long num) const {
    // NUM is stored as a double, so the long is converted before an exact comparison.
    return first(data, [&](const DataRecord& r) { return r.NUM == static_cast<double>(num); });
}

const DtcRecord* Catalog::locateDtcByNum(const std::string& num) const {
    return first(dtc, [&](const DtcRecord& r) { return keyMatches(r.Num, num); });
}

const TestRecord* Catalog::locateTest(const std::string& num) const {
    return first(tests, [&](const TestRecord& r) { return keyMatches(r.NUM, num); });
}

}  // namespace darvex
