/*
 * Checks the hex text helpers and the splitter. StringToHex writes upper-case pairs, HexToBinary
 * reads pairs into a number as little-endian bytes, and HexToBytes keeps text order. GetSubStrings
 * fills a reused SubStringTable with trimmed pieces and returns their count.
 */
#include "protocol/hex_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace darvex {
namespace {

TEST(StringToHex, UpperCasePairsOfAtMostFiftyBytes) {
    EXPECT_EQ(StringToHex({0x00, 0x0A, 0xFF}), "000AFF");
    EXPECT_EQ(StringToHex({}), "");
    EXPECT_EQ(StringToHex({0xe4, 0x3a}), "E43A");
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "AB";
    // Sixty bytes go in, yet only the first fifty come out, as one hundred digits.
    EXPECT_EQ(StringToHex(Bytes(60, 0xAB)), fifty);
}

TEST(HexToBinary, LittleEndianPairsOfAtMostSevenDigits) {
    struct Case {
        const char* hex;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"0A01", 0x010A},     {"1A", 0x1A},           {"1a", 0x1A},           {"", 0}, {"0", 0},
        {"123", 0x12},                                 // odd digit ignored
        {"010203", 0x030201}, {"01020304", 0x030201},  // only three bytes are read
        {"XY", std::nullopt}, {"1G", std::nullopt},   {"01 2", std::nullopt},
    };
    // A lone trailing digit is dropped and digits past the sixth are not read. Any non-hex
    // character, a space included, yields nullopt rather than a partial value.
    for (const Case& c : cases) EXPECT_EQ(HexToBinary(c.hex), c.value) << c.hex;
}

TEST(HexToBytes, TextOrderAndRefusal) {
    EXPECT_EQ(HexToBytes("2102"), (Bytes{0x21, 0x02}));
    EXPECT_EQ(HexToBytes("215"), (Bytes{0x21}));
    EXPECT_EQ(HexToBytes(""), Bytes{});
    EXPECT_EQ(HexToBytes("21 02"), std::nullopt);
    EXPECT_EQ(HexToBytes("-1"), std::nullopt);
}

TEST(GetSubStrings, SplitsTrimsAndCounts) {
    struct Case {
        const char* divs;
        const char* in;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"`", "12`7`99`", {"12", "7", "99"}},  // a trailing separator gives no empty piece
        {"`", "12`7`99", {"12", "7", "99"}},
        {"`", "", {}},
        {"`", "`", {""}},
        {"`", "``5", {"", "", "5"}},
        {",", " FC , FA ", {"FC", "FA"}},
        {",", "D8", {"D8"}},
        {"-", "a", {"a"}},
        // A separator of two characters: only its first one is removed with the piece.
        {"--", "a--b", {"a", "-b"}},
    };
    // One table serves every case, so the emptiness check below shows that each call clears cells
    // left over from an earlier, longer split.
    SubStringTable table;
    for (const Case& c : cases) {
        const uint16_t n = GetSubStrings(c.divs, c.in, table);
        ASSERT_EQ(n, c.pieces.size()) << c.in;
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(table[int(i)], c.pieces[i]) << c.in;
        for (int i = n; i < kMaxSubStrings; ++i) EXPECT_EQ(table[i], "") << c.in;  // emptied
    }
}

TEST(GetSubStrings, MoreThanAHundredPiecesStopAtTheTable) {
    std::string text;
    // The pieces are the numbers 0 to 149, so table[99] holding "99" shows the first pieces are
    // kept in order and the rest are dropped.
    for (int i = 0; i < 150; ++i) text += std::to_string(i) + "`";
    SubStringTable table;
    bool overflow = false;
    EXPECT_EQ(GetSubStrings("`", text, table, &overflow), kMaxSubStrings);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(table[99], "99");

    text.clear();
    for (int i = 0; i < 100; ++i) text += "x`";
    // `overflow` is still true from the call above, so this shows the call writes false rather
    // than only ever setting true.
    EXPECT_EQ(GetSubStrings("`", text, table, &overflow), 100);
    EXPECT_FALSE(overflow);  // exactly full is not an overflow
}

}  // namespace
}  // namespace darvex
