/*
 * Tests ParseCondition, which reads a number or name, one sign and a value into a Condition,
 * filling num only for a number. When it refuses, the Refusal names the part at fault. The file
 * also tests that holds is strict, and Say, which fills the %s places of a two-language message.
 */
#include <gtest/gtest.h>

#include "monitor/condition.h"

namespace darvex {
namespace {

TEST(Condition, ReadsNumberOrNameSignAndValue) {
    struct Case {
        const char* text;
        const char* channel;
        std::optional<int> num;
        bool above;
        double value;
    };
    // Spaces around each part are trimmed while a name may hold them, and exponent form is read:
    // 1e2 gives 100.
    const Case cases[] = {
        {"21>6000", "21", 21, true, 6000},
        {" 99 < -5.5 ", "99", 99, false, -5.5},
        {"Duty>85", "Duty", std::nullopt, true, 85},
        {"Duty cycle<1e2", "Duty cycle", std::nullopt, false, 100},
    };
    for (const Case& c : cases) {
        Condition out;
        const Refusal r = ParseCondition(c.text, out);
        ASSERT_FALSE(r) << c.text << ": " << r.text("en");
        EXPECT_EQ(out.channel, c.channel) << c.text;
        EXPECT_EQ(out.num, c.num) << c.text;
        EXPECT_EQ(out.above, c.above) << c.text;
        EXPECT_DOUBLE_EQ(out.value, c.value) << c.text;
    }
}

// Each refusal names the condition and the part that is wrong, in either language.
TEST(Condition, RefusesWithWhatAndWhere) {
    struct Case {
        const char* text;
        const char* en;
        const char* ru;
    };
    // Refused are a sign other than a single > or <, a left side that is empty, -3 or 2[1], and a
    // value that is empty, uses a comma, or is inf or hex.
    const Case cases[] = {
        {"21=6000", "Condition \"21=6000\": write NUM>VALUE", "Условие \"21=6000\""},
        {"21>>6000", "Condition \"21>>6000\": write NUM>VALUE", "NUM>VALUE"},
        {"21<6000>5", "write NUM>VALUE", "NUM<VALUE"},
        {">6000", "\"\" before the sign", "перед знаком"},
        {"-3>6000", "\"-3\" before the sign", "\"-3\""},
        {"2[1]>6000", "\"2[1]\" before the sign", "\"2[1]\""},
        {"21>abc", "\"abc\" after the sign is not a number", "\"abc\" после знака не число"},
        {"21>", "\"\" after the sign", "после знака"},
        {"21>6,5", "\"6,5\" after the sign", "\"6,5\""},
        {"21>inf", "\"inf\" after the sign", "\"inf\""},
        {"21>0x10", "\"0x10\" after the sign", "\"0x10\""},
    };
    for (const Case& c : cases) {
        Condition out;
        const Refusal r = ParseCondition(c.text, out);
        ASSERT_TRUE(r) << c.text;
        EXPECT_NE(r.text("en").find(c.en), std::string::npos) << r.text("en");
        EXPECT_NE(r.text("ru").find(c.ru), std::string::npos) << r.text("ru");
    }
}

TEST(Condition, HoldsStrictlyPastItsValue) {
    Condition above, below;
    ASSERT_FALSE(ParseCondition("21>100", above));
    ASSERT_FALSE(ParseCondition("21<100", below));
    EXPECT_TRUE(above.holds(100.5));
    EXPECT_FALSE(above.holds(100));
    EXPECT_TRUE(below.holds(99.5));
    EXPECT_FALSE(below.holds(100));
}

// An argument holding "%s" is not taken for a place of the next one.
TEST(Condition, SayPutsEachArgumentInItsPlaceOnce) {
    const Msg m{"%s and %s", "%s и %s"};
    // The %s inside the first argument stays as it is, and a missing second argument leaves its
    // place empty.
    EXPECT_EQ(Say("en", m, {"50%s", "x"}), "50%s and x");
    EXPECT_EQ(Say("ru", m, {"a"}), "a и ");
}

}  // namespace
}  // namespace darvex
