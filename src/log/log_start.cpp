/*
 * Turns the start dialog's text fields into a LogStart, and gives back the text a sidecar names
 * the start by. ReadLogStart fills a local LogStart and assigns it to `out` only when every field
 * passes, so a refusal leaves the caller's LogStart as it was.
 */
#include "log/log_start.h"

#include <algorithm>

#include "log/log_trigger.h"
#include "monitor/alarms.h"

namespace darvex {

// AtOnce breaks out of the switch and yields an empty text.
std::string LogStart::text() const {
    switch (how) {
        case How::Condition:
            return condition.text();
        case How::Alarm:
            return "alarm";
        case How::AtOnce:
            break;
    }
    return "";
}

Refusal ReadLogStart(LogStart::How how, const std::string& condition, const std::string& pre,
                     const std::string& post, const std::vector<ev::GraphChannel>& polled,
                     LogStart& out) {
    LogStart s;
    s.how = how;
    // A log that starts at once returns before the seconds are read, so its pre and post stay 0
    // whatever the fields hold.
    if (how == LogStart::How::AtOnce) {
        out = s;
        return {};
    }
    if (how == LogStart::How::Condition) {
        if (Refusal r = ParseCondition(condition, s.condition)) return r;
        // A parameter by its number, a derived channel (numbered below 0) by its name.
        const auto it = std::find_if(polled.begin(), polled.end(), [&](const ev::GraphChannel& c) {
            return s.condition.num ? c.num == *s.condition.num
                                   : c.num < 0 && c.name == s.condition.channel;
        });
        if (it == polled.end())
            return {&msg::ConditionNotPolled, {"\"" + condition + "\"", s.condition.channel}};
        s.num = it->num;
    }
    // A value passes when ParseNumber reads it and it lies from 0 to `max` inclusive: with a bound
    // of 600, "600" passes while "600.5" and "-1" are refused. Alarm reaches this step directly,
    // skipping the condition.
    const auto seconds = [](const std::string& text, double max, double& v) {
        return ParseNumber(text, v) && v >= 0 && v <= max;
    };
    if (!seconds(pre, LogTrigger::kMaxPreSeconds, s.pre))
        return {&msg::PreSecondsBad, {"\"" + pre + "\"", LimitText(LogTrigger::kMaxPreSeconds)}};
    if (!seconds(post, LogTrigger::kMaxPostSeconds, s.post))
        return {&msg::PostSecondsBad, {"\"" + post + "\"", LimitText(LogTrigger::kMaxPostSeconds)}};
    out = s;
    return {};
}

}  // namespace darvex
