// The oscillogram's cost: one polling cycle drawn for 1, 7 and 20 channels, and the redraw of
// a full sweep after a value widened the scale. Prints figures; run with the offscreen
// platform (QT_QPA_PLATFORM=offscreen) where no display is at hand.

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "diagnostics/bit_params.h"
#include "presentation/oscillograf.h"

using namespace darvex;
using Clock = std::chrono::steady_clock;

namespace {
void setChannels(TformGR& g, int n) {
    ev::GraphChannels c;
    for (int i = 1; i <= n; ++i)
        c.channels.push_back(
            {i, "Parameter " + std::to_string(i), "rpm", 100, 0, 1, "", BitLineRow{}, "", ""});
    g.onEvent(c);
}

ev::CycleDone cycle(int n, int k) {
    ev::CycleDone d;
    for (int i = 0; i < n; ++i) {
        const double v = 50 + 45 * std::sin(0.05 * k + i);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v);
        d.values.push_back({v, text});
    }
    return d;
}

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kCycles = 2000;
    for (int n : {1, 7, 20}) {
        TformGR g;
        g.setFlags(true, false);
        setChannels(g, n);
        std::vector<ev::CycleDone> cycles;
        for (int k = 0; k < kCycles; ++k) cycles.push_back(cycle(n, k));
        for (int k = 0; k < 200; ++k) g.onEvent(cycles[static_cast<std::size_t>(k)]);  // warm up
        double worst = 0;
        const auto t0 = Clock::now();
        for (const ev::CycleDone& c : cycles) {
            const auto t = Clock::now();
            g.onEvent(c);
            const double ms = msSince(t);
            if (ms > worst) worst = ms;
        }
        std::printf(
            "DrawAllGraphics, %2d channels: %.3f ms a cycle on average, %.3f ms at worst (%d "
            "cycles)\n",
            n, msSince(t0) / kCycles, worst, kCycles);
    }

    // A full sweep at zoom 4 (153 values), then a value above the scale: the channel is cleared
    // and the sweep redrawn from its history.
    constexpr int kRedraws = 200;
    double total = 0, worst = 0;
    TformGR g;
    setChannels(g, 1);
    for (int r = 0; r < kRedraws; ++r) {
        g.PollParams[1].Max = 100;
        g.onEvent(ev::SynchZero{});
        for (int k = 0; k < 153; ++k) g.onEvent(cycle(1, k));
        ev::CycleDone wide;
        wide.values.push_back({150.0 + r, "150"});
        const auto t = Clock::now();
        g.onEvent(wide);
        const double ms = msSince(t);
        total += ms;
        if (ms > worst) worst = ms;
    }
    std::printf(
        "Widening redraw of a full sweep (153 values): %.3f ms on average, %.3f ms at worst (%d "
        "redraws)\n",
        total / kRedraws, worst, kRedraws);
    return 0;
}
