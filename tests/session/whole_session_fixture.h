#pragma once
// Whole sessions in virtual time: a session on the virtual control unit, both clocked
// together one millisecond at a time.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "session/virtual_clock.h"
#include "session_fixture.h"
#include "sim/virtual_ecu.h"

namespace darvex {

// The engine unit of these tests: identifier E4 3A, the requests of the test catalog.
inline const char* const kEngineUnit = R"({
  "unit": "ENGINE",
  "id": ["E4", "3A"],
  "requests": {"FD": "20", "21": "19", "10": "64", "02": "10", "40": "05", "41": "02",
               "FC": "00", "FA": "00"},
  "clear": {"command": ["FE", "FF"], "zero": ["40", "41"]},
  "tests": {"D8": {"reply": "00", "running": 2}, "D9": {"reply": "01"}}
})";

class WholeSession : public ::testing::Test {
protected:
    void make(const std::string& scenario, int family = kEngine,
              std::shared_ptr<Catalog> catalog = MakeCatalog()) {
        clock.reset();
        session.reset();  // before the port it listens to
        ecu = std::make_unique<VirtualEcu>(ParseScenario(scenario, "test"));
        session = std::make_unique<Session>(*ecu, log.sink());
        session->setLanguage("en");
        session->setCatalog(std::move(catalog));
        session->selectFamily(family);
        clock = std::make_unique<VirtualClock>(*session, [this](int64_t t) { ecu->advance(t); });
        ASSERT_TRUE(session->openPort("/dev/ttyVIRTUAL"));
    }
    // With `scenario` plus `extra` keys added at its end.
    static std::string with(const std::string& scenario, const std::string& extra) {
        return scenario.substr(0, scenario.rfind('}')) + ", " + extra + "}";
    }
    bool runUntil(const std::function<bool()>& done, int64_t maxMs = 10000) {
        return clock->runUntil(done, maxMs);
    }
    bool outcome(int code) const {
        const auto codes = log.outcomeCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // Started, identified, and the set-up's completion published.
    void identified() {
        session->start();
        ASSERT_TRUE(runUntil([this] { return outcome(1); }));
        ASSERT_EQ(session->state().DriverState, kKeepAlive);
    }
    int requestsOf(const Bytes& request, int64_t fromMs = 0) const {
        int n = 0;
        for (const auto& r : ecu->requests()) n += r.bytes == request && r.atMs >= fromMs;
        return n;
    }
    bool stopped() const { return !session->timerRunning() && !session->busy(); }

    EventLog log;
    std::unique_ptr<VirtualEcu> ecu;
    std::unique_ptr<Session> session;
    std::unique_ptr<VirtualClock> clock;
};

}  // namespace darvex
