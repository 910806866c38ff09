/*
 * Forwards each Port call to whichever device is behind the switch, keeping a name, a baud rate
 * and the reason a device is missing so it still answers with none. use closes the old device,
 * hands the new one the listener and stored name, and clears the reason. Opening, line control,
 * clearing and writing go through missing, which reports DeviceNotFound and fails.
 */
#include "host/port_switch.h"

#include <cstdint>

#include "sim/virtual_ecu.h"

namespace darvex {

void PortSwitch::use(std::unique_ptr<Port> device, VirtualEcu* ecu) {
    // The old device is closed before the unique_ptr drops it.
    if (device_) device_->close();
    device_ = std::move(device);
    ecu_ = ecu;
    why_.clear();
    if (device_) {
        // The stored name is passed on only when one was set, so the new device keeps its own
        // otherwise.
        device_->setListener(listener_);
        if (!name_.empty()) device_->setDeviceName(name_);
    }
}

void PortSwitch::useNothing(const std::string& device, const std::string& why) {
    use(nullptr);
    // Set after use(nullptr), which clears why_, so both survive for the message.
    name_ = device;
    why_ = why;
}

void PortSwitch::advance(int64_t nowMs) {
    if (ecu_) ecu_->advance(nowMs);
}

void PortSwitch::advanceNs(int64_t nowNs) {
    if (ecu_) ecu_->advanceNs(nowNs);
}

int64_t PortSwitch::nextDueNs() {
    return ecu_ ? ecu_->nextDueNs() : INT64_MAX;
}

// Without a device every operation fails the way a port that is not there fails.
bool PortSwitch::missing() {
    if (device_) return false;
    // With name_ "x.json" and why_ "bad file" the message reads "No device is chosen: x.json (bad
    // file)".
    reportError({PortFailure::Kind::DeviceNotFound,
                 "No device is chosen: " + name_ + (why_.empty() ? "" : " (" + why_ + ")")});
    return true;
}

void PortSwitch::setDeviceName(const std::string& name) {
    name_ = name;
    if (device_) device_->setDeviceName(name);
}

bool PortSwitch::setBaudRate(int baud) {
    // Kept so baudRate reports it with no device; with none, setting succeeds.
    baud_ = baud;
    return !device_ || device_->setBaudRate(baud);
}

bool PortSwitch::open() {
    return !missing() && device_->open();
}

void PortSwitch::close() {
    if (device_) device_->close();
}

bool PortSwitch::setRts(bool on) {
    return !missing() && device_->setRts(on);
}
bool PortSwitch::setDtr(bool on) {
    return !missing() && device_->setDtr(on);
}
bool PortSwitch::setBreak(bool on) {
    return !missing() && device_->setBreak(on);
}
bool PortSwitch::clearInput() {
    return !missing() && device_->clearInput();
}
bool PortSwitch::clearOutput() {
    return !missing() && device_->clearOutput();
}
bool PortSwitch::writeByte(uint8_t byte) {
    return !missing() && device_->writeByte(byte);
}
Bytes PortSwitch::readAll() {
    // Without a device, reading returns no bytes instead of reporting an error.
    return device_ ? device_->readAll() : Bytes{};
}

}  // namespace darvex
