#pragma once
// A port that records what the engine does to the line, when it did it, and lets a test put
// bytes on the line or make an operation fail.

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/port.h"

namespace darvex {

class FakePort : public Port {
public:
    enum class Op { Baud, Open, Rts, Dtr, Break, ClearInput, ClearOutput, Write };

    struct Written {
        int64_t atMs;
        uint8_t byte;
    };
    struct Level {
        int64_t atMs;
        bool on;
    };

    // The time each operation is stamped with (usually the session's now()).
    std::function<int64_t()> clock = [] { return int64_t(0); };

    std::vector<Written> writes;
    std::vector<Level> breaks, rts, dtr;
    std::vector<int> bauds;
    int opens = 0, closes = 0, inputPurges = 0, outputPurges = 0;

    // The system refuses the device: opening fails with a permission error.
    bool deniesAccess = false;
    // The device has no RTS or DTR line (a pseudo-terminal): both fail as "not supported".
    bool noControlLines = false;

    // The next operation of this kind reports one error and returns false.
    void failNext(Op op) { failing_.push_back(op); }

    // Bytes arrive: they wait in the port and the listener is told.
    void receive(const Bytes& bytes) {
        rx_.insert(rx_.end(), bytes.begin(), bytes.end());
        if (listener_) listener_->portReadyRead();
    }
    // Bytes wait in the port without the listener being told yet.
    void queue(const Bytes& bytes) { rx_.insert(rx_.end(), bytes.begin(), bytes.end()); }
    std::size_t waiting() const { return rx_.size(); }

    // The adapter is pulled out: like the serial port, the handle is closed first and the
    // loss reported once; every later operation fails.
    void unplug() {
        close();
        unplugged_ = true;
        reportError({PortFailure::Kind::Resource, "Resource error: the adapter was removed"});
    }

    Bytes written() const {
        Bytes out;
        for (const Written& w : writes) out.push_back(w.byte);
        return out;
    }
    std::vector<int64_t> writeTimes(uint8_t byte) const {
        std::vector<int64_t> out;
        for (const Written& w : writes)
            if (w.byte == byte) out.push_back(w.atMs);
        return out;
    }
    void forget() {
        writes.clear();
        breaks.clear();
        rts.clear();
        dtr.clear();
        bauds.clear();
    }
    bool breakOn() const { return !breaks.empty() && breaks.back().on; }
    bool rtsOn() const { return !rts.empty() && rts.back().on; }
    PortListener* listener() const { return listener_; }

    // Port
    bool isOpen() const override { return open_; }
    void setDeviceName(const std::string& name) override { name_ = name; }
    std::string deviceName() const override { return name_; }
    bool setBaudRate(int baud) override {
        if (fails(Op::Baud)) return false;
        baud_ = baud;
        bauds.push_back(baud);
        return true;
    }
    int baudRate() const override { return baud_; }
    bool open() override {
        if (fails(Op::Open)) return false;
        if (unplugged_) return error("No such device");
        if (deniesAccess) {
            reportError({PortFailure::Kind::Permission,
                         "Cannot open port " + name_ + ": Permission denied", EACCES});
            return false;
        }
        open_ = true;
        ++opens;
        if (listener_) listener_->portAfterOpen();
        return true;
    }
    void close() override {
        if (!open_) return;
        if (listener_) listener_->portBeforeClose();
        open_ = false;
        ++closes;
        rx_.clear();
    }
    bool setRts(bool on) override {
        return noControlLines && open_ ? noSuchLine("RTS") : level(Op::Rts, rts, on);
    }
    bool setDtr(bool on) override {
        return noControlLines && open_ ? noSuchLine("DTR") : level(Op::Dtr, dtr, on);
    }
    bool setBreak(bool on) override { return level(Op::Break, breaks, on); }
    bool clearInput() override {
        if (!usable(Op::ClearInput)) return false;
        ++inputPurges;
        rx_.clear();
        return true;
    }
    bool clearOutput() override {
        if (!usable(Op::ClearOutput)) return false;
        ++outputPurges;
        return true;
    }
    bool writeByte(uint8_t byte) override {
        if (!usable(Op::Write)) return false;
        writes.push_back({clock(), byte});
        return true;
    }
    bool setLowLatency(bool) override { return false; }
    Bytes readAll() override {
        Bytes out;
        out.swap(rx_);
        return out;
    }

private:
    bool error(const std::string& text) {
        reportError({PortFailure::Kind::NotOpen, text});
        return false;
    }
    bool fails(Op op) {
        for (auto it = failing_.begin(); it != failing_.end(); ++it) {
            if (*it == op) {
                failing_.erase(it);
                error("injected failure");
                return true;
            }
        }
        return false;
    }
    bool usable(Op op) {
        if (fails(op)) return false;
        return open_ || error("The port is not open");
    }
    bool noSuchLine(const std::string& line) {
        PortFailure f{
            PortFailure::Kind::Unsupported,
            "Cannot set " + line + " on port " + name_ + ": Inappropriate ioctl for device",
            ENOTTY};
        f.noSuchLine = true;
        reportError(f);
        return false;
    }
    bool level(Op op, std::vector<Level>& history, bool on) {
        if (!usable(op)) return false;
        history.push_back({clock(), on});
        return true;
    }

    std::string name_ = "/dev/ttyFAKE";
    int baud_ = 9600;
    bool open_ = false;
    bool unplugged_ = false;
    Bytes rx_;
    std::vector<Op> failing_;
};

}  // namespace darvex
