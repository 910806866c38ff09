// How fast a whole session runs in virtual time: wake-up, identification, then 60 s of
// polling three parameters. Target: the 60 s simulated in under 1 s.

#include <chrono>
#include <cstdio>

#include "bench_session.h"
#include "session/virtual_clock.h"

using namespace darvex;

int main() {
    BenchSession b;
    VirtualClock clock(b.session, [&](int64_t t) { b.ecu.advance(t); });
    const auto t0 = std::chrono::steady_clock::now();
    b.session.start();
    if (!clock.runUntil([&] { return b.setUp; }, 10000)) {
        std::printf("the unit was not identified\n");
        return 1;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const long long identifiedAt = static_cast<long long>(b.session.now());
    b.poll(3);
    clock.run(60000);
    const auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("identification (%lld ms simulated): %.1f ms\n", identifiedAt, ms(t1 - t0));
    std::printf("60 s of polling 3 parameters: %.1f ms wall, %ld values (%.1f per s simulated)\n",
                ms(t2 - t1), b.values, b.values / 60.0);
    std::printf("speed-up over real time: %.0fx\n", 60000.0 / ms(t2 - t1));
    return 0;
}
