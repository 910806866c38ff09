// Alarms and derived channels in whole sessions on the virtual ECU, in virtual time.

#include <gtest/gtest.h>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

class Monitoring : public WholeSession {
protected:
    // The test catalog with coolant's range -40..215: its alarms' hysteresis is 5.1.
    void start(const std::string& scenario) {
        auto catalog = MakeCatalog();
        for (DataRecord& d : catalog->data)
            if (d.NUM == 99) {
                d.MIN = -40;
                d.MAX = 215;
            }
        make(scenario, kEngine, catalog);
        identified();
    }
    void pollNum(int num) {
        const auto rows = log.all<ev::SourceRows>().back().rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].num == num) return session->poll(static_cast<int>(i));
        FAIL() << "no parameter " << num;
    }
    // The alarms so far: "+103>100" raised above, "-90<100" cleared, ...
    std::vector<std::string> alarms() const {
        std::vector<std::string> out;
        for (const auto& a : log.all<ev::Alarm>())
            out.push_back((a.raised ? "+" : "-") + NumberText(a.value) + (a.high ? ">" : "<") +
                          NumberText(a.limit));
        return out;
    }
    static std::string NumberText(double v) { return LimitText(v); }
    // The engine unit answering `requests` (keep-alive FD, rpm 21, idle switch 02, coolant 10).
    static std::string unit(const std::string& coolant) {
        return R"({"unit": "ENGINE", "id": ["E4", "3A"], "requests": {"FD": "20", "21": "19",
            "02": "10", "10": )" +
               coolant + "}}";
    }
};

// Coolant moves 3 C (about 1 % of its range) around a high limit of 100 C, then falls back by
// more than 2 % and rises again: two alarms, one clearing between them. The bit parameter's
// limit is never looked at.
TEST_F(Monitoring, AlarmRaisedOnceWhileTheValueHoversAroundItsLimit) {
    start(unit(R"({"sequence": ["8F", "8A", "8F", "8A", "8F", "8A", "82", "8F"]})"));
    AlarmLimits high;
    high.high = 100;
    session->setAlarms({{99, high}, {10, high}});
    pollNum(99);
    pollNum(10);
    clock->run(3000);
    EXPECT_EQ(alarms(), (std::vector<std::string>{"+103>100", "-90>100", "+103>100"}));
    const auto all = log.all<ev::Alarm>();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].num, 99);
    EXPECT_EQ(all[0].name, "Coolant");
    EXPECT_GT(all[0].at, 0);
    EXPECT_LE(all[0].at, session->now());
}

TEST_F(Monitoring, LowLimitAlarmsBelowItAndANewSessionStartsAgain) {
    start(unit("\"3C\""));  // 20 C
    AlarmLimits low;
    low.low = 25;
    session->setAlarms({{99, low}});
    pollNum(99);
    clock->run(2000);
    EXPECT_EQ(alarms(), (std::vector<std::string>{"+20<25"}));
    session->stop();
    clock->run(500);
    log.clear();
    session->start();  // a new session: its own alarm, though the value never came back
    ASSERT_TRUE(runUntil([this] { return outcome(1); }));
    pollNum(99);
    clock->run(2000);
    EXPECT_EQ(alarms(), (std::vector<std::string>{"+20<25"}));
}

// A derived channel follows the polled ones in the rows and the graph's channels (its formula,
// no request, its range widened to whole numbers for the graph's scale), gets a value at the
// end of every pass (a bit parameter's variable is its raw byte), and its own limits alarm like
// a parameter's.
TEST_F(Monitoring, DerivedChannelIsComputedShownAndAlarmed) {
    start(unit("\"64\""));
    DerivedChannel c{"Load", "%", "P21 * P10 / 100", -0.5, 199.5, {}};
    c.limits.high = 120;
    ASSERT_TRUE(session->setDerivedChannels({c}));
    pollNum(21);
    pollNum(10);
    clock->run(2000);
    const auto rows = log.all<ev::PollRows>().back().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].num, Watch::DerivedNum(0));
    EXPECT_EQ(rows[2].name, "Load");
    const auto channels = log.all<ev::GraphChannels>().back().channels;
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[2].request, "");
    EXPECT_EQ(channels[2].formula, "P21 * P10 / 100");
    EXPECT_EQ(channels[2].max, 200);
    EXPECT_EQ(channels[2].min, -1);
    std::vector<ev::Value> derived;
    for (const auto& v : log.all<ev::Value>())
        if (v.num < 0) derived.push_back(v);
    ASSERT_GT(derived.size(), 5u);
    EXPECT_EQ(derived.back().text, "125.00");  // 781.25 * 0x10 / 100
    EXPECT_EQ(derived.back().row, 2);
    const ev::CycleDone last = log.all<ev::CycleDone>().back();
    ASSERT_EQ(last.values.size(), 3u);
    EXPECT_DOUBLE_EQ(last.values[2].value, 125);
    EXPECT_EQ(alarms(), (std::vector<std::string>{"+125>120"}));
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());
}

// A formula that does not parse, names a parameter that is not polled or divides by zero: an
// empty value every pass, one message naming the channel for the session, the polling going on.
TEST_F(Monitoring, FailingDerivedFormulaGivesEmptyValuesAndOneMessage) {
    struct Case {
        const char* formula;
        const char* message;
    };
    const Case cases[] = {
        {"P21 *", "Derived channel \"X\": the formula \"P21 *\" cannot be read"},
        {"P21 * P99", "Derived channel \"X\": P99 is not a polled parameter"},
        {"P21 / (P10 - 16)",
         "Derived channel \"X\": the formula \"P21 / (P10 - 16)\" has no "
         "finite value"},
    };
    for (const Case& c : cases) {
        log.clear();
        start(unit("\"64\""));
        ASSERT_TRUE(session->setDerivedChannels({{"X", "", c.formula, 0, 100, {}}}));
        pollNum(21);
        pollNum(10);
        clock->run(2000);
        const auto boxes = log.boxTexts(MsgKind::Error);
        ASSERT_EQ(boxes.size(), 1u) << c.formula;
        EXPECT_EQ(boxes[0].find(c.message), 0u) << boxes[0];
        int empty = 0, parameters = 0;
        for (const auto& v : log.all<ev::Value>()) {
            if (v.num < 0) {
                EXPECT_EQ(v.text, "") << c.formula;
                ++empty;
            } else {
                ++parameters;
            }
        }
        EXPECT_GT(empty, 5) << c.formula;
        EXPECT_GT(parameters, 2 * empty - 4) << c.formula;
    }
}

TEST_F(Monitoring, DerivedChannelsRefusedWithAMessage) {
    start(unit("\"64\""));
    std::vector<DerivedChannel> eleven(11, DerivedChannel{"D", "", "1", 0, 100, {}});
    for (std::size_t i = 0; i < eleven.size(); ++i) eleven[i].name += std::to_string(i);
    struct Case {
        std::vector<DerivedChannel> channels;
        const char* warning;
    };
    const Case cases[] = {
        {eleven, "No more than 10 derived channels"},
        {{{"Coolant", "", "1", 0, 100, {}}},
         "Derived channel \"Coolant\": a parameter has this name"},
        {{{"Обороты", "", "1", 0, 100, {}}},
         "Derived channel \"Обороты\": a parameter has this name"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_FALSE(session->setDerivedChannels(c.channels));
        ASSERT_EQ(log.boxTexts(MsgKind::Warning), std::vector<std::string>{c.warning});
        EXPECT_EQ(log.count<ev::PollRows>(), 0);
    }
}

// The graph has room for 20 channels: with ten derived channels the eleventh parameter is
// refused, and so are ten derived channels beside eleven polled parameters.
TEST_F(Monitoring, GraphOfTwentyChannelsRefusesTheTwentyFirst) {
    auto catalog = MakeCatalog();
    std::string list;
    for (int num = 101; num <= 111; ++num) {
        DataRecord d;
        d.NUM = num;
        d.SEND = "21";
        d.DATA_EN = "Speed " + std::to_string(num);
        d.CALC = "[value]";
        catalog->data.push_back(d);
        list += std::to_string(num) + "`";
    }
    catalog->families[0].NUM_DATA = list;
    make(unit("\"64\""), kEngine, catalog);
    identified();
    std::vector<DerivedChannel> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({"D" + std::to_string(i), "", "P101", 0, 100, {}});
    ASSERT_TRUE(session->setDerivedChannels(ten));
    for (int i = 0; i < 10; ++i) session->poll(0);
    EXPECT_EQ(session->state().PollCount, 10);
    EXPECT_TRUE(log.boxTexts(MsgKind::Warning).empty());
    session->poll(0);
    EXPECT_EQ(session->state().PollCount, 10);
    EXPECT_EQ(
        log.boxTexts(MsgKind::Warning),
        std::vector<std::string>{"The graph shows at most 20 channels, derived channels included"});
    ASSERT_TRUE(session->setDerivedChannels({}));
    session->poll(0);
    EXPECT_EQ(session->state().PollCount, 11);
    EXPECT_FALSE(session->setDerivedChannels(ten));
    EXPECT_EQ(log.boxTexts(MsgKind::Warning).size(), 2u);
}

}  // namespace
}  // namespace darvex
