#include <gtest/gtest.h>

#include "monitor/derived.h"
#include "monitor/watch.h"

namespace darvex {
namespace {

TEST(DerivedDefinition, ReadsNameUnitAndFormula) {
    struct Case {
        const char* text;
        const char* name;
        const char* unit;
        const char* formula;
    };
    const Case cases[] = {
        {"Duty[%]=P12*P1/1200", "Duty", "%", "P12*P1/1200"},
        {"Boost=P3-100", "Boost", "", "P3-100"},
        {"Air fuel[]=P7/10", "Air fuel", "", "P7/10"},
    };
    for (const Case& c : cases) {
        DerivedChannel out;
        const Refusal r = ParseDerivedDefinition(c.text, out);
        ASSERT_FALSE(r) << c.text << ": " << r.text("en");
        EXPECT_EQ(out.name, c.name);
        EXPECT_EQ(out.unit, c.unit);
        EXPECT_EQ(out.formula, c.formula);
    }
    for (const char* bad :
         {"Duty", "=P1", "Duty[%]=", "Duty[%=P1", "Duty[%]x=P1", "12=P1", " Duty=P1", "Du>ty=P1",
          "Ratio[a=b]=P1"}) {  // the first "=" ends the name and unit
        DerivedChannel out;
        const Refusal r = ParseDerivedDefinition(bad, out);
        ASSERT_TRUE(r) << bad;
        EXPECT_NE(r.text("en").find(std::string("\"") + bad + "\""), std::string::npos);
        EXPECT_NE(r.text("ru").find("Вычисляемый канал"), std::string::npos);
    }
}

TEST(DerivedDefinition, SetRefusedPastTenPastTheGraphOrWithAParametersName) {
    auto channels = [](int n) {
        std::vector<DerivedChannel> out;
        for (int i = 0; i < n; ++i) out.push_back({"D" + std::to_string(i), "", "P1", 0, 100, {}});
        return out;
    };
    const std::vector<std::string> params = {"Engine speed", "Обороты"};
    EXPECT_FALSE(CheckDerived(channels(10), params, 10));
    EXPECT_EQ(CheckDerived(channels(11), params, 0).message, &msg::DerivedTooMany);
    EXPECT_EQ(CheckDerived(channels(2), params, 19).message, &msg::GraphFull);
    auto clash = channels(1);
    clash[0].name = "engine SPEED";
    EXPECT_EQ(CheckDerived(clash, params, 1).text("en"),
              "Derived channel \"engine SPEED\": a parameter has this name");
    auto twice = channels(2);
    twice[1].name = "d0";
    EXPECT_EQ(CheckDerived(twice, params, 1).message, &msg::DerivedNameTwice);
    auto crossed = channels(1);
    crossed[0].limits.low = 5;
    crossed[0].limits.high = 1;
    EXPECT_EQ(CheckDerived(crossed, params, 1).message, &msg::LimitsCrossed);
    auto noFormula = channels(1);
    noFormula[0].formula = " ";
    EXPECT_EQ(CheckDerived(noFormula, params, 1).text("en"),
              "Derived channel \"D0\" has no formula");
    auto flat = channels(1);
    flat[0].min = 100;  // as its maximum: the graph would have no scale, the alarm no band
    EXPECT_EQ(CheckDerived(flat, params, 1).message, &msg::DerivedRangeEmpty);
}

// The dialog's minimum and maximum: numbers, the minimum below the maximum, the first fault said
// with the channel and the text.
TEST(DerivedDefinition, RangeRefusedWithWhatAndWhere) {
    struct Case {
        const char* min;
        const char* max;
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"0", "100", ""},
        {"-40.5", "215", ""},
        {"", "100", "Derived channel \"Duty\": the minimum \"\" is not a number"},
        {"0", "12a", "Derived channel \"Duty\": the maximum \"12a\" is not a number"},
        {"0,5", "x", "Derived channel \"Duty\": the minimum \"0,5\" is not a number"},
        {"50", "50", "Derived channel \"Duty\": the minimum 50 is not below the maximum 50"},
        {"10", "-10", "Derived channel \"Duty\": the minimum 10 is not below the maximum -10"},
    };
    for (const Case& c : cases) {
        DerivedChannel out;
        const Refusal r = ParseDerivedRange("\"Duty\"", c.min, c.max, out);
        EXPECT_EQ(r.text("en"), c.refusal) << c.min << " / " << c.max;
        if (r) {
            EXPECT_NE(r.text("ru").find("Вычисляемый канал \"Duty\""), std::string::npos);
            EXPECT_EQ(out.min, 0);  // kept as it was
            EXPECT_EQ(out.max, 100);
        } else {
            EXPECT_EQ(LimitText(out.min), c.min);
            EXPECT_EQ(LimitText(out.max), c.max);
        }
    }
}

// Each failure gives no value and a problem naming the channel and what failed; an input that
// has no value yet gives no value and nothing to say.
TEST(DerivedFormula, ComputesOrSaysWhyNot) {
    const std::set<int> polled = {1, 12, 10};
    const std::map<int, double> values = {{1, 800}, {12, 3}, {10, 0}};
    struct Case {
        const char* formula;
        std::map<int, double> values;
        std::optional<double> value;
        const char* problem;  // a part of the English text; empty for none
    };
    const Case cases[] = {
        {"P12 * P1 / 1200", values, 2.0, ""},
        {"p12+1", values, 4.0, ""},
        {"P1 / P10", values, std::nullopt,
         "\"Duty\": the formula \"P1 / P10\" has no finite value"},
        {"P10 / P10", values, std::nullopt, "no finite value"},
        {"P12 * ", values, std::nullopt, "\"Duty\": the formula \"P12 * \" cannot be read"},
        {"P12 * P7", values, std::nullopt, "\"Duty\": P7 is not a polled parameter"},
        {"P12 * rpm", values, std::nullopt, "rpm is not a polled parameter"},
        {"P12 * P1", {{12, 3}}, std::nullopt, ""},  // P1 has no value yet
        {"42", {}, 42.0, ""},
    };
    for (const Case& c : cases) {
        const DerivedFormula f(c.formula);
        const DerivedFormula::Result r = f.compute(c.values, polled, "Duty");
        EXPECT_EQ(r.value, c.value) << c.formula;
        if (*c.problem)
            EXPECT_NE(r.problem.text("en").find(c.problem), std::string::npos)
                << c.formula << ": " << r.problem.text("en");
        else
            EXPECT_FALSE(r.problem) << c.formula << ": " << r.problem.text("en");
    }
}

// The watch over a pass: a bit parameter's variable is its raw byte, a parameter whose formula
// failed leaves its derived channels empty, a failing channel is said once per session.
TEST(Watch, DerivedChannelsFromThePassAndTheirProblemsOnce) {
    Watch w;
    w.setDerived({{"Sum", "", "P1 + P2", 0, 100, {}}, {"Bad", "", "P1 / 0", 0, 100, {}}});
    w.polled({{1, "A", 100, false}, {2, "Idle", 1, true}});
    Watch::Pass p = w.passDone();
    EXPECT_EQ(p.values, (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_TRUE(p.problems.empty());  // no input has a value yet: nothing to say

    w.value(1, 5.5, 11);
    w.value(2, 1.0, 0x40);  // a bit parameter: its raw byte counts, not its level
    p = w.passDone();
    EXPECT_EQ(p.values, (std::vector<std::optional<double>>{69.5, std::nullopt}));
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_NE(p.problems[0].text("en").find("\"Bad\""), std::string::npos);

    w.value(1, std::nullopt, 11);  // its formula failed this time
    p = w.passDone();
    EXPECT_EQ(p.values[0], std::nullopt);
    EXPECT_TRUE(p.problems.empty());  // "Bad" was said already

    w.restart();
    w.value(1, 1, 1);
    w.value(2, 0, 2);
    p = w.passDone();
    EXPECT_EQ(p.values[0], 3.0);
    EXPECT_EQ(p.problems.size(), 1u);  // a new session says it again
}

// Alarms of parameters by number and of derived channels by their own limits; bit parameters
// never alarm; a parameter that leaves the poll list loses its alarm's state.
TEST(Watch, AlarmsOfParametersAndDerivedChannels) {
    Watch w;
    AlarmLimits high;
    high.high = 50;
    w.setAlarms({{1, high}, {2, high}});
    DerivedChannel twice{"Twice", "", "P1*2", 0, 100, high};
    w.setDerived({twice});
    w.polled({{1, "A", 100, false}, {2, "Idle", 1, true}});
    auto a = w.value(1, 30, 0);
    EXPECT_TRUE(a.empty());
    a = w.value(2, 200, 200);
    EXPECT_TRUE(a.empty());
    Watch::Pass p = w.passDone();  // Twice is 60
    ASSERT_EQ(p.alarms.size(), 1u);
    EXPECT_EQ(p.alarms[0].num, Watch::DerivedNum(0));
    EXPECT_EQ(p.alarms[0].name, "Twice");
    EXPECT_DOUBLE_EQ(p.alarms[0].value, 60);
    EXPECT_DOUBLE_EQ(p.alarms[0].limit, 50);
    EXPECT_TRUE(p.alarms[0].high && p.alarms[0].raised);

    a = w.value(1, 51, 0);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].num, 1);
    EXPECT_TRUE(a[0].raised);
    w.polled({{1, "A", 100, false}, {2, "Idle", 1, true}});  // kept: still polled
    EXPECT_TRUE(w.value(1, 52, 0).empty());
    w.polled({{2, "Idle", 1, true}});
    w.polled({{1, "A", 100, false}, {2, "Idle", 1, true}});  // back: a new alarm
    EXPECT_EQ(w.value(1, 52, 0).size(), 1u);
}

}  // namespace
}  // namespace darvex
