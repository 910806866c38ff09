#pragma once
// Request texts are pairs of hexadecimal digits without separators ("2102"); lists in the
// database are pieces with a separator ("12`7`99`"). These helpers convert and split them.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/bytes.h"
#include "protocol/based_array.h"

namespace darvex {

constexpr int kMaxSubStrings = 100;
constexpr std::size_t kStringToHexMax = 50;  // bytes
constexpr std::size_t kHexToBinaryMax = 7;   // characters

using SubStringTable = BasedArray<std::string, 0, kMaxSubStrings - 1>;

// Each byte as two upper-case digits; at most the first 50 bytes.
std::string StringToHex(const Bytes& s);

// The value of one pair of hexadecimal digits (either case), or nothing.
std::optional<uint8_t> HexPair(char hi, char lo);

// The bytes of a request text in text order; a trailing odd digit is ignored. Nothing when a
// pair is not hexadecimal.
std::optional<Bytes> HexToBytes(const std::string& hex);

// Whether a request text can be sent: at least one pair, every pair hexadecimal (a trailing
// odd digit is ignored, as when it is sent).
bool IsRequestText(const std::string& hex);

// The pairs read as little-endian bytes (first pair least significant). At most 7
// characters are read, so at most 3 bytes. Nothing when a pair is not hexadecimal.
std::optional<uint32_t> HexToBinary(const std::string& hex);

// Splits `instr` at `divs` into `SubStrings` (trimmed pieces) and returns the count. A
// trailing separator gives no empty last piece; a leading or doubled one gives an empty piece.
// At most 100 pieces are stored; `overflow` (when given) says whether more were there.
uint16_t GetSubStrings(const std::string& divs, const std::string& instr,
                       SubStringTable& SubStrings, bool* overflow = nullptr);

// Blanks (space, tab, CR, LF) removed at both ends.
std::string Trim(const std::string& s);

// Names compared as the database and the settings files compare them: ASCII letters case-blind.
bool SameName(const std::string& a, const std::string& b);

// ASCII letters in lower case, the rest as it is: for names and words compared case-blind.
std::string LowerCase(std::string s);

}  // namespace darvex
