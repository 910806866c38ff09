#pragma once
// What the user set for watching the polled values, kept between sessions (monitor.json, see
// shell/monitor_file.h): each parameter's alarm limits and polling priority, by its number, and
// the derived channels with their own limits, and whether an alarm plays its sound.

#include <map>
#include <string>
#include <vector>

#include "monitor/alarms.h"
#include "monitor/derived.h"

namespace darvex {

inline constexpr int kPriorityMin = 1;
inline constexpr int kPriorityMax = 10;
inline constexpr int kPriorityDefault = 1;

struct ParamSettings {
    AlarmLimits limits;
    int priority = kPriorityDefault;
};

struct MonitorSettings {
    std::map<int, ParamSettings> params;  // by the parameter's number (NUM)
    std::vector<DerivedChannel> derived;
    bool sound = true;  // a raised alarm plays its sound (the window's; darvex-cli plays none)

    std::map<int, AlarmLimits> alarms() const;  // the parameters that have limits
    std::map<int, int> priorities() const;      // the parameters whose priority is not 1
};

// A priority typed as a text: a whole number from 1 to 10; `where` names the parameter.
Refusal ParsePriority(const std::string& where, const std::string& text, int& out);
Refusal CheckPriority(const std::string& where, double priority, int& out);

}  // namespace darvex
