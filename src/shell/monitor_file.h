#pragma once
// monitor.json in the configuration folder, beside vex.cfg: each parameter's alarm limits and
// polling priority keyed by its number, the derived channels with theirs, and the alarm sound's
// switch (absent: on).
//
//   {"parameters": {"21": {"low": 500, "high": 6500, "priority": 4}},
//    "derived": [{"name": "Duty", "unit": "%", "formula": "P12*P1/1200",
//                 "min": 0, "max": 100, "high": 85}],
//    "sound": false}

#include <string>
#include <vector>

#include "monitor/monitor_settings.h"

namespace darvex {

inline constexpr const char* kMonitorFileName = "monitor.json";

struct MonitorFile {
    MonitorSettings settings;
    // What was said about the file, in the language asked for: one message for a file that
    // cannot be read, or one for each entry left out.
    std::vector<std::string> messages;
};

// A missing file gives empty settings and no message. A file that cannot be read (not a
// regular file, too large, not a JSON object) is named in one message and renamed to
// PATH.bad, so the next save does not write over what the user may still want; the settings
// start empty. An entry whose values are refused (limits that are not numbers or low above
// high, a priority outside 1-10, a derived channel without a name or formula, with a minimum
// or maximum that is not a number or a minimum not below its maximum, one named twice or past
// the tenth, a "sound" neither true nor false) is left out with a message saying what and
// where; the others are kept. A derived channel without "min" and "max" has 0 to 100.
MonitorFile LoadMonitorFile(const std::string& path, const std::string& language = "en");

// Writes the file whole (a failed write leaves the old one). False with the reason in `error`.
bool SaveMonitorFile(const std::string& path, const MonitorSettings& settings, std::string& error);

}  // namespace darvex
