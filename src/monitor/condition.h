#pragma once
// A condition on one channel's value, "NUM>VALUE" or "NUM<VALUE": an alarm limit given on
// darvex-cli's command line and the trigger of a triggered log read it the same way.

#include <optional>
#include <string>

#include "monitor/monitor_messages.h"

namespace darvex {

struct Condition {
    std::string channel;     // as written: a parameter number ("21") or a derived channel's name
    std::optional<int> num;  // the parameter number, when `channel` is one
    bool above = true;       // ">": the value must be above `value`; "<": below it
    double value = 0;
    bool holds(double v) const { return above ? v > value : v < value; }
    // As the user reads it back: "21>6000", the value as an alarm's limit is written.
    std::string text() const;
};

// Reads "NUM>VALUE" or "NUM<VALUE" (spaces around the parts allowed). Refused with what is
// wrong and where: no sign, a channel that is neither a number nor a name, a value that is not
// a number.
Refusal ParseCondition(const std::string& text, Condition& out);

// A derived channel's name as a condition and a log's header can carry it: not empty, not a
// number, none of []=<>,"; and no spaces at either end.
bool IsChannelName(const std::string& name);

// A parameter number as the user writes it: decimal digits only, at most 2^31 - 1.
std::optional<int> ParameterNumber(const std::string& text);

// A number as the user writes it: decimal, optionally signed, a point for the fraction, finite.
bool ParseNumber(const std::string& text, double& out);

}  // namespace darvex
