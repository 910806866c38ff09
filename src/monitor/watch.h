#pragma once
// What a session watches in the values it polls: each channel's alarm, and the derived
// channels computed at the end of every pass. It knows nothing of the line or the events; the
// session feeds it each converted answer and each pass's end and passes on what it says.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "monitor/alarms.h"
#include "monitor/derived.h"

namespace darvex {

// A polled parameter as the watch needs it.
struct WatchedParam {
    int num;
    std::string name;
    double span;  // MAX - MIN
    bool bits;    // a bit parameter: no alarm; its formula variable is its raw byte
};

struct AlarmEvent {
    int num;  // the parameter's number; a derived channel's DerivedNum
    std::string name;
    double value;
    double limit;
    bool high;
    bool raised;  // or cleared
};

class Watch {
public:
    // Derived channel `index` (0-based) is known in the events by this number, below every
    // parameter's.
    static int DerivedNum(int index) { return -1 - index; }

    // Parameters' limits by number (bit parameters' are ignored).
    void setAlarms(std::map<int, AlarmLimits> alarms);
    const std::map<int, AlarmLimits>& alarms() const { return alarms_; }
    // Checked by CheckDerived first. Their alarms start again.
    void setDerived(std::vector<DerivedChannel> channels);
    const std::vector<DerivedChannel>& derived() const { return derived_; }

    // The poll list changed: the inputs start again (a pass begins), alarms of channels still
    // watched keep their state.
    void polled(std::vector<WatchedParam> params);
    // A new session: every state, input and message shown starts again.
    void restart();

    // A polled parameter's answer: its value (none: its formula could not be computed) and its
    // raw byte. Returns what changed of its alarm.
    std::vector<AlarmEvent> value(int num, std::optional<double> value, uint8_t raw);

    struct Pass {
        std::vector<std::optional<double>> values;  // one per derived channel, in order
        std::vector<Refusal> problems;  // to be said: each channel's first failure in a session
        std::vector<AlarmEvent> alarms;
    };
    // A pass over the poll list ended: the derived channels' values.
    Pass passDone();

private:
    std::vector<AlarmEvent> check(int num, const std::string& name, double value,
                                  const AlarmLimits& limits, double span);

    std::map<int, AlarmLimits> alarms_;
    std::vector<DerivedChannel> derived_;
    std::vector<std::unique_ptr<DerivedFormula>> formulas_;
    std::vector<WatchedParam> polled_;
    std::map<int, double> inputs_;       // this pass's values by parameter number
    std::map<int, AlarmState> states_;   // by channel number
    std::set<std::string> toldFailing_;  // derived channels whose failure was said
};

}  // namespace darvex
