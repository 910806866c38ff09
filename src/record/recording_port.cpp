#include "record/recording_port.h"

#include <QSerialPort>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "files/replacing_file.h"

namespace darvex {

RecordingPort::RecordingPort(Port& inner, NowNs now, NowNs pace)
    : inner_(inner), now_(std::move(now)), pace_(std::move(pace)) {
    if (!pace_) {
        const auto began = std::chrono::steady_clock::now();
        pace_ = [began] {
            return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - began)
                               .count());
        };
    }
    inner_.setListener(this);
}

RecordingPort::~RecordingPort() {
    stop();
    inner_.setListener(nullptr);
}

std::string RecordingPort::UtcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool RecordingPort::start(const std::string& path, UnitFamily unit, const std::string& program,
                          std::string& error) {
    stop();
    rec_ = std::make_unique<Recording>(unit);
    meta_ = {UtcNow(), program};
    path_ = partPath_ = path;
    part_ = 1;
    writeEveryNs_ = kFlushNs;
    identifiedWritten_ = false;
    // Started on an open port: the recording's time counts from here.
    if (inner_.isOpen()) rec_->opened(now_(), inner_.baudRate());
    if (!write(error)) {
        rec_.reset();
        return false;
    }
    return true;
}

std::string RecordingPort::stop() {
    if (!rec_) return "";
    rec_->finish(now_());
    std::string error;
    write(error);
    rec_.reset();
    return error;
}

// The whole text into a new file beside the target, then renamed over it (ReplacingFile): the
// target is always one whole scenario, the old one or the new one.
bool RecordingPort::write(std::string& error) {
    const std::string text = rec_->scenarioText(meta_);
    std::string why;
    if (!ReplacingFile::Replace(partPath_, text, why)) {
        error = "cannot write the recording " + partPath_ + ": " + why;
        return false;
    }
    ++writes_;
    lastWriteNs_ = pace_();
    // A big file is written less often: about a second per megabyte.
    writeEveryNs_ = std::max<int64_t>(kFlushNs, int64_t(text.size()) * 1000);
    return true;
}

// Something was recorded: written when its time has come, or at once when it is the unit's
// identification (a recording that ends soon after it, or whose next write fails, still
// identifies the unit; a session in virtual time may reach it within the first real second).
void RecordingPort::changed() {
    if (rec_->sizeBound() > partLimit_ && rec_->partHasNews()) {
        nextPart();
    } else if (!identifiedWritten_ && !rec_->identifier().empty()) {
        identifiedWritten_ = true;
        writeOrStop();
    } else if (pace_() - lastWriteNs_ >= writeEveryNs_) {
        writeOrStop();
    }
}

// The part as it stands, whole and within the limit (the bound is checked after every event),
// then a new part from this moment in a file of its own.
void RecordingPort::nextPart() {
    std::string error;
    if (write(error)) {
        rec_->startPart();
        partPath_ = PartPath(path_, ++part_);
        meta_.recordedAt = UtcNow();
        if (write(error)) {
            if (onPart_) onPart_(partPath_);
            return;
        }
    }
    stopWith(error);
}

std::string RecordingPort::PartPath(const std::string& path, int part) {
    if (part <= 1) return path;
    const std::filesystem::path p(path);
    std::filesystem::path name = p.stem();
    name += "-" + std::to_string(part);
    name += p.extension();
    return (p.parent_path() / name).string();
}

// A write that fails ends the recording; the file keeps its last whole state.
void RecordingPort::writeOrStop() {
    std::string error;
    if (write(error)) return;
    stopWith(error);
}

void RecordingPort::stopWith(const std::string& error) {
    rec_.reset();
    if (onStopped_)
        onStopped_("the recording stopped: " + error + "; the file keeps what was recorded before");
}

bool RecordingPort::setBaudRate(int baud) {
    const bool ok = inner_.setBaudRate(baud);
    if (ok && rec_ && inner_.isOpen()) {
        rec_->baudChanged(now_(), baud);
        changed();
    }
    return ok;
}

bool RecordingPort::open() {
    return inner_.open();
}

void RecordingPort::close() {
    inner_.close();
}

bool RecordingPort::setBreak(bool on) {
    const bool ok = inner_.setBreak(on);
    if (ok && rec_) {
        rec_->breakChanged(now_(), on);
        changed();
    }
    return ok;
}

bool RecordingPort::clearInput() {
    pull();  // what arrived was received, even if the session throws it away
    rx_.clear();
    return inner_.clearInput();
}

bool RecordingPort::writeByte(uint8_t byte) {
    const bool ok = inner_.writeByte(byte);
    if (ok && rec_) {
        rec_->wrote(now_(), byte);
        changed();
    }
    return ok;
}

Bytes RecordingPort::readAll() {
    pull();
    Bytes out;
    out.swap(rx_);
    return out;
}

void RecordingPort::pull() {
    if (!inner_.isOpen()) return;
    const Bytes got = inner_.readAll();
    if (got.empty()) return;
    rx_.insert(rx_.end(), got.begin(), got.end());
    if (rec_) {
        rec_->received(now_(), got);
        changed();
    }
}

void RecordingPort::portReadyRead() {
    pull();
    if (listener_) listener_->portReadyRead();
}

void RecordingPort::portError(const PortFailure& failure) {
    if (rec_) {
        // A device that vanished, or one that fails to read or write: the adapter is gone.
        rec_->failed(now_(), failure.lineLost());
        // A lost adapter ends the session: kept at once, like the port's closing.
        if (failure.lineLost())
            writeOrStop();
        else
            changed();
    }
    reportError(failure);
}

void RecordingPort::portAfterOpen() {
    rx_.clear();
    if (rec_) {
        rec_->opened(now_(), inner_.baudRate());
        changed();
    }
    if (listener_) listener_->portAfterOpen();
}

void RecordingPort::portBeforeClose() {
    if (listener_) listener_->portBeforeClose();
    rx_.clear();
    if (!rec_) return;
    rec_->closed(now_());
    writeOrStop();  // the port closing is a moment worth keeping: written at once
}

}  // namespace darvex
