#pragma once
// Derived channels: a name, a unit and a formula over the polled parameters' values, the
// parameters named by number (`P12 * P1 / 1200`; a bit parameter's variable is its raw byte),
// read by muparser as the parameters' own formulas are. Computed, never sent to the unit.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "monitor/alarms.h"
#include "monitor/monitor_messages.h"

namespace darvex {

inline constexpr int kDerivedCapacity = 10;
inline constexpr int kDerivedDigits = 2;  // decimals of a derived value's text

struct DerivedChannel {
    std::string name;
    std::string unit;
    std::string formula;
    // The graph's scale (widened to whole numbers there), and the range whose 2 % is the alarm's
    // hysteresis; the minimum is below the maximum.
    double min = 0;
    double max = 100;
    AlarmLimits limits;
};

// "NAME[UNIT]=FORMULA" ("Duty[%]=P12*P1/1200"; "[UNIT]" may be left out). Only the form is
// checked here: a formula that does not parse gives an empty value and a message when the
// channel is computed, as a parameter's formula does.
Refusal ParseDerivedDefinition(const std::string& text, DerivedChannel& out);

// A range typed as texts (the dialog's fields): both numbers, the minimum below the maximum.
// `where` names the channel in the message.
Refusal ParseDerivedRange(const std::string& where, const std::string& min, const std::string& max,
                          DerivedChannel& out);
// The minimum below the maximum (a range of 0 would leave the graph no scale).
Refusal CheckDerivedRange(const std::string& where, double min, double max);

// A set of derived channels the session can take: at most kDerivedCapacity, names valid and
// given once, none a parameter's name (`parameterNames`, compared without letter case), each
// with a formula and its minimum below its maximum, and with `polledCount` parameters no more
// than the graph's 20 channels in all.
Refusal CheckDerived(const std::vector<DerivedChannel>& channels,
                     const std::vector<std::string>& parameterNames, int polledCount);

// One channel's formula, read once.
class DerivedFormula {
public:
    explicit DerivedFormula(const std::string& formula);
    ~DerivedFormula();
    DerivedFormula(const DerivedFormula&) = delete;
    DerivedFormula& operator=(const DerivedFormula&) = delete;

    struct Result {
        std::optional<double> value;
        Refusal problem;  // why there is no value (none while an input has no value yet)
    };
    // `values`: the polled parameters that have a value, by number. `polled`: every polled
    // parameter. `name` names the channel in a problem.
    Result compute(const std::map<int, double>& values, const std::set<int>& polled,
                   const std::string& name) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
};

}  // namespace darvex
