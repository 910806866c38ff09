#pragma once
// A simulated control unit on a simulated K-line adapter, behind the same port interface as
// the real serial port, so that sessions run without a car.
//
// It has no clock of its own: whoever drives the session calls advance(now) once per
// millisecond, before the engine's tick of that millisecond. advance delivers every byte that
// is due by then and calls portReadyRead once if it delivered any. Port operations between two
// advances happen at the time of the last advance. No wall clock, no threads, no randomness.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/port.h"
#include "sim/address_decoder.h"
#include "sim/ecu_responder.h"
#include "sim/scenario.h"

namespace darvex {

class VirtualEcu : public Port {
public:
    static constexpr int kKLineBaud = 15625;

    explicit VirtualEcu(Scenario scenario);
    VirtualEcu(const VirtualEcu&) = delete;
    VirtualEcu& operator=(const VirtualEcu&) = delete;

    void advance(int64_t nowMs);

    // A fault that begins now (its at_ms is ignored): what a scenario's faults list does at a
    // set time, for a program that decides the moment as the session goes.
    void injectFault(Fault fault);

    bool isOpen() const override { return open_; }
    void setDeviceName(const std::string& name) override { device_ = name; }
    std::string deviceName() const override { return device_; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return baud_; }
    bool open() override;
    void close() override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    bool clearInput() override;
    bool clearOutput() override;
    bool writeByte(uint8_t byte) override;
    Bytes readAll() override;

    // What happened on the line, for tests and traces.
    struct HeardRequest {
        int64_t atMs;
        Bytes bytes;
    };
    // Every address byte read from a break pattern, whoever it was meant for.
    const std::vector<uint8_t>& heardAddresses() const { return heardAddresses_; }
    // The latest requests the tester wrote (the bytes between two advances, in line order);
    // the oldest are dropped past kRequestLog, so that hours of polling stay small.
    static constexpr std::size_t kRequestLog = 4096;
    const std::deque<HeardRequest>& requests() const { return requests_; }
    bool rts() const { return rts_; }
    bool dtr() const { return dtr_; }
    bool breakOn() const { return break_; }
    bool awake() const { return awake_; }
    bool unplugged() const { return unplugged_; }
    bool codesCleared() const { return responder_.cleared(); }
    int64_t now() const { return now_; }
    const Scenario& scenario() const { return sc_; }

private:
    struct Pending {
        int64_t dueMs;
        Bytes bytes;
    };
    bool isSci() const { return sc_.unit == UnitFamily::Sci; }
    bool failClosed();
    void schedule(int64_t dueMs, Bytes bytes);
    void scheduleFromUnit(int64_t dueMs, Bytes bytes);
    bool silentAt(int64_t atMs) const;
    // Whether a fault of this kind lasts at that time.
    bool during(Fault::Kind kind, int64_t atMs) const;
    // Whether the adapter hears the line at that time: it is on a car and not cut off.
    bool hearsLine(int64_t atMs) const { return sc_.connected && !during(Fault::Kind::Disconnect, atMs); }
    void fireFaults();
    void unplug();
    void readAddressFrames();
    void handleRequest();

    const Scenario sc_;
    EcuResponder responder_;
    AddressDecoder decoder_;

    std::string device_;
    int baud_ = 9600;
    bool open_ = false;
    bool closing_ = false;
    bool rts_ = false;
    bool dtr_ = false;
    bool break_ = false;
    bool unplugged_ = false;

    int64_t now_ = 0;
    bool everOpened_ = false;
    int64_t originMs_ = 0;  // first open: faults and moving values count from here
    std::vector<Fault> faults_;  // the scenario's, then the injected ones
    std::vector<bool> faultFired_;

    bool awake_ = false;
    int64_t awakeFromMs_ = 0;

    Bytes request_;  // written since the last advance
    int64_t requestAtMs_ = 0;
    int requestBaud_ = 0;

    std::vector<Pending> queue_;  // bytes on their way to the tester, by due time
    Bytes rx_;                    // delivered, not yet read

    std::vector<uint8_t> heardAddresses_;
    std::deque<HeardRequest> requests_;
};

}  // namespace darvex
