#pragma once
// How the answer byte of a data-stream request becomes a value and the text shown for it.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "protocol/function_tables.h"
#include "protocol/records.h"

namespace darvex {

// The formula could not be computed: a syntax error, or a result that is not finite.
struct EvaluatorError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `s` with the first "[value]" replaced by `x` in decimal.
std::string XArgum(const std::string& s, uint16_t x);

// Every "," becomes "." (a decimal comma in the database), then the expression is evaluated.
// Throws EvaluatorError.
double CalcArt(const std::string& formula);

// A number in a pattern of `integerDigits` zeros, a point and `decimals` zeros ("00.0" is
// 2, 1): rounded to four decimals (ties to even), then half away from zero to `decimals`
// (0..6); at least `integerDigits` integer digits; "-" only when something non-zero is left.
std::string FormatPattern(double value, int integerDigits, int decimals);

// Fixed decimals: the pattern "0.0..." with 0..6 decimals; above 6 the general format with up
// to 15 significant digits.
std::string FormatDigits(uint8_t nzero, double nval);

// A formula value as shown: pattern "0.0".
std::string FormatOneDecimal(double value);

// The three kinds of conversion text, told apart in this order.
enum class CalcKind {
    Table,    // "@" and a function table name
    Formula,  // contains "[value]"
    Bits      // anything else: a bit description (an empty text shows an empty value)
};
CalcKind KindOfCalc(const std::string& calc);

enum class Conversion {
    Converted,         // LastVal and Result set
    NoTable,           // "@name" matches no function table: record unchanged
    EvaluatorFailed,   // formula could not be computed: record unchanged
    BitDescriptionBad  // bit description malformed: LastVal is the byte, Result empty
};

// Converts the answer byte b for record r (function table, formula, or bit description, in
// that order) and stores LastVal and Result (at most 32 characters: a number too long for them
// is written in the general format, "-4.3E302"; a state text is cut). On EvaluatorFailed the
// evaluator's text goes to `evaluatorMessage` when one is given.
Conversion ConvertAnswer(TCitadel& r, uint8_t b, const FunctionTables& tables,
                         std::string* evaluatorMessage = nullptr);

}  // namespace darvex
