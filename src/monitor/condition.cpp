/*
 * Parses the user's typed numbers, parameter numbers, channel names and conditions, returning a
 * Refusal that quotes the offending text rather than throwing. ParseCondition splits at the single
 * sign, trims both sides and hands them to the same checks used elsewhere.
 */
#include "monitor/condition.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "monitor/alarms.h"

namespace darvex {

namespace {

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Digits only, so signs, spaces and an empty text are refused; leading zeros pass, "007" giving 7.
bool IsWholeNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::optional<int> ParameterNumber(const std::string& text) {
    int num = 0;
    if (!IsWholeNumber(text, num)) return std::nullopt;
    return num;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    // The classic locale: a decimal comma of the user's locale must not change what is read.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // The stream must have consumed all the text: "1,5" stops at the comma and is refused.
    if (in.fail() || !in.eof() || !std::isfinite(v)) return false;
    // istream takes "1e", "0x1" and leading spaces in ways the user does not mean.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    out = v;
    return true;
}

bool IsChannelName(const std::string& name) {
    double number = 0;
    // Refused when it parses as a number, so "1e3" cannot name a channel and "21" stays a
    // parameter number.
    if (name.empty() || name != Trim(name) || ParseNumber(name, number)) return false;
    return name.find_first_of("[]=<>,;\"") == std::string::npos;
}

std::string Condition::text() const {
    return channel + (above ? ">" : "<") + LimitText(value);
}

Refusal ParseCondition(const std::string& text, Condition& out) {
    const std::size_t sign = text.find_first_of("<>");
    // Exactly one sign: "21>>5" and "a<b>c" are refused.
    if (sign == std::string::npos || text.find_first_of("<>", sign + 1) != std::string::npos)
        return {&msg::ConditionNoSign, {Quoted(text)}};
    // Trimming matters because ParseNumber refuses spaces: " 21 > 6000 " gives channel "21" and
    // value "6000".
    const std::string channel = Trim(text.substr(0, sign));
    const std::string value = Trim(text.substr(sign + 1));
    Condition c;
    c.channel = channel;
    c.above = text[sign] == '>';
    int num = 0;
    if (IsWholeNumber(channel, num))
        c.num = num;
    else if (!IsChannelName(channel))
        return {&msg::ConditionBadChannel, {Quoted(text), Quoted(channel)}};
    if (!ParseNumber(value, c.value))
        return {&msg::ConditionBadValue, {Quoted(text), Quoted(value)}};
    out = c;
    return {};
}

}  // namespace darvex
