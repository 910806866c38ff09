#pragma once
// The engine as both front ends run it: the session on a port switch (the serial port or a
// virtual ECU behind it), with a recording port between the two, and what a clock advances
// with the session. The window's engine thread and darvex-cli build it the same way, here.
//
//   Session -> RecordingPort -> PortSwitch -> SerialPort | VirtualEcu
//
// Everything lives on the thread that creates it and is used only there.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/port_switch.h"
#include "record/recording_port.h"
#include "session/realtime_clock.h"
#include "session/session.h"
#include "session/virtual_clock.h"

namespace darvex {

class VirtualEcu;

class EngineWiring {
public:
    explicit EngineWiring(EventSink sink);
    EngineWiring(const EngineWiring&) = delete;
    EngineWiring& operator=(const EngineWiring&) = delete;

    // What stands behind the port; only while it is closed. The serial port:
    void useSerialPort();
    // A virtual ECU playing the scenario file at `path`; its own times (its faults) count from
    // the session's now. False with the scenario's error, and nothing behind the port.
    bool useScenario(const std::string& path, std::string& error);
    // By a device name as the adapter dialog and vex.cfg hold it: a scenario file
    // (ScenarioFileOf: kSimPrefix and its path, or a path ending in .json), otherwise a serial
    // device.
    bool useDevice(const std::string& device, std::string& error);

    Session& session() { return session_; }
    RecordingPort& recorder() { return recorder_; }
    VirtualEcu* virtualEcu() const { return port_.virtualEcu(); }

    // Before the session's tick of `nowMs`: the virtual ECU, if one is behind the port, moves on.
    void advance(int64_t nowMs) { port_.advance(nowMs); }
    Advance advancer() {
        return [this](int64_t nowMs) { advance(nowMs); };
    }
    // What a real-time clock advances finer than a millisecond and waits for: the virtual ECU.
    RealtimeClock::Fine fine();
    // A real-time clock for this session; `beforeTick` (may be empty) runs with the time before
    // each millisecond, before the virtual ECU moves on and the session ticks.
    std::unique_ptr<RealtimeClock> realtimeClock(RealtimeClock::Mode mode,
                                                 Advance beforeTick = nullptr);

private:
    // The session's time in nanoseconds for the recording: the virtual ECU's, or a steady clock.
    int64_t nowNs() const;

    PortSwitch port_;
    RecordingPort recorder_;
    Session session_;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

}  // namespace darvex
