#include "sim/virtual_ecu.h"

#include <algorithm>

namespace darvex {

namespace {
// Failures as the real port reports them, with texts as a USB-serial port gives them; there
// is no system call behind them, so no errno.
using Kind = PortFailure::Kind;
}  // namespace

VirtualEcu::VirtualEcu(Scenario scenario)
    : sc_(std::move(scenario)), responder_(sc_), faults_(std::move(sc_.faults)) {}

void VirtualEcu::injectFault(Fault fault) {
    fault.atMs = everOpened_ ? (nowNs_ - originNs_) / kNsPerMs : 0;
    faults_.add(std::move(fault));
    fireFaults();
}

bool VirtualEcu::failClosed() {
    if (unplugged_) {
        reportError({Kind::Resource, "Resource error: the adapter " + device_ + " was removed"});
    } else {
        reportError({Kind::NotOpen, "The port " + device_ + " is not open"});
    }
    return false;
}

bool VirtualEcu::setBaudRate(int baud) {
    if (baud <= 0) {
        reportError({Kind::Unsupported, "Unsupported baud rate " + std::to_string(baud)});
        return false;
    }
    baud_ = baud;
    return true;
}

bool VirtualEcu::open() {
    if (open_) {
        reportError({Kind::Open, "The port " + device_ + " is already open"});
        return false;
    }
    if (unplugged_) {
        reportError({Kind::DeviceNotFound, "No such device: " + device_});
        return false;
    }
    open_ = true;
    if (!everOpened_) {
        everOpened_ = true;
        originNs_ = nowNs_;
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
    echo_.clear();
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
    decoder_.lineChanged(nowNs_ / kNsPerMs, on);
    // The adapter hears its own break: one zero byte (a framing error) when it ends.
    if (!on && hearsLine(nowNs_)) schedule(nowNs_ + byteNs(baud_), Bytes{0x00});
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
        requestAtNs_ = nowNs_;
        requestBaud_ = baud_;
    }
    request_.push_back(byte);
    // Bytes written together leave back to back, each when the one before it has gone.
    requestEndNs_ = std::max(nowNs_, txFreeNs_) + byteNs(baud_);
    txFreeNs_ = requestEndNs_;
    // A noise flood holds the line: the tester's byte collides with it and is not heard back.
    if (sc_.echo && hearsLine(nowNs_) && !during(Fault::Kind::Noise, nowNs_) &&
        !during(Fault::Kind::EchoOff, nowNs_))
        echo_.push_back(byte);
    return true;
}

Bytes VirtualEcu::readAll() {
    Bytes out;
    out.swap(rx_);
    return out;
}

void VirtualEcu::schedule(int64_t dueNs, Bytes bytes) {
    // Equal due times keep their order of scheduling: an echo stays ahead of its answer.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), dueNs,
                                     [](int64_t t, const Pending& p) { return t < p.dueNs; });
    queue_.insert(at, Pending{dueNs, std::move(bytes)});
}

void VirtualEcu::scheduleFromUnit(int64_t startNs, Bytes bytes) {
    if (bytes.empty()) return;
    const bool longer = during(Fault::Kind::Long, startNs);
    const int64_t dueNs = startNs + byteNs(unitBaud()) * int64_t(bytes.size() + (longer ? 1 : 0));
    if (silentAt(dueNs) || !hearsLine(dueNs)) return;
    if (during(Fault::Kind::Wrong, dueNs))
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    if (longer) bytes.push_back(0x00);
    schedule(dueNs, std::move(bytes));
}

bool VirtualEcu::silentAt(int64_t atNs) const {
    return during(Fault::Kind::Silence, atNs);
}

bool VirtualEcu::during(Fault::Kind kind, int64_t atNs) const {
    return everOpened_ && faults_.during(kind, atNs - originNs_);
}

void VirtualEcu::settle() {
    fireFaults();
    if (!open_) return;
    handleRequest();
    readAddressFrames();
}

int64_t VirtualEcu::nextDueNs() {
    settle();
    return queue_.empty() ? INT64_MAX : queue_.front().dueNs;
}

void VirtualEcu::advanceNs(int64_t nowNs) {
    for (;;) {
        settle();
        if (!open_ || queue_.empty() || queue_.front().dueNs > nowNs) break;
        // The next delivery, at its own moment: the tester's answer to it is timed from there.
        const int64_t due = queue_.front().dueNs;
        if (due > nowNs_) nowNs_ = due;
        std::size_t n = 0;
        while (n < queue_.size() && queue_[n].dueNs <= nowNs_) {
            rx_.insert(rx_.end(), queue_[n].bytes.begin(), queue_[n].bytes.end());
            ++n;
        }
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(n));
        if (listener_) listener_->portReadyRead();
    }
    if (nowNs > nowNs_) nowNs_ = nowNs;
    settle();
}

void VirtualEcu::fireFaults() {
    if (!everOpened_) return;
    // A noise flood puts its bytes on the line every millisecond while it lasts.
    const int64_t ms = nowNs_ / kNsPerMs;
    if (floodMs_ != ms && open_ && hearsLine(nowNs_)) {
        if (const Fault* flood = faults_.floodAt(nowNs_ - originNs_)) {
            floodMs_ = ms;
            schedule(nowNs_, flood->noise);
        }
    }
    while (const Fault* due = faults_.takeDue(nowNs_ - originNs_)) {
        const Fault f = *due;  // an unplug reports, and whoever hears it may add a fault
        const int64_t from = originNs_ + f.atMs * kNsPerMs;
        if (f.kind == Fault::Kind::Noise && open_ && hearsLine(from)) schedule(from, f.noise);
        if (f.kind == Fault::Kind::Unplug) unplug();
    }
}

// Like a USB-serial adapter pulled out: the port is gone for good. As the serial port does,
// the dead handle is closed first and the loss reported once after it.
void VirtualEcu::unplug() {
    if (unplugged_) return;
    unplugged_ = true;
    if (!open_) return;
    close();
    reportError({Kind::Resource, "Resource error: the adapter " + device_ +
                                     " was removed or is no longer available"});
}

void VirtualEcu::readAddressFrames() {
    for (const AddressDecoder::Frame& frame : decoder_.poll(nowNs_ / kNsPerMs)) {
        if (!frame.byte) continue;
        heardAddresses_.push_back(*frame.byte);
        const int64_t endNs = frame.endMs * kNsPerMs;
        if (isSci() || *frame.byte != sc_.address || baud_ != sc_.baud) continue;
        if (silentAt(endNs) || !hearsLine(endNs) || during(Fault::Kind::Rate, endNs)) continue;
        // Awake: a new conversation starts with the wake-up answer.
        const int64_t answerAt = endNs + sc_.wakeupDelayMs * kNsPerMs;
        awake_ = true;
        awakeFromNs_ = answerAt;
        responder_.wokeUp();
        std::size_t pos = 0;
        int64_t at = answerAt;
        for (int size : sc_.wakeupChunks) {
            if (pos >= sc_.wakeupReply.size()) break;
            const std::size_t end = std::min(sc_.wakeupReply.size(), pos + std::size_t(size));
            scheduleFromUnit(at, Bytes(sc_.wakeupReply.begin() + std::ptrdiff_t(pos),
                                       sc_.wakeupReply.begin() + std::ptrdiff_t(end)));
            at += byteNs(sc_.baud) * int64_t(end - pos);
            pos = end;
        }
        if (pos < sc_.wakeupReply.size())
            scheduleFromUnit(
                at, Bytes(sc_.wakeupReply.begin() + std::ptrdiff_t(pos), sc_.wakeupReply.end()));
    }
}

void VirtualEcu::handleRequest() {
    if (!echo_.empty()) {
        Bytes echo;
        echo.swap(echo_);
        schedule(requestEndNs_, std::move(echo));
    }
    if (request_.empty()) return;
    Bytes request;
    request.swap(request_);
    const int64_t at = requestAtNs_;
    requests_.push_back({at / kNsPerMs, request});
    if (requests_.size() > kRequestLog) requests_.pop_front();

    const bool listening = isSci() ? requestBaud_ == sc_.sciBaud
                                   : (awake_ && at >= awakeFromNs_ && requestBaud_ == sc_.baud);
    // Under a noise flood the unit cannot read the request either.
    if (!listening || silentAt(at) || !hearsLine(at) || during(Fault::Kind::Rate, at) ||
        during(Fault::Kind::Noise, at))
        return;
    const auto answer = responder_.answer(request, (at - originNs_) / kNsPerMs, at - originNs_);
    // The turnaround counts from the end of the request's last byte.
    const int64_t turnaround = int64_t(sc_.replyDelayMs * double(kNsPerMs) + 0.5);
    if (answer) scheduleFromUnit(requestEndNs_ + turnaround, *answer);
}

}  // namespace darvex
