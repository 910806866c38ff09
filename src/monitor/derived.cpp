/*
 * Reads and checks derived channels, each a name with an optional unit, a formula and a range, and
 * evaluates their formulas with muparser. A formula refers to polled parameters through variables
 * written as P followed by the number. DerivedFormula compiles it once and binds each variable to
 * a slot of its own; compute fills those slots from the latest values before each evaluation.
 * Faults become Refusals instead of exceptions.
 */
#include "monitor/derived.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "monitor/condition.h"
#include "protocol/hex_text.h"
#include "protocol/records.h"

namespace darvex {

namespace {

// "P12" (or "p12"): parameter 12.
std::optional<int> ParameterOf(const std::string& variable) {
    // Up to ten digits after the letter; "P" alone or "X1" is no parameter, and "P007" stands for
    // 7.
    if (variable.size() < 2 || variable.size() > 11 || (variable[0] != 'P' && variable[0] != 'p'))
        return std::nullopt;
    for (std::size_t i = 1; i < variable.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(variable[i]))) return std::nullopt;
    const long n = std::strtol(variable.c_str() + 1, nullptr, 10);
    if (n > 2147483647L) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

// Splits at the first '=': "Boost[kPa]=P12-100" gives name "Boost", unit "kPa", formula "P12-100".
// A bracket must close the head, so "Boost[kPa]x" is refused, while "A[]" gives an empty unit.
Refusal ParseDerivedDefinition(const std::string& text, DerivedChannel& out) {
    const Refusal bad{&msg::DerivedBadDefinition, {Quoted(text)}};
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return bad;
    std::string head = text.substr(0, eq);
    DerivedChannel c;
    c.formula = text.substr(eq + 1);
    const std::size_t open = head.find('[');
    if (open != std::string::npos) {
        if (head.back() != ']' || head.find(']') != head.size() - 1) return bad;
        c.unit = head.substr(open + 1, head.size() - open - 2);
        head = head.substr(0, open);
    }
    c.name = head;
    if (!IsChannelName(c.name) || c.formula.find_first_not_of(" \t") == std::string::npos)
        return bad;
    out = c;
    return {};
}

Refusal CheckDerivedRange(const std::string& where, double min, double max) {
    // Written as !(min < max) so equal bounds and NaN are both refused.
    if (!(min < max)) return {&msg::DerivedRangeEmpty, {where, LimitText(min), LimitText(max)}};
    return {};
}

Refusal ParseDerivedRange(const std::string& where, const std::string& min, const std::string& max,
                          DerivedChannel& out) {
    double lo = 0, hi = 0;
    if (!ParseNumber(min, lo)) return {&msg::DerivedMinNotNumber, {where, Quoted(min)}};
    if (!ParseNumber(max, hi)) return {&msg::DerivedMaxNotNumber, {where, Quoted(max)}};
    if (Refusal r = CheckDerivedRange(where, lo, hi)) return r;
    out.min = lo;
    out.max = hi;
    return {};
}

// Checks run in this order and the first failure is returned. Names are compared through
// LowerCase, so a channel cannot take a parameter's name or another channel's in another letter
// case. The last check counts derived channels against the poll capacity together with the polled
// parameters.
Refusal CheckDerived(const std::vector<DerivedChannel>& channels,
                     const std::vector<std::string>& parameterNames, int polledCount) {
    if (channels.size() > static_cast<std::size_t>(kDerivedCapacity))
        return {&msg::DerivedTooMany, {}};
    std::set<std::string> taken;
    for (const std::string& n : parameterNames) taken.insert(LowerCase(n));
    std::set<std::string> seen;
    for (const DerivedChannel& c : channels) {
        if (!IsChannelName(c.name)) return {&msg::DerivedBadDefinition, {Quoted(c.name)}};
        if (c.formula.find_first_not_of(" \t") == std::string::npos)
            return {&msg::DerivedNoFormula, {Quoted(c.name)}};
        if (taken.count(LowerCase(c.name))) return {&msg::DerivedNameClash, {Quoted(c.name)}};
        if (!seen.insert(LowerCase(c.name)).second)
            return {&msg::DerivedNameTwice, {Quoted(c.name)}};
        if (Refusal r = CheckDerivedRange(Quoted(c.name), c.min, c.max)) return r;
        if (Refusal r = CheckLimits(Quoted(c.name), c.limits)) return r;
    }
    if (polledCount + static_cast<int>(channels.size()) > kPollCapacity)
        return {&msg::GraphFull, {}};
    return {};
}

// Each Variable is held by unique_ptr so the address handed to DefineVar stays the same when the
// vector grows; muparser reads the value through that pointer at each Eval.
struct DerivedFormula::Parsed {
    std::string formula;
    mu::Parser parser;
    std::string error;  // empty: it parsed
    // Each variable the formula names, with the parameter it stands for (none: not a parameter)
    // and the place muparser reads it from.
    struct Variable {
        std::string name;
        std::optional<int> num;
        double value = 0;
    };
    std::vector<std::unique_ptr<Variable>> variables;
};

DerivedFormula::DerivedFormula(const std::string& formula) : parsed_(std::make_unique<Parsed>()) {
    Parsed& p = *parsed_;
    p.formula = formula;
    try {
        // A syntax error throws here and lands in `error`, so the constructor itself never passes
        // a muparser exception on.
        p.parser.SetExpr(formula);
        // The names it uses, read without defining them first.
        const mu::varmap_type used = p.parser.GetUsedVar();
        for (const auto& entry : used) {
            auto v = std::make_unique<Parsed::Variable>();
            v->name = entry.first;
            v->num = ParameterOf(entry.first);
            p.parser.DefineVar(entry.first, &v->value);
            p.variables.push_back(std::move(v));
        }
        p.parser.SetExpr(formula);  // compiled again, with its variables defined
    } catch (const mu::Parser::exception_type& e) {
        p.error = e.GetMsg();
    }
}

DerivedFormula::~DerivedFormula() = default;

// Refuses first on a syntax error, then on any variable that is not a polled parameter, naming it;
// "x" in a formula gives DerivedNotPolled. With P12*2, 12 polled and its value 50, the result is
// 100.
DerivedFormula::Result DerivedFormula::compute(const std::map<int, double>& values,
                                               const std::set<int>& polled,
                                               const std::string& name) const {
    Parsed& p = *parsed_;
    if (!p.error.empty())
        return {std::nullopt, {&msg::DerivedSyntax, {Quoted(name), Quoted(p.formula), p.error}}};
    for (const auto& v : p.variables)
        if (!v->num || !polled.count(*v->num))
            return {std::nullopt, {&msg::DerivedNotPolled, {Quoted(name), v->name}}};
    // The value slots change although compute is const, since only the pointers sit in the const
    // object.
    for (const auto& v : p.variables) {
        const auto it = values.find(*v->num);
        if (it == values.end()) return {};  // an input without a value yet: nothing to say
        v->value = it->second;
    }
    double result = 0;
    try {
        result = p.parser.Eval();
    } catch (const mu::Parser::exception_type& e) {
        return {std::nullopt, {&msg::DerivedSyntax, {Quoted(name), Quoted(p.formula), e.GetMsg()}}};
    }
    // muparser answers a division by zero with inf (0/0 with NaN) instead of failing.
    if (!std::isfinite(result))
        return {std::nullopt, {&msg::DerivedNoValue, {Quoted(name), Quoted(p.formula)}}};
    return {result, {}};
}

}  // namespace darvex
