/*
 * Tests the alarm pieces. AlarmState raises and clears High and Low alarms from a run of values,
 * with a band of 2 % of the channel's range. ParseLimits reads the two limit fields,
 * AlarmSoundGate limits sounds per channel, and AlarmLine words the message. Changes turns each
 * run into a string of raises and clears in the order take returned them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "monitor/alarms.h"

namespace darvex {
namespace {

// What a run of values raised (+H, +L) and cleared (-H, -L), in order.
std::string Changes(const AlarmLimits& limits, double span, const std::vector<double>& values) {
    AlarmState state;
    std::string out;
    for (double v : values)
        for (const AlarmChange& c : state.take(v, limits, span))
            out +=
                std::string(out.empty() ? "" : " ") + (c.raised ? "+" : "-") + (c.high ? "H" : "L");
    return out;
}

TEST(AlarmState, RaisesOnCrossingAndClearsTwoPercentOfTheRangeBack) {
    AlarmLimits high, low, both;
    high.high = 100;
    low.low = 20;
    both.low = 20;
    both.high = 100;
    // The range is 0..200: the hysteresis is 4.
    struct Case {
        const char* what;
        AlarmLimits limits;
        std::vector<double> values;
        const char* changes;
    };
    // With range 200 the band is 4. After a High raise, 98 is only 2 back, so nothing clears; 96.1
    // stays raised and 95.9 clears. For Low 20, 24 stays and 24.1 clears. Going from 150 to 10
    // clears High before raising Low in one take.
    const Case cases[] = {
        {"+-1 % around High alarms once", high, {98, 102, 98, 102, 98, 102, 98}, "+H"},
        {"+-1 % around Low alarms once", low, {22, 18, 22, 18, 22}, "+L"},
        {"at the limit is not past it", high, {100, 100}, ""},
        {"back past the band clears, again past raises again",
         high,
         {101, 96.1, 95.9, 101},
         "+H -H +H"},
        {"at Low + band is not back yet", low, {19, 24, 24.1}, "+L -L"},
        {"a first value already past the limit alarms", high, {150}, "+H"},
        {"from above High to below Low at once", both, {150, 10}, "+H -H +L"},
        {"Low and High each once", both, {50, 101, 99, 95, 19, 21, 25}, "+H -H +L -L"},
        {"no limits, nothing", AlarmLimits{}, {0, 1e9, -1e9}, ""},
        {"a value that is not a number changes nothing", high, {101, std::nan(""), 101}, "+H"},
    };
    for (const Case& c : cases) EXPECT_EQ(Changes(c.limits, 200, c.values), c.changes) << c.what;
}

TEST(AlarmState, ALimitTakenAwayClearsItsAlarm) {
    AlarmLimits l;
    l.high = 100;
    AlarmState s;
    ASSERT_EQ(s.take(150, l, 200).size(), 1u);
    // The same value with no limits returns one clear for the alarm the removed limit had raised.
    const auto changes = s.take(150, AlarmLimits{}, 200);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].raised);
    EXPECT_FALSE(s.active());
}

// A range of 0 (MAX = MIN) is taken as 1, as the graph does, so the band is never empty.
TEST(AlarmState, AnEmptyRangeStillHasABand) {
    AlarmLimits l;
    l.high = 10;
    // The range 0 becomes 1, so the band is 0.02. 9.99 is not below 9.98 and stays raised, while
    // 9.97 clears.
    EXPECT_EQ(Changes(l, 0, {10.5, 9.99, 10.5, 9.97, 10.5}), "+H -H +H");
}

TEST(AlarmLimits, RefusedWithWhatAndWhere) {
    struct Case {
        const char* low;
        const char* high;
        const char* refusal;  // empty: accepted
    };
    // Empty fields mean no limit, equal limits are taken, and a decimal comma is refused.
    const Case cases[] = {
        {"", "", ""},
        {"10", "", ""},
        {"", "-5.5", ""},
        {"10", "10", ""},
        {"abc", "", "Coolant: the limit \"abc\" is not a number"},
        {"", "1,5", "Coolant: the limit \"1,5\" is not a number"},
        {"90", "80", "Coolant: the low limit 90 is above the high limit 80"},
    };
    for (const Case& c : cases) {
        AlarmLimits out;
        const Refusal r = ParseLimits("Coolant", c.low, c.high, out);
        EXPECT_EQ(r.text("en"), c.refusal) << c.low << " / " << c.high;
        if (r) {
            EXPECT_FALSE(r.text("ru").empty());
        }
    }
}

// The sound, not the alarm, is limited: at most once every 2 s per channel, in the caller's
// (here virtual) time.
TEST(AlarmSoundGate, AtMostOnceEveryTwoSecondsPerChannel) {
    AlarmSoundGate gate;
    struct Step {
        int channel;
        int64_t ms;
        bool plays;
    };
    // Each channel has its own 2000 ms window from its last played sound. Refused asks at 500 and
    // 1999 ms do not move it, so 21 plays at exactly 2000 ms, and 3999 ms is still 1999 ms after
    // that.
    const Step steps[] = {
        {21, 0, true},     {21, 500, false}, {99, 600, true},  {21, 1999, false}, {21, 2000, true},
        {99, 2599, false}, {99, 2600, true}, {-1, 2600, true}, {21, 3999, false}, {21, 10000, true},
    };
    for (const Step& s : steps)
        EXPECT_EQ(gate.allow(s.channel, s.ms), s.plays) << s.channel << "@" << s.ms;
}

TEST(AlarmLine, SaysNameValueAndLimitInEitherLanguage) {
    EXPECT_EQ(AlarmLine("en", "Engine speed", 6500, 6000, true),
              "Alarm: Engine speed 6500 is above 6000");
    EXPECT_EQ(AlarmLine("ru", "Обороты", 12.25, 20, false), "Тревога: Обороты 12.25 ниже 20");
}

}  // namespace
}  // namespace darvex
