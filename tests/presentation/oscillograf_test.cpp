#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "graph_test_support.h"
#include "presentation/alarm_colour.h"
#include "presentation/graph_geometry.h"

using namespace darvex;
using namespace darvex::testing;

namespace {

class GraphTest : public ::testing::Test, public WithApplication {
protected:
    void SetUp() override {
        g.setColours(kTestColours);
        g.textLog = &texts;
    }
    QRgb px(int x, int y) const { return g.GR().pixel(x, y); }
    bool drew(const QString& text) const {
        for (const TextCall& t : texts)
            if (t.text == text) return true;
        return false;
    }
    bool drewStarting(const QString& prefix) const {
        for (const TextCall& t : texts)
            if (t.text.startsWith(prefix)) return true;
        return false;
    }
    static constexpr QRgb bg = kTestColours.bg, ray = kTestColours.ray;
    TformGR g;
    std::vector<TextCall> texts;
};

TEST_F(GraphTest, SweepStartsWithALevelLeadInAndChannelsStartLevelWithChannelOne) {
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 100, 0)});
    // A new channel has no sweep yet and has seen no extremes.
    EXPECT_EQ(g.PollParams[1].PosPoint.x, -1);
    EXPECT_EQ(g.PollParams[1].MaxPrn, -999999.0);
    EXPECT_EQ(g.PollParams[1].MinPrn, 999999.0);
    Cycle(g, {45, 45});
    // The lead-in runs from -z to 0 at the first value's row.
    for (int i : {1, 2}) {
        EXPECT_EQ(g.PollParams[i].PosPoint0.x, -4) << i;
        EXPECT_EQ(g.PollParams[i].PosPoint.x, 0) << i;
        EXPECT_EQ(g.PollParams[i].PosPoint.y, graph::ChannelTop(i) + 85) << i;
    }
    Cycle(g, {45, 45});
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 85), ray) << x;
    EXPECT_EQ(px(4, 85), bg);  // a line leaves out its last pixel
    EXPECT_EQ(px(1, 84), bg);
    EXPECT_EQ(px(1, 86), bg);
    EXPECT_EQ(px(2, 140 + 85), ray);

    // A parameter added later: every channel starts a new sweep at -z.
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 100, 0), Channel(3, 100, 0)});
    EXPECT_EQ(px(2, 85), bg);  // the whole image was cleared
    Cycle(g, {45, 45, 45});
    for (int i : {1, 2, 3}) EXPECT_EQ(g.PollParams[i].PosPoint0.x, -4) << i;
    EXPECT_EQ(g.GR().height(), 1000);
}

// A value that could not be computed comes without its text: it was never a reading, so it is
// neither drawn nor counted in Min. and Max., before or after the first real one.
TEST_F(GraphTest, AValueNeverReadIsNeitherDrawnNorCounted) {
    SetChannels(g, {Channel(1, 100, -10)});
    Cycle(g, {0}, {""});
    EXPECT_EQ(g.PollParams[1].PosPoint.x, -1);
    EXPECT_EQ(g.PollParams[1].MaxPrn, -999999.0);
    EXPECT_FALSE(drewStarting("Min.") || drewStarting("Max."));
    for (int x = 0; x < 40; ++x) EXPECT_EQ(px(x, graph::ChannelTop(1) + 85), bg) << x;
    Cycle(g, {-0.4}, {"-0.4"});
    Cycle(g, {0}, {""});
    Cycle(g, {-0.4}, {"-0.4"});
    EXPECT_EQ(g.PollParams[1].MaxPrn, -0.4);
    EXPECT_EQ(g.PollParams[1].MinPrn, -0.4);
    EXPECT_FALSE(drewStarting("Max. 0"));
}

TEST_F(GraphTest, ValueAboveTheScaleWidensItAndRedrawsTheSweep) {
    SetChannels(g, {Channel(1, 100, 0)});
    Cycle(g, {50});
    Cycle(g, {50});
    texts.clear();
    Cycle(g, {100.4});
    EXPECT_EQ(g.PollParams[1].Max, 101);
    EXPECT_EQ(g.PollParams[1].Counter, 2);  // the value is neither drawn nor stored
    EXPECT_TRUE(drew("101.0"));             // the frame was drawn again on the new scale
    EXPECT_FALSE(drewStarting("    100"));
    Cycle(g, {100.4});
    EXPECT_EQ(g.PollParams[1].Counter, 3);
    EXPECT_EQ(g.PollParams[1].PosPoint.y,
              graph::LiveRow(140, 100.4, 0, graph::ChannelScale(101, 0)));

    Cycle(g, {-3.5});
    EXPECT_EQ(g.PollParams[1].Min, -4);
    EXPECT_TRUE(drew("-04.0"));
}

TEST_F(GraphTest, RedrawAfterWideningShowsTheSweepOnTheNewScale) {
    SetChannels(g, {Channel(1, 10, 0)});
    Cycle(g, {5});
    Cycle(g, {5});
    Cycle(g, {5});
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, 80), ray) << x;  // level at row 80
    Cycle(g, {30.2});
    EXPECT_EQ(g.PollParams[1].Max, 31);
    // The three stored values are redrawn from the sweep's start, now at row 112.
    const int newRow = graph::RedrawRow(140, 5, 0, graph::ChannelScale(31, 0));
    ASSERT_EQ(newRow, 112);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, newRow), ray) << x;
    for (int x = 1; x < 8; x += 2) EXPECT_EQ(px(x, 80), bg) << x;  // old trace gone
    EXPECT_EQ(g.PollParams[1].PosPoint.x, 8);
    EXPECT_EQ(g.PollParams[1].PosPoint.y, newRow);
}

TEST_F(GraphTest, BitChannelStepsWithoutWideningOrExtremes) {
    SetChannels(g, {Channel(1, 1, 0, "OFF=0,ON=1", "V")});
    Cycle(g, {200}, {"on"});  // matches the label "ON" in any case: plotted at level 1
    EXPECT_EQ(g.PollParams[1].Max, 1);
    EXPECT_EQ(g.PollParams[1].PosPoint.y, 32);
    Cycle(g, {200}, {"Off"});
    // A step even with "Rectangle type of line" off: down column 0, then along row 128.
    for (int y = 32; y < 128; y += 16) EXPECT_EQ(px(0, y), ray) << y;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 128), ray) << x;
    EXPECT_TRUE(drew("ON"));
    EXPECT_TRUE(drew("OFF"));
    EXPECT_FALSE(drewStarting("Min."));
    EXPECT_FALSE(drewStarting("Max."));
    EXPECT_FALSE(drewStarting("X="));
    EXPECT_FALSE(drewStarting("Y="));
    EXPECT_FALSE(drew("V "));

    g.PollParams[1].Result = "unknown";
    g.PollParams[1].LastVal = 0.5;
    EXPECT_EQ(g.SymbToVal(1), 0.5);
    g.PollParams[1].Result = "oN";
    EXPECT_EQ(g.SymbToVal(1), 1.0);
}

TEST_F(GraphTest, NewColoursRedrawAnOnOffSweepAtItsLevels) {
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 1, 0, "OFF=0,ON=1", "V")});
    Cycle(g, {45, 200}, {"45", "ON"});
    Cycle(g, {45, 200}, {"45", "ON"});
    Cycle(g, {45, 0}, {"45", "OFF"});
    Cycle(g, {45, 0}, {"45", "OFF"});
    GraphColours paper = kTestColours;
    paper.bg = 0xFFFFFFFF;
    paper.ray = 0xFF000080;
    g.setColours(paper);
    // The sweep is where it was drawn: ON at row 32 of its strip, then OFF at row 128.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 140 + 32), paper.ray) << x;
    for (int x = 4; x < 12; ++x) EXPECT_EQ(px(x, 140 + 128), paper.ray) << x;
    EXPECT_EQ(g.PollParams[2].PosPoint.y, 140 + 128);
    // Nothing crosses the channel above: column 2 holds its own trace only.
    for (int y = graph::kTitleHeight + 1; y < 138; ++y) {
        if (y != 84) {
            EXPECT_NE(px(2, y), paper.ray) << y;
        }
    }
}

TEST_F(GraphTest, ShorterMinAndMaxTextsLeaveNothingOfTheLongerOnes) {
    // Channel 1's minimum falls from 10 to 8, channel 2's maximum rises from -10 to -8: both
    // texts lose a character while the sweep runs.
    SetChannels(g, {Channel(1, 100, -100), Channel(2, 100, -100)});
    Cycle(g, {10, -10});
    Cycle(g, {8, -8});
    for (const char* text : {"Min. 8.0 ", "Max. -8.0 "}) {
        const TextCall* drawn = nullptr;
        for (const TextCall& t : texts)
            if (t.text == text) drawn = &t;
        ASSERT_NE(drawn, nullptr) << text;
        for (int y = drawn->cell.top(); y <= drawn->cell.bottom(); ++y)
            for (int x = drawn->cell.left() - 30; x < drawn->cell.left(); ++x)
                ASSERT_EQ(px(x, y), bg) << text << " at " << x << "," << y;
    }
}

TEST_F(GraphTest, PointsAreRingsOfEightPixels) {
    g.setFlags(true, false);
    SetChannels(g, {Channel(1, 100, 0)});
    Cycle(g, {45});
    Cycle(g, {45});
    const int x = 4, y = 85;
    const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (const auto& d : ring) EXPECT_EQ(px(x + d[0], y + d[1]), ray) << d[0] << "," << d[1];
    EXPECT_EQ(px(x, y), bg);
}

TEST_F(GraphTest, SquareLinesWhenTheFlagIsSet) {
    g.setFlags(false, true);
    SetChannels(g, {Channel(1, 100, 0)});
    Cycle(g, {0});
    Cycle(g, {100});
    for (int y = 40; y < 128; y += 8) EXPECT_EQ(px(0, y), ray) << y;
}

TEST_F(GraphTest, TextsOfTheFrame) {
    SetChannels(g, {Channel(1, 5, -5)});
    Cycle(g, {1.5}, {"1.5"});
    const int right = 761 - 150;
    bool top = false, bottom = false;
    for (const TextCall& t : texts) {
        if (t.text == "05.0" && t.cell.x() == right) top = true;
        if (t.text == "-05.0" && t.cell.x() == right) bottom = true;
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);

    TextCall value{};
    for (const TextCall& t : texts)
        if (t.text == "    1.5") value = t;  // the value text, padded to seven characters
    EXPECT_EQ(value.cell.right() + 1, 761);
    EXPECT_EQ(value.cell.y(), 24);
    EXPECT_LE(value.pixelSize, 29);
    EXPECT_LE(value.cell.height(), 29);  // a stand-in's cell no taller than the designed face's
    EXPECT_TRUE(value.bold);
    EXPECT_TRUE(drew(" Param 1 "));
    EXPECT_TRUE(drew("km/h "));
    EXPECT_TRUE(drew("Min. 1.5 "));
    EXPECT_TRUE(drew("Max. 1.5 "));
    EXPECT_TRUE(drew("Y=12 "));
    EXPECT_TRUE(drew("X=61 "));
    EXPECT_TRUE(drew("ZoomX=4 PgUp/PgDn | "));
    // Opaque: the value's cell holds no pixel of another colour than text and background.
    EXPECT_EQ(px(value.cell.x(), value.cell.y()), bg);
}

TEST_F(GraphTest, TheValueColumnFitsInTheStripAndNewColoursRedrawAtOnce) {
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 100, 0)});
    Cycle(g, {45, 45});
    Cycle(g, {45, 45});
    int lowest = 0;
    for (const TextCall& t : texts)
        if (t.text.startsWith("X=") && t.cell.y() < 140) lowest = t.cell.bottom();
    EXPECT_GT(lowest, 100);
    EXPECT_LT(lowest, 140);

    GraphColours paper = kTestColours;
    paper.bg = 0xFFFFFFFF;
    paper.ray = 0xFF000080;
    g.setColours(paper);
    // The sweep, redrawn from its history in the new trace colour (the redraw row of 45 is 84).
    EXPECT_EQ(px(1, 84), paper.ray);
    EXPECT_EQ(px(1, 85), paper.bg);
    EXPECT_EQ(px(700, 139 + 140 + 30), paper.bg);  // below the channels too
}

// An alarmed channel's value turns to the alarm colour at once (read from the image), stays so
// through the next cycle and takes its digits' colour again when it leaves the set; the other
// channel's value is untouched.
TEST_F(GraphTest, AnAlarmedChannelsValueIsInTheAlarmColourUntilCleared) {
    SetChannels(g, {Channel(7, 100, 0), Channel(8, 100, 0)});
    Cycle(g, {45, 45});
    // The colours of the value's digits ("45", right-aligned at the top of the value column).
    auto digits = [&](int i) {
        std::set<QRgb> out;
        for (int y = graph::ChannelTop(i) + 24; y < graph::ChannelTop(i) + 44; ++y)
            for (int x = g.GR().width() - 40; x < g.GR().width(); ++x) out.insert(px(x, y));
        return out;
    };
    const QRgb normal = kTestColours.digits;
    EXPECT_TRUE(digits(1).count(normal) && !digits(1).count(kAlarmColour));
    int redrawn = 0;
    QObject::connect(&g, &TformGR::changed, [&] { ++redrawn; });
    g.setAlarmed({7});
    EXPECT_EQ(redrawn, 1);
    EXPECT_TRUE(digits(1).count(kAlarmColour) && !digits(1).count(normal));
    EXPECT_TRUE(digits(2).count(normal) && !digits(2).count(kAlarmColour));
    Cycle(g, {46, 46});
    EXPECT_TRUE(digits(1).count(kAlarmColour) && !digits(1).count(normal));
    g.setAlarmed({});
    EXPECT_TRUE(digits(1).count(normal) && !digits(1).count(kAlarmColour));
}

TEST_F(GraphTest, ZoomOutAtOneStaysAtOneAndRestartsTheHistory) {
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 100, 0)});
    g.setZoom(1);
    Cycle(g, {1, 2});
    Cycle(g, {1, 2});
    ASSERT_EQ(g.PollParams[2].Counter, 2);
    g.aZoomOutExecute();
    EXPECT_EQ(g.zoom(), 1);
    EXPECT_EQ(g.PollParams[1].Counter, 0);
    EXPECT_EQ(g.PollParams[2].Counter, 0);
    g.setZoom(100);
    g.aZoomInExecute();
    EXPECT_EQ(g.zoom(), 100);
}

TEST_F(GraphTest, FarAndUndefinedValuesGiveADefinedPicture) {
    SetChannels(g, {Channel(1, 100, 0), Channel(2, 5, 5), Channel(3, 1, 0, "OFF=0,ON=1")});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Cycle(g, {1e9, 5, 1e9}, {"1e9", "5", "x"});
    EXPECT_EQ(g.PollParams[1].Max, 1000000000);
    EXPECT_EQ(g.PollParams[2].PosPoint.y, 140 + 128);  // Max equal to Min: drawn at Min + 1's scale
    Cycle(g, {nan, inf, -inf});
    EXPECT_EQ(g.PollParams[1].LastVal, 1e9);  // the last plotted value is kept
    EXPECT_EQ(g.PollParams[2].LastVal, 5);
    Cycle(g, {-1e12, 5, -1e300});
    EXPECT_EQ(g.PollParams[1].Min, -1000000000);
    Cycle(g, {-1e12, 5, -1e300});
    EXPECT_EQ(g.PollParams[3].Max, 1);  // a bit channel never widens
}

TEST_F(GraphTest, TwentyChannelsGrowTheImage) {
    std::vector<ev::GraphChannel> channels;
    for (int n = 1; n <= 20; ++n) channels.push_back(Channel(n, 100, 0));
    SetChannels(g, channels);
    Cycle(g, std::vector<double>(20, 50.0));
    EXPECT_EQ(g.GR().height(), 2842);
    EXPECT_EQ(px(10, 2820), kTestColours.border);
    EXPECT_EQ(px(10, 2840), kTestColours.border);
    EXPECT_EQ(g.PollParams[20].PosPoint.y,
              19 * 140 + graph::LiveRow(140, 50, 0, graph::ChannelScale(100, 0)));
}

TEST_F(GraphTest, WidenedScaleStaysWithItsParameterUntilTheListsAreSetUp) {
    SetChannels(g, {Channel(7, 100, 0), Channel(8, 50, 0)});
    Cycle(g, {100.4, 60});
    ASSERT_EQ(g.PollParams[1].Max, 101);
    SetChannels(g, {Channel(8, 50, 0)});
    EXPECT_EQ(g.PollParams[1].Max, 60);
    SetChannels(g, {Channel(8, 50, 0), Channel(7, 100, 0)});
    EXPECT_EQ(g.PollParams[2].Max, 101);
    EXPECT_EQ(g.PollParams[2].MaxPrn, 100.4);
    g.onEvent(ev::SynchZero{});
    EXPECT_FALSE(g.PollParams[2].Grid);
    g.onEvent(ev::ParamsSetUp{});
    SetChannels(g, {Channel(7, 100, 0)});
    EXPECT_EQ(g.PollParams[1].Max, 100);
    EXPECT_EQ(g.PollParams[1].MaxPrn, -999999.0);
}

}  // namespace
