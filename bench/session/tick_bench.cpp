// The 1 ms tick as the engine sees it: a consumer thread woken through a condition variable
// drains the pending count, as the engine's event loop does with its posted event. Prints the
// period, how late each tick reached the consumer, the ticks that arrived coalesced, the ticks
// delivered against the time that passed, and the CPU the process used.
//
// Usage: tick_bench [seconds]   (default 10)

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "session/tick_source.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

    std::mutex m;
    std::condition_variable cv;
    bool woken = false;
    darvex::TickSource ticks([&] {
        {
            std::lock_guard<std::mutex> lock(m);
            woken = true;
        }
        cv.notify_one();
    });

    // When the consumer saw each tick: tick k (1-based) arrived at arrival[k - 1].
    std::vector<double> arrival;
    arrival.reserve(size_t(seconds * 1000 * 1.2) + 1000);
    uint64_t drains = 0, coalesced = 0;
    bool done = false;
    double consumerCpu = 0;

    const double cpu0 = cpuSeconds();
    const Clock::time_point t0 = Clock::now();
    ticks.start();
    std::thread consumer([&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [&] { return woken || done; });
            if (done) {
                consumerCpu = cpuSeconds(RUSAGE_THREAD);
                return;
            }
            woken = false;
            const uint64_t n = ticks.takePending();
            const double at = std::chrono::duration<double>(Clock::now() - t0).count();
            if (n == 0) continue;
            ++drains;
            coalesced += n - 1;
            arrival.insert(arrival.end(), n, at);
        }
    });

    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ticks.stop();
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    consumer.join();
    const double cpu = cpuSeconds() - cpu0;
    const uint64_t leftover = ticks.takePending();

    // The grid's origin is not visible from outside: take the earliest arrival relative to
    // its own grid point as on time, so each lateness is measured against the same grid.
    const size_t n = arrival.size();
    if (n < 2) {
        std::printf("no ticks delivered\n");
        return 1;
    }
    double origin = arrival[0] - 0.001;
    for (size_t k = 0; k < n; ++k) origin = std::min(origin, arrival[k] - 0.001 * double(k + 1));
    std::vector<double> lateMs(n);
    for (size_t k = 0; k < n; ++k)
        lateMs[k] = (arrival[k] - origin - 0.001 * double(k + 1)) * 1000.0;
    const double meanPeriodMs = (arrival[n - 1] - arrival[0]) / double(n - 1) * 1000.0;

    std::printf("tick_bench: %.1f s run\n", elapsed);
    std::printf("  mean period      %.4f ms (%+.3f %%)\n", meanPeriodMs,
                (meanPeriodMs - 1.0) * 100.0);
    std::printf("  lateness p50     %.3f ms\n", percentile(lateMs, 50));
    std::printf("  lateness p99     %.3f ms\n", percentile(lateMs, 99));
    std::printf("  lateness max     %.3f ms\n", *std::max_element(lateMs.begin(), lateMs.end()));
    std::printf("  wake-ups         %llu, coalesced ticks %llu (%.3f %%)\n",
                (unsigned long long)drains, (unsigned long long)coalesced,
                100.0 * double(coalesced) / double(n));
    std::printf("  ticks delivered  %zu (+%llu left pending), expected %.0f (%+.3f %%)\n", n,
                (unsigned long long)leftover, elapsed * 1000.0,
                (double(n + leftover) / (elapsed * 1000.0) - 1.0) * 100.0);
    std::printf("  CPU              %.2f %% of one core (%.3f s), of which the consumer %.2f %%\n",
                100.0 * cpu / elapsed, cpu, 100.0 * consumerCpu / elapsed);
    return 0;
}
