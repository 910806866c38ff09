#include "log/cycle_cells.h"

#include "monitor/alarms.h"

namespace darvex {

std::string NumberText(double v) {
    return LimitText(v);  // alarms write their values the same way
}

bool CycleCells::take(const ev::Value& v) {
    // An empty text: the value could not be computed, an empty cell this cycle.
    if (v.text.empty() && !v.isBits) return false;
    values_[v.num] = v;
    return true;
}

std::vector<std::string> CycleCells::row(const std::vector<int>& nums) {
    std::vector<std::string> cells;
    cells.reserve(nums.size());
    for (int num : nums) {
        const auto it = values_.find(num);
        if (it == values_.end())
            cells.emplace_back();
        else
            cells.push_back(it->second.isBits ? it->second.text : NumberText(it->second.value));
    }
    values_.clear();
    return cells;
}

}  // namespace darvex
