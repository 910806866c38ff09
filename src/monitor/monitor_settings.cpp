/*
 * Derives the alarm and priority maps from the per-parameter settings and checks a typed priority.
 * Only parameters with limits, or with a priority other than the default, appear in the maps, so a
 * parameter left at its defaults is absent from both.
 */
#include "monitor/monitor_settings.h"

#include <cmath>

#include "monitor/condition.h"

namespace darvex {

std::map<int, AlarmLimits> MonitorSettings::alarms() const {
    std::map<int, AlarmLimits> out;
    for (const auto& [num, p] : params)
        if (!p.limits.empty()) out[num] = p.limits;
    return out;
}

std::map<int, int> MonitorSettings::priorities() const {
    std::map<int, int> out;
    for (const auto& [num, p] : params)
        if (p.priority != kPriorityDefault) out[num] = p.priority;
    return out;
}

Refusal CheckPriority(const std::string& where, double priority, int& out) {
    // The negated range test also refuses NaN, which fails every comparison; the floor test
    // refuses 2.5.
    if (!(priority >= kPriorityMin && priority <= kPriorityMax) ||
        priority != std::floor(priority)) {
        return {&msg::PriorityOutOfRange, {where, LimitText(priority)}};
    }
    out = static_cast<int>(priority);
    return {};
}

Refusal ParsePriority(const std::string& where, const std::string& text, int& out) {
    double v = 0;
    // A text that is not a number is quoted as typed, since there is no value to print.
    if (!ParseNumber(text, v)) return {&msg::PriorityOutOfRange, {where, "\"" + text + "\""}};
    return CheckPriority(where, v, out);
}

}  // namespace darvex
