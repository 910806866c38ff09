// Drawing a log: each pixel column's min and max (through the summary, equal to a plain scan),
// the cursor's value, the markers around a time, and the view drawn onto an image.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <random>

#include "log/log_decimation.h"
#include "log/log_plot.h"
#include "log/log_reader.h"

namespace darvex {
namespace {

// NaN marks an empty cell. The check v != v is true only for NaN, which is how these tests spot
// one.
constexpr float N = NAN;

// Renders each column as min..max then first>last, with "-" for NaN and "empty" for a column with
// no sample, and joins the columns with " | ".
std::string Text(const Decimated& d) {
    std::string s;
    auto f = [](float v) { return v != v ? std::string("-") : ValueText(LogChannel{}, v); };
    for (const PixelColumn& c : d.columns)
        s += (s.empty() ? "" : " | ") +
             (c.empty() ? std::string("empty")
                        : f(c.min) + ".." + f(c.max) + " " + f(c.first) + ">" + f(c.last));
    return s;
}

TEST(LogDecimation, MinAndMaxOfEachPixelColumn) {
    const std::vector<double> times{0, 1, 2, 3, 4, 5, 6, 7};
    const struct {
        const char* what;
        std::vector<float> values;
        double from, to;
        int columns;
        const char* expected;
    } cases[] = {
        {"two samples a column",
         {1, 5, 2, 2, 9, 3, 4, 4},
         0,
         8,
         4,
         "1..5 1>5 | 2..2 2>2 | 3..9 9>3 | 4..4 4>4"},
        {"the last column takes `to`", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 7, 1, "1..8 1>8"},
        {"empty cells are no samples",
         {1, N, N, N, 5, N, N, 8},
         0,
         8,
         4,
         "1..1 1>1 | empty | 5..5 5>5 | 8..8 8>8"},
        {"more columns than samples",
         {1, 2, 3, 4, 5, 6, 7, 8},
         2,
         3,
         4,
         "3..3 3>3 | empty | empty | 4..4 4>4"},
        {"a range past the end", {1, 2, 3, 4, 5, 6, 7, 8}, 6, 10, 2, "7..8 7>8 | empty"},
        {"a range before the start", {1, 2, 3, 4, 5, 6, 7, 8}, -4, -2, 2, "empty | empty"},
    };
    // Columns are half-open except the last, which includes `to`. For example, 0 to 8 over 4
    // columns gives width 2, so column 2 holds t=4 and t=5 with values 9 and 3: 3..9, first 9,
    // last 3. Likewise 2 to 3 over 4 columns puts t=3 in column 3.
    for (const auto& c : cases) {
        const Decimated d =
            Decimate(times, c.values, BuildLevels(c.values), c.from, c.to, c.columns);
        EXPECT_EQ(Text(d), c.expected) << c.what;
    }
    // The samples outside the range, for the lines to its edges, skip empty cells.
    const std::vector<float> gaps{1, 2, N, N, N, N, 7, 8};
    // Every sample from 3 to 5 is empty. before skips the empty t=2 and takes t=1 with value 2;
    // after takes t=6, the first filled sample past 5.
    const Decimated d = Decimate(times, gaps, BuildLevels(gaps), 3, 5, 2);
    ASSERT_TRUE(d.before && d.after);
    EXPECT_EQ(d.before->seconds, 1);
    EXPECT_EQ(d.before->value, 2);
    EXPECT_EQ(d.after->seconds, 6);
    EXPECT_EQ(Text(d), "empty | empty");
    // A range of zero width gives no columns.
    EXPECT_TRUE(Decimate(times, gaps, BuildLevels(gaps), 3, 3, 2).columns.empty());
}

TEST(LogDecimation, TheSummaryGivesWhatAScanOfEverySampleGives) {
    // The fixed seed draws the same log on every run.
    std::mt19937 rng(3);
    std::vector<double> times;
    std::vector<float> values;
    double t = 0;
    for (int i = 0; i < 70000; ++i) {
        // Steps of 0 to 3 ms, so some samples share a time. About one value in ten is empty; the
        // rest lie from -50000 to 49999.
        t += (rng() % 4) * 0.001;  // equal times too
        times.push_back(t);
        values.push_back(rng() % 10 == 0 ? N : float(rng() % 100000) - 50000);
    }
    const MinMaxLevels levels = BuildLevels(values);
    for (int columns : {1, 7, 300, 1000}) {
        // from is drawn from the first 30000 samples and to from the later ones, so from never
        // exceeds to.
        const double from = times[rng() % 30000], to = times[30000 + rng() % 39999];
        const Decimated d = Decimate(times, values, levels, from, to, columns);
        const double w = (to - from) / columns;
        for (int c = 0; c < columns; ++c) {
            float lo = N, hi = N;
            for (std::size_t i = 0; i < times.size(); ++i) {
                // This is the same membership rule as Decimate's: each column is open at its right
                // edge, except the last, which is closed at to.
                const bool in = times[i] >= from + c * w &&
                                (c + 1 == columns ? times[i] <= to : times[i] < from + (c + 1) * w);
                if (!in || values[i] != values[i]) continue;
                if (lo != lo || values[i] < lo) lo = values[i];
                if (hi != hi || values[i] > hi) hi = values[i];
            }
            const PixelColumn& p = d.columns[std::size_t(c)];
            // A column is empty exactly when the scan found no filled sample in it.
            ASSERT_EQ(p.empty(), lo != lo) << columns << " " << c;
            if (lo == lo) {
                ASSERT_EQ(p.min, lo) << columns << " " << c;
                ASSERT_EQ(p.max, hi) << columns << " " << c;
            }
        }
    }
    // The comparator never ranks NaN below a number, so min_element gives the smallest filled
    // value. hi is only checked to reach 49000, not an exact value.
    const auto [lo, hi] = ValueRange(values, levels);
    EXPECT_EQ(lo, *std::min_element(values.begin(), values.end(),
                                    [](float a, float b) { return b != b || a < b; }));
    EXPECT_GE(hi, 49000);
}

TEST(LogDecimation, TheCursorReadsTheLastSampleAtOrBeforeItsTime) {
    // Two samples share t=2, so the cursor at 2 reads the later one, 21. At 4 the cell is empty,
    // so the value at t=2 is read; before t=1 there is none.
    const std::vector<double> times{1, 2, 2, 4, 5};
    const std::vector<float> values{10, 20, 21, N, 50};
    const struct {
        double at;
        double seconds;  // of the sample read; < 0: none
        float value;
    } cases[] = {
        {0.5, -1, 0}, {1, 1, 10},  {1.9, 1, 10},
        {2, 2, 21},   {3, 2, 21},  {4, 2, 21},  // an empty cell: the value before it
        {5, 5, 50},   {99, 5, 50},
    };
    for (const auto& c : cases) {
        const std::optional<Sample> s = ValueAt(times, values, c.at);
        ASSERT_EQ(s.has_value(), c.seconds >= 0) << c.at;
        if (!s) continue;
        EXPECT_EQ(s->seconds, c.seconds) << c.at;
        EXPECT_EQ(s->value, c.value) << c.at;
    }
}

TEST(LogDecimation, MarkersAroundATime) {
    // Markers lie at 2, 5 and 9 s. A marker exactly at the time is skipped in both directions, so
    // forward from 2 gives marker 2 and back from 5 gives marker 1.
    const std::vector<LogMarker> markers{{1, 2.0}, {2, 5.0}, {3, 9.0}};
    const struct {
        double at;
        bool forward;
        int number;  // 0: none
    } cases[] = {{0, true, 1},  {2, true, 2},  {4, true, 2},    {9, true, 0},
                 {2, false, 0}, {5, false, 1}, {5.1, false, 2}, {100, false, 3}};
    for (const auto& c : cases) {
        const LogMarker* m = NextMarker(markers, c.at, c.forward);
        EXPECT_EQ(m ? m->number : 0, c.number) << c.at << (c.forward ? " forward" : " back");
    }
    EXPECT_EQ(NextMarker({}, 1, true), nullptr);
}

// The view on an image: each strip shows its trace in the trace colour, the marker's line and
// the overlaid log's colour where it differs.
TEST(LogPlot, DrawsTheChannelsMarkersCursorAndOverlay) {
    int argc = 1;
    char name[] = "log_tests";
    char* argv[] = {name};
    // The offscreen platform is set before the application is built, so the test can draw without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // 101 rows one second apart: RPM a sawtooth from 800 to 990, Idle ON for 15 rows then OFF, and
    // marker 1 at t=50.
    std::string text = "time_s,RPM (rpm),Idle,Marker\n";
    for (int i = 0; i <= 100; ++i)
        text += std::to_string(i) + "," + std::to_string(800 + 10 * (i % 20)) + "," +
                (i % 30 < 15 ? "ON" : "OFF") + "," + (i == 50 ? "1" : "") + "\n";
    LogData log, other;
    ASSERT_TRUE(ParseLog(text, "", "a.csv", log).ok());
    // The overlay log has only RPM, so its colour may show in the RPM strip but never in the Idle
    // strip.
    ASSERT_TRUE(ParseLog("time_s,RPM (rpm)\n0,2000\n100,3000\n", "", "b.csv", other).ok());
    PlotView view;
    view.log = &log;
    view.channels = {0, 1};
    // FitTime spans the log's times, 0 to 100.
    FitTime(view);
    EXPECT_EQ(view.from, 0);
    EXPECT_EQ(view.to, 100);
    view.overlay = &other;
    view.cursor = 25;
    QImage image(600, 400, QImage::Format_RGB32);
    const PlotColours colours = ClassicPlotColours();
    DrawPlot(image, view, colours);

    const PlotLayout layout = LayoutPlot(image.size(), 2);
    // Counts the pixels of exactly one colour inside a rectangle, edges included.
    auto count = [&](QRgb colour, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == colour;
        return n;
    };
    for (int i = 0; i < 2; ++i) EXPECT_GT(count(colours.ray, layout.strip(i)), 100) << i;
    EXPECT_GT(count(colours.overlay, layout.strip(0)), 50);
    EXPECT_EQ(count(colours.overlay, layout.strip(1)), 0);  // no "Idle" in the other log
    const int marker = layout.xOf(view, 50);
    // The marker's one-pixel column must be marker-coloured for more than half the plot height,
    // not for all of it.
    EXPECT_GT(count(colours.marker, QRect(marker, layout.plot.top(), 1, layout.plot.height())),
              layout.plot.height() / 2);
    const int cursor = layout.xOf(view, 25);
    EXPECT_GT(count(colours.cursor, QRect(cursor, layout.plot.top(), 1, layout.plot.height())),
              layout.plot.height() / 2);
    // secondsAt turns the marker's x back into 50 s, within half a second.
    EXPECT_NEAR(layout.secondsAt(view, marker), 50, 0.5);
}

}  // namespace
}  // namespace darvex
