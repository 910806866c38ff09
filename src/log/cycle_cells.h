#pragma once
// One polling cycle's values as a log row's cells: a number in full precision, a bit
// parameter's state text, an empty cell for a parameter that gave no value this cycle (none
// came, or its formula could not be computed). darvex-cli and the window's log write the same.

#include <map>
#include <string>
#include <vector>

#include "session/events.h"

namespace darvex {

// A value as a log cell: up to ten significant digits, no trailing zeros ("13.8", "781.25").
std::string NumberText(double v);

class CycleCells {
public:
    // Takes a value of this cycle. False for one that could not be computed (an empty cell).
    bool take(const ev::Value& v);
    bool empty() const { return values_.empty(); }
    // This cycle's values by parameter number.
    const std::map<int, ev::Value>& values() const { return values_; }
    // The cells of `nums`, in that order; the cycle is then forgotten.
    std::vector<std::string> row(const std::vector<int>& nums);

private:
    std::map<int, ev::Value> values_;
};

}  // namespace darvex
