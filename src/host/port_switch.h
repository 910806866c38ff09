#pragma once
// The desktop program's one port for its one session: behind it the real serial port or the
// virtual ECU, whichever device the adapter dialog chose last. The session keeps talking to
// the same object; the device behind it changes only while the port is closed.

#include <memory>

#include "link/port.h"

namespace darvex {

class VirtualEcu;

class PortSwitch : public Port {
public:
    // Puts `device` behind the switch (the old one is dropped); only while closed. `ecu` is
    // the same object when it is a virtual ECU, which the clock advances.
    void use(std::unique_ptr<Port> device, VirtualEcu* ecu = nullptr);
    // Nothing behind the switch because `device` could not be used (a scenario that failed to
    // load): every operation fails naming it and why, not an empty or an earlier name.
    void useNothing(const std::string& device, const std::string& why);
    VirtualEcu* virtualEcu() const { return ecu_; }
    // The virtual ECU's clock, when one is behind the switch: advance it to a moment (in ms or
    // ns of the session's time), and the moment of its next reception (INT64_MAX: none, as
    // for a real port, whose bytes wake the session themselves).
    void advance(int64_t nowMs);
    void advanceNs(int64_t nowNs);
    int64_t nextDueNs();

    bool isOpen() const override { return device_ && device_->isOpen(); }
    void setDeviceName(const std::string& name) override;
    std::string deviceName() const override { return device_ ? device_->deviceName() : name_; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return device_ ? device_->baudRate() : baud_; }
    bool open() override;
    void close() override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    bool clearInput() override;
    bool clearOutput() override;
    bool writeByte(uint8_t byte) override;
    Bytes readAll() override;
    bool setLowLatency(bool on) override { return device_ && device_->setLowLatency(on); }

private:
    bool missing();

    std::unique_ptr<Port> device_;
    VirtualEcu* ecu_ = nullptr;
    std::string name_;
    std::string why_;  // why nothing stands behind the switch, when it is known
    int baud_ = 15625;
};

}  // namespace darvex
