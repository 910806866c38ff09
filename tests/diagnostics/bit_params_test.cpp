/*
 * Checks the two readers of bit texts. LogicParser picks the text an answer byte shows from a list
 * of eight bit entries followed by a default after "=". InitBitsLines turns a comma list of
 * label=level items into numbered lines. Each table row is checked on its own, and the parsers
 * keep no state between calls.
 */
#include "diagnostics/bit_params.h"

#include <gtest/gtest.h>

namespace darvex {
namespace {

TEST(LogicParser, ChoosesTheLowestSetBitWithATextElseTheDefault) {
    struct Case {
        const char* calc;
        double n;
        const char* text;
    };
    // Entry k of the list belongs to bit k of the byte, and "0" marks a bit with no text. For
    // 0x09, bits 0 and 3 are set; bit 0 has no text, so bit 3's "ON" is shown. For 0x100 the low
    // byte is 0, so the default "LO" is shown.
    const Case cases[] = {
        {"0,0,0,ON,0,0,0,0,=OFF", 0x08, "ON"},
        {"0,0,0,ON,0,0,0,0,=OFF", 0x00, "OFF"},
        {"0,0,0,ON,0,0,0,0,=OFF", 0x01, "OFF"},  // bit 0 has no text: passed over
        {"0,0,0,ON,0,0,0,0,=OFF", 0x09, "ON"},
        {"A,B,0,0,0,0,0,0,=NONE", 0x03, "A"},
        {"A,B,0,0,0,0,0,0,=NONE", 0x02, "B"},
        {" 0,0,0,0,0,0,0,0,=OFF", 0x01, " 0"},  // a blank and 0 is a text, kept as written
        {"0,0,0,0,0,0,0,0,=IDLE=1", 0xFF, "IDLE=1"},
        {"0,0,0,0,0,0,0,HI,junk=LO,x", 0x80, "HI"},
        {"0,0,0,0,0,0,0,HI,junk=LO,x", 0x7F, "LO,x"},  // text before "=" ignored, rest kept
        {"0,0,0,0,0,0,0,HI,=LO", 0x100, "LO"},         // only the low byte counts
        {"0,0,0,0,0,0,0,HI,=LO", 128.9, "HI"},         // truncated, not rounded
        {"", 0x01, ""},
    };
    for (const Case& c : cases) {
        const LogicResult r = LogicParser(c.n, c.calc);
        EXPECT_EQ(r.text, c.text) << c.calc << " with " << c.n;
        // No row here is an error, not even the empty description, which yields empty text.
        EXPECT_FALSE(r.error) << c.calc;
    }
}

TEST(LogicParser, MalformedDescriptionIsAnErrorWithEmptyText) {
    // These are seven bit entries, a ninth field without "=", and a lone word; each is refused
    // whatever the byte, even 0.
    for (const char* calc : {"A,B,0,0,0,0,0,=NONE", "A,B,0,0,0,0,0,0,NONE", "OFF"}) {
        for (double n : {0.0, 1.0, 255.0}) {
            const LogicResult r = LogicParser(n, calc);
            EXPECT_TRUE(r.error) << calc;
            EXPECT_EQ(r.text, "") << calc;
        }
    }
}

TEST(InitBitsLines, BuildsNameLabelAndLevelPerItem) {
    // Lines are indexed from 1. name keeps the item as written, with its leading blank. label is
    // the trimmed text before "=", and value is its level.
    const BitLinesResult r = InitBitsLines("OFF=0, ON=1");
    EXPECT_FALSE(r.wrongItem);
    EXPECT_EQ(r.lines[1].name, "OFF=0");
    EXPECT_EQ(r.lines[1].label, "OFF");
    EXPECT_EQ(r.lines[1].value, 0);
    EXPECT_EQ(r.lines[2].name, " ON=1");
    EXPECT_EQ(r.lines[2].label, "ON");
    EXPECT_EQ(r.lines[2].value, 1);
    // Every line past the last item stays empty, with level 0.
    for (int i = 3; i <= kBitLinesPerChannel; ++i) {
        EXPECT_EQ(r.lines[i].name, "") << i;
        EXPECT_EQ(r.lines[i].label, "") << i;
        EXPECT_EQ(r.lines[i].value, 0) << i;
    }
}

TEST(InitBitsLines, RefusedItemStopsTheBuildKeepingEarlierLines) {
    struct Case {
        const char* bitParam;
        int built;
        const char* wrong;
    };
    // wrongItem holds the refused item trimmed, so " ON=one " is reported as "ON=one". A level
    // must be a whole number in 0..65535. An empty item between commas is reported as an empty
    // string.
    const Case cases[] = {
        {"OFF=0,ON,HIGH=2", 1, "ON"},
        {"OFF=0, ON=one ,HIGH=2", 1, "ON=one"},
        {"OFF=0,ON=1.5", 1, "ON=1.5"},
        {"OFF=0,ON=-1", 1, "ON=-1"},  // levels are 16-bit unsigned
        {"OFF=0,ON=65536", 1, "ON=65536"},
        {"OFF=0,ON=", 1, "ON="},
        {"OFF=0,,ON=1", 1, ""},
        {"broken", 0, "broken"},
    };
    for (const Case& c : cases) {
        const BitLinesResult r = InitBitsLines(c.bitParam);
        ASSERT_TRUE(r.wrongItem) << c.bitParam;
        EXPECT_EQ(*r.wrongItem, c.wrong) << c.bitParam;
        for (int i = 1; i <= kBitLinesPerChannel; ++i) {
            // Lines up to built are filled and every later one is empty, so a refusal keeps the
            // lines made before it.
            EXPECT_EQ(r.lines[i].name.empty(), i > c.built) << c.bitParam << " line " << i;
        }
    }
}

TEST(InitBitsLines, EdgesOfTheItemList) {
    EXPECT_EQ(InitBitsLines("  ").lines[1].name, "");
    EXPECT_FALSE(InitBitsLines("").wrongItem);

    // Eleven items: the eleventh, even a malformed one, is ignored.
    std::string many;
    // This builds "S1=1,...,S10=10,", so "broken" becomes the eleventh item, and only the first
    // ten items are read.
    for (int i = 1; i <= 10; ++i) many += "S" + std::to_string(i) + "=" + std::to_string(i) + ",";
    const BitLinesResult r = InitBitsLines(many + "broken");
    EXPECT_FALSE(r.wrongItem);
    EXPECT_EQ(r.lines[10].label, "S10");
    EXPECT_EQ(r.lines[10].value, 10);

    // A blank after "=" is accepted before the level. The 70-character item is cut to 64
    // characters in name and 32 in label.
    const BitLinesResult s = InitBitsLines("ON= 65535," + std::string(70, 'x') + "=2");
    EXPECT_EQ(s.lines[1].value, 65535);
    EXPECT_EQ(s.lines[2].name, std::string(64, 'x'));
    EXPECT_EQ(s.lines[2].label, std::string(32, 'x'));
}

}  // namespace
}  // namespace darvex
