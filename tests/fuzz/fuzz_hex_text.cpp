// Request texts and lists: the hex helpers and GetSubStrings on any bytes. The first byte
// chooses the separator; the rest is the text.

#include <cctype>
#include <cstdint>
#include <string>

#include "protocol/hex_text.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string sep(1, static_cast<char>(data[0]));
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (const auto bytes = HexToBytes(text)) {
        // Whole pairs read back as the same digits, in capitals.
        if (bytes->size() != text.size() / 2) __builtin_trap();
        std::string upper = text.substr(0, 2 * std::min(bytes->size(), kStringToHexMax));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (StringToHex(*bytes) != upper) __builtin_trap();
    }
    if (const auto v = HexToBinary(text))
        if (text.size() < 2 && *v != 0) __builtin_trap();

    SubStringTable pieces;
    bool overflow = false;
    const uint16_t n = GetSubStrings(sep, text, pieces, &overflow);
    if (n > kMaxSubStrings) __builtin_trap();
    for (int i = 0; i < n; ++i)
        if (Trim(pieces[i]) != pieces[i]) __builtin_trap();
    return 0;
}
