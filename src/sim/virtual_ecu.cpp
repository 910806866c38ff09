#include "sim/virtual_ecu.h"

#include <QSerialPort>
#include <algorithm>

namespace darvex {

namespace {
// Error kinds as the real port reports them under the Qt in use (compared by enumerator, as
// their numbers are Qt's business), with texts as a USB-serial port gives them.
constexpr int kDeviceNotFound = QSerialPort::DeviceNotFoundError;
constexpr int kOpenError = QSerialPort::OpenError;
constexpr int kResourceError = QSerialPort::ResourceError;  // a device that vanished
constexpr int kUnsupported = QSerialPort::UnsupportedOperationError;
constexpr int kNotOpen = QSerialPort::NotOpenError;
}  // namespace

VirtualEcu::VirtualEcu(Scenario scenario)
    : sc_(std::move(scenario)), responder_(sc_), faults_(sc_.faults), faultFired_(faults_.size(), false) {}

void VirtualEcu::injectFault(Fault fault) {
    fault.atMs = everOpened_ ? now_ - originMs_ : 0;
    faults_.push_back(std::move(fault));
    faultFired_.push_back(false);
    fireFaults();
}

bool VirtualEcu::failClosed() {
    if (unplugged_) {
        reportError(kResourceError, "Resource error: the adapter " + device_ + " was removed");
    } else {
        reportError(kNotOpen, "The port " + device_ + " is not open");
    }
    return false;
}

bool VirtualEcu::setBaudRate(int baud) {
    if (baud <= 0) {
        reportError(kUnsupported, "Unsupported baud rate " + std::to_string(baud));
        return false;
    }
    baud_ = baud;
    return true;
}

bool VirtualEcu::open() {
    if (open_) {
        reportError(kOpenError, "The port " + device_ + " is already open");
        return false;
    }
    if (unplugged_) {
        reportError(kDeviceNotFound, "No such device: " + device_);
        return false;
    }
    open_ = true;
    if (!everOpened_) {
        everOpened_ = true;
        originMs_ = now_;
    }
    rts_ = dtr_ = break_ = false;
    decoder_.reset();
    awake_ = false;
    if (isSci()) responder_.wokeUp();  // an SCI unit listens as soon as the line is there
    if (listener_) listener_->portAfterOpen();
    return true;
}

void VirtualEcu::close() {
    if (!open_ || closing_) return;
    closing_ = true;  // the listener may close again from its before-close call
    if (listener_) listener_->portBeforeClose();
    closing_ = false;
    open_ = false;
    rts_ = dtr_ = break_ = false;
    decoder_.reset();
    awake_ = false;
    // What was still on its way is lost with the handle, as on a real port.
    queue_.clear();
    rx_.clear();
    request_.clear();
}

bool VirtualEcu::setRts(bool on) {
    if (!open_) return failClosed();
    rts_ = on;
    return true;
}

bool VirtualEcu::setDtr(bool on) {
    if (!open_) return failClosed();
    dtr_ = on;
    return true;
}

bool VirtualEcu::setBreak(bool on) {
    if (!open_) return failClosed();
    if (on == break_) return true;
    break_ = on;
    decoder_.lineChanged(now_, on);
    // The adapter hears its own break: one zero byte (a framing error) when it ends.
    if (!on && hearsLine(now_)) schedule(now_ + 1, Bytes{0x00});
    return true;
}

bool VirtualEcu::clearInput() {
    if (!open_) return failClosed();
    rx_.clear();
    return true;
}

bool VirtualEcu::clearOutput() {
    if (!open_) return failClosed();
    return true;  // every written byte is already on the line
}

bool VirtualEcu::writeByte(uint8_t byte) {
    if (!open_) return failClosed();
    if (request_.empty()) {
        requestAtMs_ = now_;
        requestBaud_ = baud_;
    }
    request_.push_back(byte);
    if (sc_.echo && hearsLine(now_)) schedule(now_ + 1, Bytes{byte});
    return true;
}

Bytes VirtualEcu::readAll() {
    Bytes out;
    out.swap(rx_);
    return out;
}

void VirtualEcu::schedule(int64_t dueMs, Bytes bytes) {
    // Equal due times keep their order of scheduling: an echo stays ahead of its answer.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), dueMs,
                                     [](int64_t t, const Pending& p) { return t < p.dueMs; });
    queue_.insert(at, Pending{dueMs, std::move(bytes)});
}

void VirtualEcu::scheduleFromUnit(int64_t dueMs, Bytes bytes) {
    if (bytes.empty() || silentAt(dueMs) || !hearsLine(dueMs)) return;
    if (during(Fault::Kind::Wrong, dueMs))
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    if (during(Fault::Kind::Long, dueMs)) bytes.push_back(0x00);
    schedule(dueMs, std::move(bytes));
}

bool VirtualEcu::silentAt(int64_t atMs) const { return during(Fault::Kind::Silence, atMs); }

bool VirtualEcu::during(Fault::Kind kind, int64_t atMs) const {
    if (!everOpened_) return false;
    for (const Fault& f : faults_) {
        const int64_t from = originMs_ + f.atMs;
        if (f.kind == kind && atMs >= from && atMs < from + f.forMs) return true;
    }
    return false;
}

void VirtualEcu::advance(int64_t nowMs) {
    if (nowMs > now_) now_ = nowMs;
    fireFaults();
    if (!open_) return;
    handleRequest();
    readAddressFrames();

    bool delivered = false;
    std::size_t n = 0;
    while (n < queue_.size() && queue_[n].dueMs <= now_) {
        rx_.insert(rx_.end(), queue_[n].bytes.begin(), queue_[n].bytes.end());
        delivered = true;
        ++n;
    }
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(n));
    if (delivered && listener_) listener_->portReadyRead();
}

void VirtualEcu::fireFaults() {
    if (!everOpened_) return;
    for (std::size_t i = 0; i < faults_.size(); ++i) {
        const Fault& f = faults_[i];
        const int64_t from = originMs_ + f.atMs;
        // A noise flood puts its bytes on the line every millisecond while it lasts.
        if (f.kind == Fault::Kind::Noise && f.forMs > 0) {
            if (open_ && now_ >= from && now_ < from + f.forMs && hearsLine(now_)) schedule(now_, f.noise);
            continue;
        }
        if (faultFired_[i] || from > now_) continue;
        faultFired_[i] = true;
        if (f.kind == Fault::Kind::Noise && open_ && hearsLine(from)) schedule(from, f.noise);
        if (f.kind == Fault::Kind::Unplug) unplug();
    }
}

// Like a USB-serial adapter pulled out: one error, then the port is gone for good.
void VirtualEcu::unplug() {
    if (unplugged_) return;
    unplugged_ = true;
    if (!open_) return;
    reportError(kResourceError, "Resource error: the adapter " + device_ +
                                    " was removed or is no longer available");
    close();
}

void VirtualEcu::readAddressFrames() {
    for (const AddressDecoder::Frame& frame : decoder_.poll(now_)) {
        if (!frame.byte) continue;
        heardAddresses_.push_back(*frame.byte);
        if (isSci() || *frame.byte != sc_.address || baud_ != sc_.baud) continue;
        if (silentAt(frame.endMs) || !hearsLine(frame.endMs) || during(Fault::Kind::Rate, frame.endMs)) continue;
        // Awake: a new conversation starts with the wake-up answer.
        const int64_t answerAt = frame.endMs + sc_.wakeupDelayMs;
        awake_ = true;
        awakeFromMs_ = answerAt;
        responder_.wokeUp();
        std::size_t pos = 0;
        int64_t at = answerAt;
        for (int size : sc_.wakeupChunks) {
            if (pos >= sc_.wakeupReply.size()) break;
            const std::size_t end = std::min(sc_.wakeupReply.size(), pos + std::size_t(size));
            scheduleFromUnit(at++, Bytes(sc_.wakeupReply.begin() + std::ptrdiff_t(pos),
                                         sc_.wakeupReply.begin() + std::ptrdiff_t(end)));
            pos = end;
        }
        if (pos < sc_.wakeupReply.size())
            scheduleFromUnit(
                at, Bytes(sc_.wakeupReply.begin() + std::ptrdiff_t(pos), sc_.wakeupReply.end()));
    }
}

void VirtualEcu::handleRequest() {
    if (request_.empty()) return;
    Bytes request;
    request.swap(request_);
    const int64_t at = requestAtMs_;
    requests_.push_back({at, request});
    if (requests_.size() > kRequestLog) requests_.pop_front();

    const bool listening = isSci() ? requestBaud_ == sc_.sciBaud
                                   : (awake_ && at >= awakeFromMs_ && requestBaud_ == sc_.baud);
    if (!listening || silentAt(at) || !hearsLine(at) || during(Fault::Kind::Rate, at)) return;
    const auto answer = responder_.answer(request, at - originMs_);
    // Never ahead of the echo, which comes 1 ms after the request.
    if (answer) scheduleFromUnit(at + std::max<int64_t>(sc_.replyDelayMs, 1), *answer);
}

}  // namespace darvex
