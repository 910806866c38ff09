#pragma once
// Alarm limits of one channel and the alarm's state between its values. An alarm is raised when
// a value crosses a limit (above High, below Low) and clears only once the value is back by 2 %
// of the channel's range (MAX - MIN): a value moving +-1 % around a limit alarms once.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monitor/monitor_messages.h"

namespace darvex {

struct AlarmLimits {
    std::optional<double> low, high;
    bool empty() const { return !low && !high; }
    bool operator==(const AlarmLimits& o) const { return low == o.low && high == o.high; }
};

// The part of the channel's range a value must come back by before its alarm clears.
inline constexpr double kAlarmHysteresis = 0.02;

// Low above high is refused; `where` names the channel in the message.
Refusal CheckLimits(const std::string& where, const AlarmLimits& limits);
// Limits typed as texts (a dialog's fields): an empty text is no limit; each other text must
// be a number, and low must not be above high.
Refusal ParseLimits(const std::string& where, const std::string& low, const std::string& high,
                    AlarmLimits& out);

struct AlarmChange {
    bool raised;  // raised, or cleared
    bool high;    // at the high limit, or at the low one
    double limit;
};

class AlarmState {
public:
    // The channel's next value against its limits, `span` being its MAX - MIN: what changed
    // (a value that jumps from above High to below Low clears one alarm and raises the other).
    std::vector<AlarmChange> take(double value, const AlarmLimits& limits, double span);
    bool active() const { return side_ != Side::None; }

private:
    enum class Side { None, Low, High };
    Side side_ = Side::None;
};

// "Alarm: Engine speed 6500 is above 6000": the line the memo and darvex-cli give a raised alarm.
std::string AlarmLine(const std::string& language, const std::string& name, double value,
                      double limit, bool high);
// A limit or a value as the alarm's texts write it: up to ten significant digits.
std::string LimitText(double v);

// Decides whether an alarm's sound plays: at most once every kIntervalMs per channel, however
// often the channel alarms. Times are the caller's clock in ms (virtual time in the tests).
class AlarmSoundGate {
public:
    static constexpr int64_t kIntervalMs = 2000;
    bool allow(int channel, int64_t ms);

private:
    std::map<int, int64_t> last_;
};

}  // namespace darvex
