#pragma once
// The serial line to the K-line adapter, as the session engine sees it. Two implementations:
// the real port on QSerialPort (serial_port.h) and the virtual ECU (sim/virtual_ecu.h).

#include <cstdint>
#include <string>

#include "link/port_failure.h"
#include "protocol/bytes.h"

namespace darvex {

// The device name of a virtual ECU: this prefix and the scenario file's path.
constexpr const char* kSimPrefix = "sim:";

// The scenario file a device name stands for, "" for a serial device: the path after kSimPrefix,
// or the whole name when it ends in ".json" (any letter case), as a scenario's path typed into
// the adapter dialog does. Whether that file is a scenario at all is the scenario loader's
// check (a folder, a device, a huge or broken file gets its error); a serial device is never
// named *.json, so the name alone decides.
inline std::string ScenarioFileOf(const std::string& device) {
    const std::string sim = kSimPrefix;
    if (device.compare(0, sim.size(), sim) == 0) return device.substr(sim.size());
    const std::string json = ".json";
    if (device.size() <= json.size()) return "";
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = device[device.size() - json.size() + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != json[i]) return "";
    }
    return device;
}

// Receives what the line does. All calls come on the thread that owns the port.
class PortListener {
public:
    virtual ~PortListener() = default;
    // Bytes are waiting: the listener takes them with Port::readAll().
    virtual void portReadyRead() = 0;
    // A failed operation, reported exactly once; the operation itself then returns false.
    virtual void portError(const PortFailure& failure) = 0;
    virtual void portAfterOpen() = 0;
    virtual void portBeforeClose() = 0;
};

// Every operation is pure virtual, so a port that stands in front of another one (the
// recording port, the port switch, a test's fake) has to say what it does with each.
class Port {
public:
    virtual ~Port() = default;

    void setListener(PortListener* listener) { listener_ = listener; }

    virtual bool isOpen() const = 0;
    // Any device path the system accepts: COM3, /dev/ttyUSB0, /dev/serial/by-id/..., /dev/pts/4.
    virtual void setDeviceName(const std::string& name) = 0;
    virtual std::string deviceName() const = 0;
    // Any integer rate (15625, 1953, 244, ...); applies at once when the port is open.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;

    // Open with the current name and rate, 8N1, no flow control. Listener gets portAfterOpen.
    virtual bool open() = 0;
    // Listener gets portBeforeClose first. Closing a closed port does nothing.
    virtual void close() = 0;

    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setBreak(bool on) = 0;
    virtual bool clearInput() = 0;
    virtual bool clearOutput() = 0;
    // Bytes go out in call order.
    virtual bool writeByte(uint8_t byte) = 0;
    // Everything received so far; removes it from the port's buffer.
    virtual Bytes readAll() = 0;
    // Asks the adapter to hand over received bytes at once (an FTDI chip's 1 ms latency
    // timer) or gives its own setting back. False, and no error, where there is no such thing.
    virtual bool setLowLatency(bool on) = 0;

protected:
    void reportError(const PortFailure& failure) {
        if (listener_) listener_->portError(failure);
    }
    PortListener* listener_ = nullptr;
};

}  // namespace darvex
