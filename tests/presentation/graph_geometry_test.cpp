#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "diagnostics/value_conversion.h"
#include "presentation/graph_geometry.h"

using namespace darvex::graph;

TEST(GraphGeometry, RowsOfTheScale) {
    // Min lands 12 rows above the bottom and Max 108 rows above it; the live formula cuts the
    // quotient, the redraw the row, so the two may differ by one.
    struct Case {
        int32_t max, min;
        double v;
        int live, redraw;
    } cases[] = {
        {100, 0, 0, 128, 128},
        {100, 0, 100, 33, 32},
        {100, 0, 45, 85, 84},
        {10, 0, 5, 80, 80},
        {31, 0, 5, 113, 112},
        {5, -5, -5, 128, 128},
        {5, 5, 5, 128, 128},  // Max equal to Min:
                              // drawn as if Max were
                              // Min + 1
        {5, 5, 6, 32, 32},
    };
    for (const Case& c : cases) {
        const Scale s = ChannelScale(c.max, c.min);
        EXPECT_EQ(LiveRow(140, c.v, c.min, s), c.live) << c.max << " " << c.min << " " << c.v;
        EXPECT_EQ(RedrawRow(140, c.v, c.min, s), c.redraw) << c.max << " " << c.min << " " << c.v;
    }
}

TEST(GraphGeometry, FarAndUndefinedValuesGiveRowsNearTheImage) {
    const Scale s = ChannelScale(100, 0);
    EXPECT_EQ(LiveRow(140, std::nan(""), 0, s), 140);
    EXPECT_GE(LiveRow(140, 1e300, 0, s), -20000);
    EXPECT_LE(RedrawRow(140, -std::numeric_limits<double>::infinity(), 0, s), 20000);
    const Scale wide = ChannelScale(1000000000, -1000000000);  // the range itself exceeds 32 bits
    EXPECT_EQ(LiveRow(140, -1e9, -1000000000, wide), 128);
}

// The scale and the value beside it round alike: halves away from zero, also the decimal
// halves that binary floating point holds a little below or above the half.
TEST(GraphGeometry, ScaleLabelsRoundHalvesAsTheValuesDo) {
    struct Case {
        double v;
        const char* label;
    } halves[] = {{14.25, "14.3"}, {0.25, "00.3"},   {-0.25, "-00.3"},   {-14.25, "-14.3"},
                  {0.05, "00.1"},  {-0.05, "-00.1"}, {0.15, "00.2"},     {2.45, "02.5"},
                  {12.75, "12.8"}, {99.95, "100.0"}, {-99.95, "-100.0"}, {0.125, "00.1"}};
    for (const Case& c : halves) {
        EXPECT_EQ(ScaleLabel(c.v), c.label) << c.v;
        // The same digits as the value text of one decimal.
        const std::string value = darvex::FormatDigits(1, c.v);
        const std::string label = c.label;
        EXPECT_NE(label.find(value.substr(value.find('.') - 1)), std::string::npos) << c.v;
    }
}

TEST(GraphGeometry, ScaleLabelsAndTexts) {
    struct Case {
        double v;
        const char* text;
    } labels[] = {{5, "05.0"},    {-5, "-05.0"}, {0, "00.0"},     {-0.01, "00.0"},
                  {101, "101.0"}, {3.7, "03.7"}, {-1.5, "-01.5"}, {12.5, "12.5"}};
    for (const Case& c : labels) EXPECT_EQ(ScaleLabel(c.v), c.text) << c.v;

    EXPECT_EQ(PadValue("1.5"), "    1.5");
    EXPECT_EQ(PadValue("1234567"), "1234567");
    EXPECT_EQ(PadValue("12345678"), "12345678");
    EXPECT_EQ(PadValue("ВКЛ"), "    ВКЛ");  // characters, not bytes

    EXPECT_EQ(PixelSize(22), 29);
    EXPECT_EQ(PixelSize(12), 16);
    EXPECT_EQ(PixelSize(7), 9);
    EXPECT_EQ(PixelSize(8), 11);
    EXPECT_EQ(ImageHeight(6), 1000);
    EXPECT_EQ(ImageHeight(7), 1022);  // the status strip below the seventh channel
    EXPECT_EQ(ImageHeight(20), 2842);
}
