// How much the virtual ECU costs per simulated millisecond: one hour of a polling session
// against the default engine scenario (a request every 4 ms), in virtual time.
#include <chrono>
#include <cstdio>
#include <string>

#include "sim/virtual_ecu.h"

namespace {
// A port listener that drains whatever the virtual ECU has ready each time it signals, so that
// bytes ends up as the total the unit sent back over the hour; errors, opening and closing are
// ignored.
class Reader : public darvex::PortListener {
public:
    darvex::VirtualEcu* ecu = nullptr;
    long bytes = 0;
    void portReadyRead() override { bytes += long(ecu->readAll().size()); }
    void portError(const darvex::PortFailure&) override {}
    void portAfterOpen() override {}
    void portBeforeClose() override {}
};
}  // namespace

int main() {
    using namespace darvex;
    VirtualEcu ecu(LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/engine.json"));
    Reader reader;
    reader.ecu = &ecu;
    ecu.setListener(&reader);
    ecu.setBaudRate(VirtualEcu::kKLineBaud);
    ecu.open();
    // The break is set after the first millisecond and held until t reaches 1800 (1799 more
    // one-millisecond advances), so this lead-in stays outside the timed part below.
    int64_t t = 0;
    ecu.advance(++t);
    ecu.setBreak(true);
    for (; t < 1800; ecu.advance(++t)) {
    }
    ecu.setBreak(false);

    const uint8_t polled[] = {0x21, 0x17, 0x14, 0x13, 0x0F};
    const int64_t hourMs = 3600 * 1000;
    const auto begin = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < hourMs; ++i) {
        ecu.advance(++t);
        // One request byte every fourth millisecond, cycling through the five bytes: i = 0 sends
        // 0x21, i = 4 sends 0x17, and i = 20 is back at 0x21.
        if (i % 4 == 0) ecu.writeByte(polled[(i / 4) % 5]);
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("virtual ECU: 1 h of polling (a request every 4 ms) in %.3f s of CPU\n", s);
    // The hour is 3.6 million advances, so 0.36 s of wall time gives 100 ns per advance and 3600 /
    // 0.36 = 10000 times real time.
    std::printf("  %.1f ns per advance, %.0fx real time, %ld bytes received, %zu requests\n",
                s * 1e9 / double(hourMs), double(hourMs) / 1000.0 / s, reader.bytes,
                ecu.requests().size());
    return 0;
}
