/*
 * Checks InterpolateFN, which turns rows of raw readings per named column into 1-based function
 * tables where zero is a gap, and fills the gaps along straight lines cut toward zero. It also
 * checks InterpolateNext and the case-blind name lookup. OneColumn builds the single-column input,
 * and each case reads table 1.
 */
#include "protocol/function_tables.h"

#include <gtest/gtest.h>

namespace darvex {
namespace {

// A single column whose rows hold `known` at the given raw values and gaps elsewhere.
FunctionTables OneColumn(std::initializer_list<std::pair<int, int32_t>> known) {
    // Every row starts as one zero cell, so each raw value missing from `known` stays a gap.
    std::vector<std::vector<int32_t>> rows(kFunctionRows, std::vector<int32_t>{0});
    for (auto [raw, value] : known) rows[static_cast<std::size_t>(raw)][0] = value;
    return InterpolateFN({"motor"}, rows);
}

// From 10 at raw 0 to 20 at raw 4 the step is 2.5, so raw 1 gives 12.5 (cut to 12). With only 50
// at raw 100, the line falls to 0 at 254, giving 49 at 101 and 25 at 177.
TEST(InterpolateFN, FillsGapsAlongStraightLines) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int32_t>> known;
        std::vector<std::pair<int, int32_t>> expected;  // raw value, entry
    } cases[] = {
        {"rising, cut toward zero",
         {{0, 10}, {4, 20}, {255, 20}},
         {{0, 10}, {1, 12}, {2, 15}, {3, 17}, {4, 20}}},
        {"falling", {{0, 20}, {4, 10}, {255, 10}}, {{0, 20}, {1, 17}, {2, 15}, {3, 12}, {4, 10}}},
        {"nothing before the first known value",
         {{5, 30}, {255, 30}},
         {{0, 0}, {4, 0}, {5, 30}, {6, 30}}},
        {"after the last known value toward 0, 255 repeats 254",
         {{100, 50}},
         {{100, 50}, {101, 49}, {177, 25}, {254, 0}, {255, 0}}},
        {"negative values", {{0, -10}, {2, -20}, {255, -20}}, {{1, -15}, {255, -20}}},
        {"all gaps stay gaps", {}, {{0, 0}, {128, 0}, {255, 0}}},
        {"255 given still repeats 254", {{253, 7}, {254, 9}, {255, 100}}, {{254, 9}, {255, 9}}},
    };
    for (const Case& c : cases) {
        const FunctionTables t = OneColumn(c.known);
        for (auto [raw, value] : c.expected)
            EXPECT_EQ(t.FunctionTable[1][static_cast<std::size_t>(raw)], value)
                << c.what << " at raw " << raw;
    }
}

TEST(InterpolateNext, FindsTheNextKnownEntry) {
    const FunctionTables t = OneColumn({{10, 5}});
    FunctionTables raw;  // uninterpolated: entry 10 only
    raw.FunctionTable[1][10] = 5;
    // The next known index is the first nonzero entry at or after the start, or 255 when none
    // follows. A start past the table, or a table number out of range, comes back unchanged.
    EXPECT_EQ(InterpolateNext(raw, 1, 0), 10);
    EXPECT_EQ(InterpolateNext(raw, 1, 10), 10);
    EXPECT_EQ(InterpolateNext(raw, 1, 11), 255);
    EXPECT_EQ(InterpolateNext(raw, 1, 256), 256);
    EXPECT_EQ(InterpolateNext(raw, 11, 3), 3);  // no such table
    EXPECT_EQ(t.FunctionTable[1][0], 0);
}

TEST(InterpolateFN, ExtraRowsAndColumnsAreIgnored) {
    std::vector<std::string> names;
    for (int k = 1; k <= 12; ++k) names.push_back("f" + std::to_string(k));
    std::vector<std::vector<int32_t>> rows(300, std::vector<int32_t>(12, 7));
    const FunctionTables t = InterpolateFN(names, rows);
    // Only ten columns are kept and rows past 255 are dropped, while row 255 still holds its 7.
    EXPECT_EQ(t.names.size(), 10u);
    EXPECT_EQ(t.FunctionTable[10][255], 7);
    EXPECT_FALSE(t.lookup("f11", 0));
    // Short rows leave their missing cells as gaps.
    const FunctionTables s = InterpolateFN({"a", "b"}, {{4, 8}, {6}});
    EXPECT_EQ(s.FunctionTable[2][0], 8);
    EXPECT_EQ(s.FunctionTable[2][1], 7);  // gap filled on the way down toward 0
}

TEST(FunctionTables, LookupIgnoresCaseAndTheLastMatchWins) {
    const FunctionTables t = InterpolateFN({"Motor", "other", "MOTOR"}, {{1, 2, 3}});
    EXPECT_EQ(t.lookup("motor", 0), 3);
    EXPECT_EQ(t.lookup("OTHER", 0), 2);
    EXPECT_EQ(t.lookup("none", 0), std::nullopt);
}

}  // namespace
}  // namespace darvex
