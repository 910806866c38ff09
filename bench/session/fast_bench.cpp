// Side by side, in real time against the wire-timed virtual ECU (turnaround 1 ms):
// 1. values per second with 1, 5 and 20 parameters in the polling schedule, in fast polling,
//    and the line's bound 1 / (1.28 ms + turnaround): one request and one answer byte at
//    15625 bit/s plus the unit's turnaround;
// 2. with priorities in fast polling (weights 4, 2, 1, 1, 1 and 10, 1, 1): each parameter's
//    share of the values against its weight's share (target: within 2 %), and the values per
//    second against the line's bound (target: within 1 %);
// 3. wake-ups per second of the clock thread and CPU of the process, for an identified idle
//    session (keep-alive) and a 20-parameter log, with a tick every millisecond and with the
//    waking tick.
// Usage: fast_bench [seconds per run, default 60] [rates|priorities|tick: that part only]

#include <sys/resource.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench_session.h"
#include "session/realtime_clock.h"

using namespace darvex;

namespace {

constexpr double kTurnaroundMs = 1.0;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Result {
    double valuesPerSecond = 0;
    double wakeupsPerSecond = 0;
    double cpuPercent = 0;
    int restarts = 0;
    std::vector<long> perRow;  // values of each polled row
};

// Identifies, then polls n parameters (none: the keep-alive) for `seconds` and measures; in fast
// polling the polled rows have the priorities `weights` (none: all 1).
Result measure(QCoreApplication& app, int n, bool fast, RealtimeClock::Mode mode, double seconds,
               const std::vector<int>& weights = {}) {
    BenchSession b(kTurnaroundMs);
    std::vector<long> perRow(std::size_t(n), 0);
    b.extra = [&](const Event& e) {
        if (const auto* v = std::get_if<ev::Value>(&e); v && v->row < n)
            ++perRow[std::size_t(v->row)];
    };
    b.session.setFastPolling(fast);
    RealtimeClock::Fine fine;
    fine.advanceNs = [&](int64_t ns) { b.ecu.advanceNs(ns); };
    fine.nextDueNs = [&] { return b.ecu.nextDueNs(); };
    RealtimeClock clock(
        b.session, [&](int64_t t) { b.ecu.advance(t); }, mode, fine);
    bool measuring = false;
    int64_t from = 0;
    uint64_t wakeFrom = 0;
    double cpuFrom = 0;
    clock.setAfterTick([&] {
        if (b.setUp && !measuring) {
            measuring = true;
            for (std::size_t i = 0; i < weights.size() && i < b.rows.size(); ++i)
                b.session.setPriority(b.rows[i].num, weights[i]);
            if (n > 0) b.poll(n);
            std::fill(perRow.begin(), perRow.end(), 0);
            from = b.session.now();
            wakeFrom = clock.wakeups();
            cpuFrom = cpuSeconds();
        }
        if (measuring && b.session.now() - from >= int64_t(seconds * 1000)) app.quit();
    });
    clock.start();
    b.session.start();
    app.exec();
    Result r;
    const double elapsed = double(b.session.now() - from) / 1000.0;
    r.wakeupsPerSecond = double(clock.wakeups() - wakeFrom) / elapsed;
    r.cpuPercent = 100.0 * (cpuSeconds() - cpuFrom) / elapsed;
    clock.stop();
    r.valuesPerSecond = double(b.values) / elapsed;
    r.restarts = b.session.state().RestartCount;
    r.perRow = perRow;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const auto part = [&](const char* name) { return argc < 3 || std::strcmp(argv[2], name) == 0; };
    const double bound = 1000.0 / (2 * 10000.0 / 15625 + kTurnaroundMs);
    if (part("rates")) {
        std::printf("Values per second, %.0f s each, turnaround %.1f ms, line bound %.1f/s\n",
                    seconds, kTurnaroundMs, bound);
        std::printf("%-7s %-10s %-10s %-8s %-10s %-10s %-9s %s\n", "params", "schedule", "planned",
                    "ratio", "fast", "bound", "ratio", "restarts");
        for (int n : {1, 5, 20}) {
            const Result s = measure(app, n, false, RealtimeClock::Mode::Waking, seconds);
            const Result f = measure(app, n, true, RealtimeClock::Mode::Waking, seconds);
            const double planned = n / ((n + 1) * (70 / n + 1) / 1000.0);
            std::printf("%-7d %-10.1f %-10.1f %-8.4f %-10.1f %-10.1f %-9.4f %d/%d\n", n,
                        s.valuesPerSecond, planned, s.valuesPerSecond / planned, f.valuesPerSecond,
                        bound, f.valuesPerSecond / bound, s.restarts, f.restarts);
            std::fflush(stdout);
        }
    }
    if (part("priorities")) {
        std::printf(
            "\nPriorities in fast polling, %.0f s each: shares of the values (target: within 2 %% "
            "of the weight's share) and the total (target: within 1 %% of the bound)\n",
            seconds);
        std::printf("%-18s %-8s %-8s %-8s %-8s %-10s %-10s %s\n", "weights", "row", "weight",
                    "target", "share", "deviation", "values/s", "of bound");
        for (const std::vector<int>& weights : {std::vector<int>{4, 2, 1, 1, 1}, {10, 1, 1}}) {
            const int n = int(weights.size());
            const Result f = measure(app, n, true, RealtimeClock::Mode::Waking, seconds, weights);
            const double total = std::accumulate(f.perRow.begin(), f.perRow.end(), 0.0);
            const double weightSum = std::accumulate(weights.begin(), weights.end(), 0.0);
            std::string name;
            for (int w : weights) name += (name.empty() ? "" : ",") + std::to_string(w);
            for (int i = 0; i < n; ++i) {
                const double target = weights[std::size_t(i)] / weightSum;
                const double share = total > 0 ? double(f.perRow[std::size_t(i)]) / total : 0;
                char deviation[16];
                std::snprintf(deviation, sizeof deviation, "%+.2f%%", 100.0 * (share / target - 1));
                std::printf("%-18s %-8d %-8d %-8.4f %-8.4f %-10s ", i == 0 ? name.c_str() : "",
                            i + 1, weights[std::size_t(i)], target, share, deviation);
                if (i == 0)
                    std::printf("%-10.1f %.4f (restarts %d)\n", f.valuesPerSecond,
                                f.valuesPerSecond / bound, f.restarts);
                else
                    std::printf("\n");
            }
            std::fflush(stdout);
        }
    }
    if (part("tick")) {
        std::printf("\nThe tick, %.0f s each\n", seconds);
        std::printf("%-22s %-14s %-10s %-14s %-10s\n", "session", "per-ms wake/s", "CPU %",
                    "waking wake/s", "CPU %");
        for (int n : {0, 20}) {
            const Result every =
                measure(app, n, false, RealtimeClock::Mode::PerMillisecond, seconds);
            const Result waking = measure(app, n, false, RealtimeClock::Mode::Waking, seconds);
            std::printf("%-22s %-14.1f %-10.2f %-14.1f %-10.2f\n",
                        n == 0 ? "idle (keep-alive)" : "20-parameter log", every.wakeupsPerSecond,
                        every.cpuPercent, waking.wakeupsPerSecond, waking.cpuPercent);
            std::fflush(stdout);
        }
    }
    return 0;
}
