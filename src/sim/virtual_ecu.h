#pragma once
// A simulated control unit on a simulated K-line adapter, behind the same port interface as
// the real serial port, so that sessions run without a car.
//
// It keeps the wire's time: a byte takes 10 bit times at the port's rate, the echo of the
// tester's bytes arrives when the last of them has been sent, the unit answers its turnaround
// after the request's last byte and its bytes follow one another at its rate. Bytes that travel
// back to back (one echo, one answer, one wake-up chunk) reach the tester together, when the
// last of them has arrived, as a USB adapter packs them.
//
// It has no clock of its own: whoever drives the session calls advance(nowMs) once per
// millisecond, before the engine's tick of that millisecond (or advanceNs() to any moment).
// Advancing walks through the deliveries due by then in time order, and at each one sets the
// unit's time to that moment and calls portReadyRead, so what the tester writes in reply is
// timed from there. Port operations between two advances happen at the time of the last
// advance or delivery. No wall clock, no threads, no randomness.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/port.h"
#include "sim/address_decoder.h"
#include "sim/ecu_responder.h"
#include "sim/fault_timeline.h"
#include "sim/scenario.h"

namespace darvex {

class VirtualEcu : public Port {
public:
    static constexpr int kKLineBaud = darvex::kKLineBaud;

    explicit VirtualEcu(Scenario scenario);
    VirtualEcu(const VirtualEcu&) = delete;
    VirtualEcu& operator=(const VirtualEcu&) = delete;

    static constexpr int64_t kNsPerMs = 1000000;
    void advance(int64_t nowMs) { advanceNs(nowMs * kNsPerMs); }
    void advanceNs(int64_t nowNs);
    // When the next delivery is due (also what the tester's last writes will bring back once
    // the unit has heard them); INT64_MAX when nothing is on its way.
    int64_t nextDueNs();
    // 10 bit times at `baud`.
    static int64_t byteNs(int baud) { return baud > 0 ? 10 * 1000000000LL / baud : 0; }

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
    bool setLowLatency(bool) override { return false; }  // a simulated adapter has no latency timer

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
    int64_t now() const { return nowNs_ / kNsPerMs; }
    int64_t nowNs() const { return nowNs_; }
    // The scenario as read, without its faults: the fault timeline holds them.
    const Scenario& scenario() const { return sc_; }

private:
    struct Pending {
        int64_t dueNs;
        Bytes bytes;
    };
    bool isSci() const { return sc_.unit == kSci; }
    bool failClosed();
    void schedule(int64_t dueNs, Bytes bytes);
    // The unit sends `bytes` back to back from `startNs`; they arrive with the last one.
    void scheduleFromUnit(int64_t startNs, Bytes bytes);
    bool silentAt(int64_t atNs) const;
    // Whether a fault of this kind lasts at that time.
    bool during(Fault::Kind kind, int64_t atNs) const;
    // Whether the adapter hears the line at that time: it is on a car and not cut off.
    bool hearsLine(int64_t atNs) const {
        return sc_.connected && !during(Fault::Kind::Disconnect, atNs);
    }
    int unitBaud() const { return isSci() ? sc_.sciBaud : sc_.baud; }
    // Everything that happens at the unit's current time: faults, requests, address frames.
    void settle();
    void fireFaults();
    void unplug();
    void readAddressFrames();
    void handleRequest();

    Scenario sc_;  // never changed once its faults have moved to faults_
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

    int64_t nowNs_ = 0;
    bool everOpened_ = false;
    int64_t originNs_ = 0;  // first open: faults and moving values count from here
    int64_t floodMs_ = -1;  // the last millisecond a noise flood put its bytes on the line
    FaultTimeline faults_;  // the scenario's and the injected ones

    bool awake_ = false;
    int64_t awakeFromNs_ = 0;

    Bytes request_;  // written since the last advance or delivery
    Bytes echo_;     // what of it the adapter hears back
    int64_t requestAtNs_ = 0;
    int64_t requestEndNs_ = 0;  // its last byte has been sent
    int requestBaud_ = 0;
    int64_t txFreeNs_ = 0;  // the tester's transmitter is busy until then

    std::vector<Pending> queue_;  // bytes on their way to the tester, by due time
    Bytes rx_;                    // delivered, not yet read

    std::vector<uint8_t> heardAddresses_;
    std::deque<HeardRequest> requests_;
};

}  // namespace darvex
