#pragma once
// How the window's log starts: at once, or on a trigger, either a condition on a polled
// channel's value ("21>6000", a derived channel by its name) or an alarm of any channel raised,
// with the seconds kept in memory before it and logged after it clears (LogTrigger).

#include <string>
#include <vector>

#include "monitor/condition.h"
#include "monitor/monitor_messages.h"
#include "session/events.h"

namespace darvex {

namespace msg {
inline constexpr Msg ConditionNotPolled{
    "Condition %s: %s is neither a polled parameter nor a derived channel",
    "Условие %s: %s не опрашиваемый параметр и не вычисляемый канал"};
inline constexpr Msg PreSecondsBad{"Seconds kept before: %s is not a number from 0 to %s",
                                   "Секунд до запуска: %s не число от 0 до %s"};
inline constexpr Msg PostSecondsBad{"Seconds after it clears: %s is not a number from 0 to %s",
                                    "Секунд после окончания: %s не число от 0 до %s"};
}  // namespace msg

struct LogStart {
    enum class How { AtOnce, Condition, Alarm };
    How how = How::AtOnce;
    Condition condition;  // How::Condition
    int num = 0;          // the channel the condition reads, by its number in the events
    double pre = 0, post = 0;
    // What it waits for as the sidecar names it: the condition as typed ("21>6000"), "alarm".
    std::string text() const;
};

// The start dialog's fields read for the poll list `polled`: a condition on a channel in it
// (How::Condition), the seconds from 0 to LogTrigger's bounds (not How::AtOnce). Refused with
// what is wrong and where.
Refusal ReadLogStart(LogStart::How how, const std::string& condition, const std::string& pre,
                     const std::string& post, const std::vector<ev::GraphChannel>& polled,
                     LogStart& out);

}  // namespace darvex
