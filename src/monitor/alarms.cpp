/*
 * Implements the alarm helpers: limit checks and parsing that refuse through a Refusal naming the
 * channel, AlarmState's raise-and-clear logic with hysteresis, and a per-channel gate on alarm
 * sounds. take is called once per new value with the same AlarmState, which keeps only the side
 * currently alarmed.
 */
#include "monitor/alarms.h"

#include <cmath>
#include <cstdio>

#include "monitor/condition.h"

namespace darvex {

// %.10g drops trailing zeros and switches to exponent form for large values: 6000 gives "6000",
// 0.25 gives "0.25", 1e12 gives "1e+12".
std::string LimitText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string AlarmLine(const std::string& language, const std::string& name, double value,
                      double limit, bool high) {
    return Say(language, high ? msg::AlarmAbove : msg::AlarmBelow,
               {name, LimitText(value), LimitText(limit)});
}

Refusal CheckLimits(const std::string& where, const AlarmLimits& limits) {
    if (limits.low && limits.high && *limits.low > *limits.high)
        return {&msg::LimitsCrossed, {where, LimitText(*limits.low), LimitText(*limits.high)}};
    return {};
}

Refusal ParseLimits(const std::string& where, const std::string& low, const std::string& high,
                    AlarmLimits& out) {
    AlarmLimits l;
    for (const auto& [text, field] :
         {std::make_pair(&low, &l.low), std::make_pair(&high, &l.high)}) {
        if (text->empty()) continue;
        double v = 0;
        if (!ParseNumber(*text, v)) return {&msg::LimitNotNumber, {where, "\"" + *text + "\""}};
        *field = v;
    }
    // Checked only after both texts parsed, so a bad number is reported before any crossing; `out`
    // is left untouched on every refusal.
    if (Refusal r = CheckLimits(where, l)) return r;
    out = l;
    return {};
}

std::vector<AlarmChange> AlarmState::take(double value, const AlarmLimits& limits, double span) {
    std::vector<AlarmChange> changes;
    if (!std::isfinite(value)) return changes;
    // With a range of 0 to 8000 the band is 160, so an alarm above High 6000 clears only below
    // 5840; a span of zero or less falls back to 1, giving 0.02.
    const double band = kAlarmHysteresis * (span > 0 ? span : 1.0);
    // A limit taken away (or changed so that the raised side has none) clears its alarm.
    if (side_ == Side::High && (!limits.high || value < *limits.high - band)) {
        changes.push_back({false, true, limits.high.value_or(value)});
        side_ = Side::None;
    } else if (side_ == Side::Low && (!limits.low || value > *limits.low + band)) {
        changes.push_back({false, false, limits.low.value_or(value)});
        side_ = Side::None;
    }
    if (side_ == Side::None) {
        if (limits.high && value > *limits.high) {
            side_ = Side::High;
            changes.push_back({true, true, *limits.high});
        } else if (limits.low && value < *limits.low) {
            side_ = Side::Low;
            changes.push_back({true, false, *limits.low});
        }
    }
    return changes;
}

bool AlarmSoundGate::allow(int channel, int64_t ms) {
    const auto it = last_.find(channel);
    if (it != last_.end() && ms - it->second < kIntervalMs) return false;
    last_[channel] = ms;
    return true;
}

}  // namespace darvex
