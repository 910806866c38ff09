#include "diagnostics/value_conversion.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "diagnostics/bit_params.h"

namespace darvex {

namespace {

const std::string kPlaceholder = "[value]";
constexpr std::size_t kResultMax = 32;
constexpr int kFixedDecimalsMax = 6;
constexpr int kGeneralDigits = 15;

// The value as a fixed-point amount with four decimals (value x 10000, ties to even), the way
// the shown values have always been pre-rounded; nothing when the amount does not fit 64 bits.
// The product is taken in extended precision, as the original fixed-point conversion did.
std::optional<int64_t> toFixed4(double v) {
    const long double x = static_cast<long double>(v) * 10000.0L;
    if (!(std::fabs(x) < 9.2e18L)) return std::nullopt;  // also false for NaN
    long double r = std::floor(x);
    const long double diff = x - r;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0)) r += 1;
    return static_cast<int64_t>(r);
}

// "0", "00.0", "0.000000", ... applied to an amount in ten-thousandths: halves away from zero,
// at least `integerDigits` integer digits, "-" only when something non-zero is left.
std::string formatFixed4(int64_t amount, int decimals, int integerDigits = 1) {
    uint64_t mag = amount < 0 ? uint64_t(0) - static_cast<uint64_t>(amount) : uint64_t(amount);
    int kept = decimals;
    if (decimals < 4) {
        uint64_t div = 1;
        for (int k = decimals; k < 4; ++k) div *= 10;
        const uint64_t rem = mag % div;
        mag = mag / div + (rem * 2 >= div ? 1 : 0);
    } else {
        kept = 4;  // the fifth and sixth decimals are always 0
    }
    uint64_t scale = 1;
    for (int k = 0; k < kept; ++k) scale *= 10;
    char buf[48];
    const char* sign = amount < 0 && mag != 0 ? "-" : "";
    if (kept == 0) {
        std::snprintf(buf, sizeof buf, "%s%0*" PRIu64, sign, integerDigits, mag);
    } else {
        std::snprintf(buf, sizeof buf, "%s%0*" PRIu64 ".%0*" PRIu64, sign, integerDigits,
                      mag / scale, kept, mag % scale);
    }
    return std::string(buf) + std::string(static_cast<std::size_t>(decimals - kept), '0');
}

// The general format: the shortest text of up to 15 significant digits, fixed-point when the
// value is at least 0.00001 and has at most 15 integer digits, otherwise "1.5E20", "1E-7".
std::string formatGeneral(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kGeneralDigits - 1, v);  // "-d.dddde+XX"
    const std::string s(buf);
    const bool negative = s[0] == '-';
    const std::size_t e = s.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        // Digits only: the C library's decimal point follows the process locale.
        if (std::isdigit(static_cast<unsigned char>(s[i]))) digits.push_back(s[i]);
    }
    const int exp10 = std::atoi(s.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string out = negative ? "-" : "";
    if (exp10 >= kGeneralDigits || exp10 < -5) {
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exp10 >= 0) {
        if (n <= exp10 + 1) {
            out += digits + std::string(static_cast<std::size_t>(exp10 + 1 - n), '0');
        } else {
            out += digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    }
    return out;
}

// One parser per thread, reused: building a muparser object costs about as much again as
// parsing a formula, and the formula text changes with every answer anyway.
mu::Parser& evaluator() {
    thread_local mu::Parser parser;
    return parser;
}

// A number's text as stored in the 32 characters of Result: one that is longer (a fixed-point
// text of a huge value) is written in the general format instead, which always fits. Cutting
// it would change its magnitude.
std::string fitNumber(const std::string& text, double value) {
    return text.size() <= kResultMax ? text : formatGeneral(value);
}

}  // namespace

std::string XArgum(const std::string& s, uint16_t x) {
    std::string out = s;
    const std::size_t p = out.find(kPlaceholder);
    if (p != std::string::npos) out.replace(p, kPlaceholder.size(), std::to_string(x));
    return out;
}

double CalcArt(const std::string& formula) {
    // The database writes decimal commas; for muparser a "," would separate expressions.
    std::string text = formula;
    std::replace(text.begin(), text.end(), ',', '.');
    double v = 0;
    try {
        mu::Parser& parser = evaluator();
        parser.SetExpr(text);
        v = parser.Eval();
    } catch (const mu::Parser::exception_type& e) {
        throw EvaluatorError("Formula \"" + text + "\": " + e.GetMsg());
    }
    // muparser answers 1/0 with inf and sqrt(-1) with NaN instead of failing.
    if (!std::isfinite(v)) throw EvaluatorError("Formula \"" + text + "\" has no finite value");
    return v;
}

std::string FormatPattern(double value, int integerDigits, int decimals) {
    integerDigits = std::clamp(integerDigits, 1, 20);
    decimals = std::clamp(decimals, 0, kFixedDecimalsMax);
    const auto amount = toFixed4(value);
    if (amount) return formatFixed4(*amount, decimals, integerDigits);
    // Beyond the fixed-point range the decimals carry no meaning; still show the number.
    if (!std::isfinite(value)) return formatGeneral(value);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string out(buf);
    for (char& c : out) {
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) c = '.';  // locale-proof
    }
    return out;
}

std::string FormatDigits(uint8_t nzero, double nval) {
    if (nzero > kFixedDecimalsMax) return formatGeneral(nval);
    return FormatPattern(nval, 1, nzero);
}

std::string FormatOneDecimal(double value) {
    return FormatDigits(1, value);
}

CalcKind KindOfCalc(const std::string& calc) {
    if (!calc.empty() && calc[0] == '@') return CalcKind::Table;
    if (calc.find(kPlaceholder) != std::string::npos) return CalcKind::Formula;
    return CalcKind::Bits;
}

Conversion ConvertAnswer(TCitadel& r, uint8_t b, const FunctionTables& tables,
                         std::string* evaluatorMessage) {
    const std::string& calc = r.Calc;
    const CalcKind kind = KindOfCalc(calc);
    if (kind == CalcKind::Table) {
        const auto entry = tables.lookup(calc.substr(1), b);
        if (!entry) return Conversion::NoTable;
        r.LastVal = *entry;
        r.Result = fitNumber(FormatDigits(r.Digits, r.LastVal), r.LastVal);
        return Conversion::Converted;
    }
    if (kind == CalcKind::Formula) {
        double v = 0;
        try {
            v = CalcArt(XArgum(calc, b));
        } catch (const EvaluatorError& e) {
            if (evaluatorMessage) *evaluatorMessage = e.what();
            return Conversion::EvaluatorFailed;
        }
        r.LastVal = v;
        r.Result = fitNumber(FormatOneDecimal(v), v);
        return Conversion::Converted;
    }
    // An empty Calc lands here too and shows an empty value.
    const LogicResult state = LogicParser(b, calc);
    r.LastVal = b;
    r.Result = cut(state.text, kResultMax);
    return state.error ? Conversion::BitDescriptionBad : Conversion::Converted;
}

}  // namespace darvex
