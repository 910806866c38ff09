/*
 * Converts between byte sequences and their two-digit hexadecimal text, reads short hex texts as
 * little-endian numbers, and trims, compares and splits the texts read from the database.
 * HexToBytes does the pair parsing that IsRequestText and HexToBinary build on.
 */
#include "protocol/hex_text.h"

#include <cctype>

namespace darvex {

namespace {
// -1 marks a character that is not a hexadecimal digit.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string StringToHex(const Bytes& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const std::size_t n = s.size() < kStringToHexMax ? s.size() : kStringToHexMax;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[s[i] >> 4]);
        out.push_back(digits[s[i] & 0x0F]);
    }
    return out;
}

std::optional<uint8_t> HexPair(char hi, char lo) {
    const int h = digitValue(hi), l = digitValue(lo);
    if (h < 0 || l < 0) return std::nullopt;
    return static_cast<uint8_t>(h * 16 + l);
}

std::optional<Bytes> HexToBytes(const std::string& hex) {
    Bytes out;
    // An odd trailing digit is dropped by the halving; empty text gives an empty but present
    // result.
    const std::size_t n = hex.size() / 2;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto b = HexPair(hex[2 * k], hex[2 * k + 1]);
        if (!b) return std::nullopt;
        out.push_back(*b);
    }
    return out;
}

bool IsRequestText(const std::string& hex) {
    // The length test is needed because empty text still parses.
    return hex.size() >= 2 && HexToBytes(hex).has_value();
}

std::optional<uint32_t> HexToBinary(const std::string& hex) {
    // Seven characters make three pairs, so the seventh is dropped. Example: "3412" gives bytes
    // 34, 12 and the value 0x1234; empty text gives 0.
    const auto bytes = HexToBytes(hex.substr(0, kHexToBinaryMax));
    if (!bytes) return std::nullopt;
    uint32_t value = 0;
    for (std::size_t i = 0; i < bytes->size(); ++i) value |= uint32_t((*bytes)[i]) << (8 * i);
    return value;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

uint16_t GetSubStrings(const std::string& divs, const std::string& instr,
                       SubStringTable& SubStrings, bool* overflow) {
    // Clears entries left from an earlier split.
    SubStrings.fill(std::string());
    if (overflow) *overflow = false;
    uint16_t count = 0;
    std::size_t pos = 0;
    // Example: "12`7`99`" gives 12, 7 and 99; the last separator moves pos to the end, so the loop
    // stops without an empty piece.
    while (pos < instr.size()) {
        // With no separator the rest of the text is one piece.
        const std::size_t p = divs.empty() ? std::string::npos : instr.find(divs, pos);
        std::string piece;
        if (p == std::string::npos) {
            piece = instr.substr(pos);
            pos = instr.size();
        } else {
            piece = instr.substr(pos, p - pos);
            pos = p + 1;  // the piece and the separator's first character
        }
        // The check comes after a piece is found, so overflow is set only when a 101st piece
        // exists.
        if (count == kMaxSubStrings) {
            if (overflow) *overflow = true;
            break;
        }
        SubStrings[count++] = Trim(piece);
    }
    return count;
}

}  // namespace darvex
