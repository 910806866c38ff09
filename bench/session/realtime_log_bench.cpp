// Values per second achieved by a real-time log against the virtual ECU, compared with the
// polling schedule: a pass over n parameters takes (n + 1) * (70 div n + 1) ms.
// Usage: realtime_log_bench [seconds per run, default 60]. Target: within 2 % of the schedule.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "bench_session.h"
#include "session/realtime_clock.h"

using namespace darvex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    std::printf("%-6s %-12s %-12s %-8s %s\n", "params", "values/s", "scheduled", "ratio",
                "restarts");
    for (int n : {1, 5, 20}) {
        BenchSession b;
        RealtimeClock clock(b.session, [&](int64_t t) { b.ecu.advance(t); });
        bool polling = false;
        int64_t pollStart = 0;
        clock.setAfterTick([&] {
            if (b.setUp && !polling) {
                polling = true;
                b.poll(n);
                pollStart = b.session.now();
            }
            if (polling && b.session.now() - pollStart >= static_cast<int64_t>(seconds * 1000))
                app.quit();
        });
        clock.start();
        b.session.start();
        app.exec();
        clock.stop();
        const double elapsed = static_cast<double>(b.session.now() - pollStart) / 1000.0;
        const double achieved = static_cast<double>(b.values) / elapsed;
        const double pass = (n + 1) * (70 / n + 1) / 1000.0;
        const double scheduled = n / pass;
        std::printf("%-6d %-12.2f %-12.2f %-8.4f %d\n", n, achieved, scheduled,
                    achieved / scheduled, b.session.state().RestartCount);
        std::fflush(stdout);
    }
    return 0;
}
