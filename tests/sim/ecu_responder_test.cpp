/*
 * Checks EcuResponder, which answers a request byte from a parsed Scenario at a given time. It
 * covers fixed, ramp, sine, sequence and timed answers, and the clear command that zeroes listed
 * codes after a wake-up. It also covers tests that keep running for a set number of status
 * requests. One responder is asked again and again, so its sequence position, identification step
 * and running test carry from one answer to the next.
 */
#include "sim/ecu_responder.h"

#include <gtest/gtest.h>

namespace darvex {
namespace {

using Answer = std::optional<Bytes>;

// The scenario is parsed once and shared, while each test builds its own responder, so state stays
// with each responder.
const Scenario& Unit() {
    static const Scenario s = ParseScenario(R"({
        "id": ["E4", "3A"],
        "requests": {"FD": "20", "21": "14", "17": {"ramp": [30, 250], "period_ms": 4000},
                     "14": {"sine": [170, 200], "period_ms": 2000},
                     "07": {"sequence": ["87", "86", "85"]}, "99": null,
                     "40": "05", "41": "02"},
        "clear": {"command": ["FE", "FF"], "zero": ["40", "41"]},
        "tests": {"D8": {"reply": "00", "running": 3}, "D5": {"reply": "01", "running": 3}}
    })",
                                            "t.json");
    return s;
}

TEST(EcuResponderTest, MovingValuesFollowTheirTime) {
    EcuResponder unit(Unit());
    struct Case {
        uint8_t request;
        int64_t atMs;
        Answer answer;
    };
    // The ramp runs from 30 to 250 over 4000 ms. At 6000 ms the phase is 2000 of 4000, so the
    // answer is 30 + 220 × 0.5 = 140. The sine between 170 and 200 over 2000 ms starts at the
    // middle, 185. It peaks a quarter period in, at 500 ms, and is lowest at three quarters, 1500
    // ms. FE and FF answer the two id bytes.
    const Case cases[] = {
        {0x17, 0, Bytes{30}},     {0x17, 3999, Bytes{250}}, {0x17, 4000, Bytes{30}},  // restarts
        {0x17, 6000, Bytes{140}}, {0x14, 0, Bytes{185}},    {0x14, 500, Bytes{200}},
        {0x14, 1500, Bytes{170}}, {0x07, 0, Bytes{0x87}},   {0x07, 0, Bytes{0x86}},
        {0x07, 0, Bytes{0x85}},   {0x07, 0, Bytes{0x85}},   // the last one repeats
        {0x99, 0, std::nullopt},  {0x98, 0, std::nullopt},  // null and unknown: no answer
        {0xFD, 0, Bytes{0x20}},   {0xFE, 0, Bytes{0xE4}},   {0xFF, 0, Bytes{0x3A}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit.answer(Bytes{c.request}, c.atMs), c.answer)
            << std::hex << int(c.request) << " at " << std::dec << c.atMs;
}

// Recorded answers: the one latest at or before the moment, silence before the first and
// where the entry is null; a sequence that is not to repeat its last answer falls silent.
TEST(EcuResponderTest, RecordedAnswersFollowTheirMoments) {
    const Scenario s = ParseScenario(R"({"id": ["E4", "3A"], "requests": {
        "21": {"timed": [[10, "14"], [20.5, null], [30, "16"]]},
        "07": {"sequence": ["87", "86"], "repeat_last": false}}})",
                                     "t.json");
    EcuResponder unit(s);
    struct Case {
        uint8_t request;
        int64_t atNs;
        Answer answer;
    };
    // Timed moments are milliseconds and may have fractions: 20.5 ms is 20500000 ns, and the
    // answer switches exactly there. The last entry holds for any later time.
    const Case cases[] = {
        {0x21, 9999999, std::nullopt},
        {0x21, 10000000, Bytes{0x14}},
        {0x21, 20499999, Bytes{0x14}},
        {0x21, 20500000, std::nullopt},
        {0x21, 29999999, std::nullopt},
        {0x21, 30000000, Bytes{0x16}},
        {0x21, 999000000000, Bytes{0x16}},
        {0x07, 0, Bytes{0x87}},
        {0x07, 0, Bytes{0x86}},
        {0x07, 0, std::nullopt},
        {0x07, 0, std::nullopt},
    };
    // The milliseconds are the nanoseconds cut down by integer division, so 20499999 ns gives 20
    // ms.
    for (const Case& c : cases)
        EXPECT_EQ(unit.answer(Bytes{c.request}, c.atNs / 1000000, c.atNs), c.answer)
            << std::hex << int(c.request) << " at " << std::dec << c.atNs << " ns";
}

TEST(EcuResponderTest, ClearCommandAfterIdentificationZeroesTheCodes) {
    EcuResponder unit(Unit());
    auto ask = [&](uint8_t b) { return unit.answer(Bytes{b}, 0); };
    // After wokeUp the first FE FF pair only identifies; a later consecutive pair is the clear
    // command.
    unit.wokeUp();
    EXPECT_EQ(ask(0xFE), Bytes{0xE4});  // identification: not a command
    EXPECT_EQ(ask(0xFF), Bytes{0x3A});
    EXPECT_EQ(ask(0x40), Bytes{0x05});
    ask(0xFE);
    ask(0x21);  // not consecutive
    ask(0xFF);
    EXPECT_FALSE(unit.cleared());
    EXPECT_EQ(ask(0xFE), Bytes{0xE4});
    ask(0xFD);  // a keep-alive slipped in between does not break the command
    EXPECT_EQ(ask(0xFF), Bytes{0x3A});
    EXPECT_TRUE(unit.cleared());
    // Only the codes listed under "zero" are cleared, so 21 keeps its answer.
    EXPECT_EQ(ask(0x40), Bytes{0x00});
    EXPECT_EQ(ask(0x41), Bytes{0x00});
    EXPECT_EQ(ask(0x21), Bytes{0x14});

    EcuResponder again(Unit());
    again.wokeUp();
    again.answer(Bytes{0xFE}, 0);
    again.answer(Bytes{0xFF}, 0);
    again.wokeUp();  // a new wake-up: the next pair identifies again
    again.answer(Bytes{0xFE}, 0);
    again.answer(Bytes{0xFF}, 0);
    EXPECT_FALSE(again.cleared());
}

TEST(EcuResponderTest, AcceptedTestRunsForItsContinuations) {
    EcuResponder unit(Unit());
    auto ask = [&](uint8_t b) { return unit.answer(Bytes{b}, 0); };
    // F9 asks whether a test is running: it answers 00 when none is and FF while one is.
    EXPECT_EQ(ask(0xF9), Bytes{0x00});  // nothing running
    // D8 answers 00 and is accepted; its running count of 3 gives three FF answers to F9, then the
    // test ends.
    EXPECT_EQ(ask(0xD8), Bytes{0x00});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ask(0xF9), Bytes{0xFF}) << i;
    EXPECT_EQ(ask(0xF9), Bytes{0x00});
    EXPECT_EQ(ask(0xF9), Bytes{0x00});
    EXPECT_EQ(ask(0xD5), Bytes{0x01});  // refused: nothing runs
    EXPECT_EQ(ask(0xF9), Bytes{0x00});
}

}  // namespace
}  // namespace darvex
