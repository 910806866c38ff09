#include "diagnostics/bit_params.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "protocol/hex_text.h"

namespace darvex {

namespace {

constexpr int kBitFields = 8;
constexpr std::size_t kNameMax = 64;
constexpr std::size_t kLabelMax = 32;

// The low byte of the answer truncated to an integer, as the bits are read. Values that no
// integer holds give 0 rather than undefined behaviour.
uint8_t lowByte(double n) {
    if (!std::isfinite(n) || std::fabs(n) >= 9.2e18) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(n)) & 0xFF);
}

// A level: blanks, an optional "+", then decimal digits that fit the 16-bit level.
std::optional<uint16_t> parseLevel(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '+') ++i;
    if (i == s.size()) return std::nullopt;
    uint32_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(s[i] - '0');
        if (v > UINT16_MAX) return std::nullopt;
    }
    return static_cast<uint16_t>(v);
}

}  // namespace

LogicResult LogicParser(double n, const std::string& calc) {
    if (calc.empty()) return {};
    std::array<std::string, kBitFields> states;
    std::size_t pos = 0;
    for (int k = 0; k < kBitFields; ++k) {
        const std::size_t comma = calc.find(',', pos);
        if (comma == std::string::npos) return {std::string(), true};
        std::string field = calc.substr(pos, comma - pos);
        if (field != "0") states[k] = std::move(field);  // "0" marks a bit without a text
        pos = comma + 1;
    }
    const std::size_t eq = calc.find('=', pos);
    if (eq == std::string::npos) return {std::string(), true};

    // The lowest set bit that has a text wins; otherwise the default text.
    const uint8_t v = lowByte(n);
    for (int k = 0; k < kBitFields; ++k) {
        if ((v >> k & 1) && !states[k].empty()) return {states[k], false};
    }
    return {calc.substr(eq + 1), false};
}

BitLinesResult InitBitsLines(const std::string& bitParam) {
    BitLinesResult out;  // every line starts empty, so lines past the last item are cleared
    std::string s = Trim(bitParam);
    for (int i = 1; i <= kBitLinesPerChannel && !s.empty(); ++i) {
        std::string item;
        const std::size_t comma = s.find(',');
        if (comma == std::string::npos) {
            item = s;
            s.clear();
        } else {
            item = s.substr(0, comma);
            s.erase(0, comma + 1);
        }
        const std::string trimmed = Trim(item);
        const std::size_t eq = trimmed.find('=');
        const auto level =
            eq == std::string::npos ? std::nullopt : parseLevel(trimmed.substr(eq + 1));
        if (!level) {
            // A refused item builds no line, not even its name: a name alone in line 1 would
            // make the graph take the channel for a bit channel.
            out.wrongItem = trimmed;
            break;
        }
        BitLine& line = out.lines[i];
        line.name = cut(item, kNameMax);
        line.label = cut(trimmed.substr(0, eq), kLabelMax);
        line.value = *level;
    }
    return out;
}

}  // namespace darvex
