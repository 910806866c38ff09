#include "diagnostics/dtc_decode.h"

#include <gtest/gtest.h>

namespace darvex {
namespace {

using Lines = std::vector<std::string>;

class DecodeDTCTest : public ::testing::Test {
protected:
    DecodeDTCTest() {
        rows = {
            {"1", "01", "P0100 - Air flow,P0105-MAP,Whole text,,d,e,f,g",
             "Расход воздуха,b,c,d,e,f,g,h"},
            {"2", "02", "a,b,c,d,e,f,g,h", ""},
            {"3", "03", "@12h-first,1Ah - second,12h-third", ""},
            {"4", "04", "a,b,c,d,e,f,g", ""},  // seven entries
            {"5", "05", "", ""},
            {"6", "06", "@", ""},
            {"7", "07", "@h-empty,XYh-not hex,Ah-odd,00-no h,00000000h-long", ""},
            {"8", "02", "second row with the same request", ""},
        };
    }
    // The queue of requests and answers, closed by its terminator slot.
    static std::vector<TECU> queue(const std::vector<std::pair<std::string, Bytes>>& requests) {
        std::vector<TECU> slots;
        for (const auto& [tx, rx] : requests) slots.push_back({tx, rx, 0, 0});
        slots.push_back({"01", {0xFF}, 1, 1});  // terminator; what it holds is never decoded
        return slots;
    }
    DtcDecodeResult decode(const std::vector<std::pair<std::string, Bytes>>& requests,
                           const std::string& lang = "en") {
        return DecodeDTC(queue(requests), rows, lang);
    }
    std::vector<DtcRecord> rows;  // DTC_ECU, in SEND order
};

TEST_F(DecodeDTCTest, OneRequest) {
    struct Case {
        const char* tx;
        uint8_t b;
        Lines lines;
    };
    const Case cases[] = {
        {"01", 0x05, {"Air flow", "Whole text"}},  // entries 0 and 2, in bit order
        {"01", 0x02, {"MAP"}},
        {"01", 0x08, {""}},  // an empty entry still makes a line
        {"01", 0x00, {}},
        {"02", 0x81, {"a", "h"}},
        {"03", 0x12, {"first", "third"}},
        {"03", 0x1A, {"second"}},
        {"03", 0x00, {}},
        {"05", 0xFF, {}},  // empty description
        {"06", 0x00, {}},  // code list without entries
        {"07", 0x00, {}},  // entries without a readable code match nothing, not 0
        {"99", 0xFF, {}},  // no description row
    };
    for (const Case& c : cases) {
        const DtcDecodeResult r = decode({{c.tx, {c.b, 0x55}}});
        EXPECT_EQ(r.lines, c.lines) << c.tx << " answered " << int(c.b);
        EXPECT_FALSE(r.bitmatrixIncomplete) << c.tx;
    }
}

TEST_F(DecodeDTCTest, LinesOfAllRequestsFollowInOrder) {
    const DtcDecodeResult r =
        decode({{"02", {0x03}}, {"99", {0xFF}}, {"03", {0x12}}, {"01", {0x01}}});
    EXPECT_EQ(r.lines, (Lines{"a", "b", "first", "third", "Air flow"}));
    EXPECT_EQ(decode({{"01", {0x01}}}, "ru").lines, Lines{"Расход воздуха"});
    EXPECT_EQ(decode({{"01", {}}}).lines, Lines{});  // no answer byte, no line
}

TEST_F(DecodeDTCTest, IncompleteBitMatrixEndsTheDecodingKeepingEarlierLines) {
    const DtcDecodeResult r = decode({{"02", {0x01}}, {"04", {0x01}}, {"02", {0x02}}});
    EXPECT_TRUE(r.bitmatrixIncomplete);
    EXPECT_EQ(r.lines, Lines{"a"});
}

TEST_F(DecodeDTCTest, StopsAtTheTerminator) {
    std::vector<TECU> slots = queue({{"02", {0x01}}});
    slots.push_back({"02", {0x02}, 0, 0});  // left over from an earlier, longer queue
    EXPECT_EQ(DecodeDTC(slots, rows, "en").lines, Lines{"a"});
}

TEST(DtcLineNumber, AtLeastTwoDigits) {
    EXPECT_EQ(DtcLineNumber(1), "01");
    EXPECT_EQ(DtcLineNumber(5), "05");
    EXPECT_EQ(DtcLineNumber(99), "99");
    EXPECT_EQ(DtcLineNumber(100), "100");
}

}  // namespace
}  // namespace darvex
