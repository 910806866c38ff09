/*
 * Builds the session on a recording port on a port switch and supplies the time they share.
 * Members are built in declaration order, port_ then recorder_ then session_, so each receives an
 * object already made. useDevice picks useScenario or useSerialPort, and realtimeClock runs
 * beforeTick and then advance for each millisecond.
 */
#include "host/engine_wiring.h"

#include "link/serial_port.h"
#include "sim/scenario.h"
#include "sim/virtual_ecu.h"

namespace darvex {

EngineWiring::EngineWiring(EventSink sink)
    : recorder_(port_, [this] { return nowNs(); }), session_(recorder_, std::move(sink)) {}

int64_t EngineWiring::nowNs() const {
    // While a virtual ECU is behind the port its clock is the time; otherwise nanoseconds since
    // construction.
    if (const VirtualEcu* ecu = port_.virtualEcu()) return ecu->nowNs();
    return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now() - began_)
                       .count());
}

void EngineWiring::useSerialPort() {
    port_.use(std::make_unique<SerialPort>());
}

bool EngineWiring::useScenario(const std::string& path, std::string& error) {
    try {
        auto ecu = std::make_unique<VirtualEcu>(LoadScenarioFile(path));
        // Brought to the session's current time before going behind the port, so scenario times
        // count from now.
        ecu->advance(session_.now());
        VirtualEcu* raw = ecu.get();
        port_.use(std::move(ecu), raw);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        // Leaves nothing behind the port, so later operations fail naming this scenario and its
        // error.
        port_.useNothing(kSimPrefix + path, error);
        return false;
    }
}

bool EngineWiring::useDevice(const std::string& device, std::string& error) {
    const std::string scenario = ScenarioFileOf(device);
    if (!scenario.empty()) return useScenario(scenario, error);
    useSerialPort();
    return true;
}

RealtimeClock::Fine EngineWiring::fine() {
    RealtimeClock::Fine fine;
    fine.advanceNs = [this](int64_t ns) { port_.advanceNs(ns); };
    fine.nextDueNs = [this] { return port_.nextDueNs(); };
    return fine;
}

std::unique_ptr<RealtimeClock> EngineWiring::realtimeClock(RealtimeClock::Mode mode,
                                                           Advance beforeTick) {
    return std::make_unique<RealtimeClock>(
        session_,
        [this, beforeTick = std::move(beforeTick)](int64_t nowMs) {
            if (beforeTick) beforeTick(nowMs);
            advance(nowMs);
        },
        mode, fine());
}

}  // namespace darvex
