#pragma once
// A port that records what passes through it. It stands between the session and the port the
// session uses (the serial port or the virtual ECU), passes every operation on unchanged, and
// while a recording runs turns what it sees into a scenario file (recording.h).
//
// The file is a valid scenario at every moment: each write replaces it whole through a new
// file beside it (ReplacingFile: never through a link), once a second of real time (less often
// as it grows), once the unit is identified, when the port closes and when the recording stops. A
// write that fails (a full disk) stops the recording: the file keeps its last good state and the
// stopped handler hears why.
//
// Received bytes are taken from the port the moment it reports them and handed to the session
// when it reads, so each reception keeps its own time even while the session pauses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/port.h"
#include "record/recording.h"

namespace darvex {

class RecordingPort : public Port, private PortListener {
public:
    // The session's time in nanoseconds: the virtual ECU's, or a steady clock in real time.
    using NowNs = std::function<int64_t()>;

    // `pace`: the clock the writes are paced by; by default the steady clock, so that a session
    // in virtual time (an hour in seconds) is not rewritten every virtual second.
    RecordingPort(Port& inner, NowNs now, NowNs pace = nullptr);
    ~RecordingPort() override;
    RecordingPort(const RecordingPort&) = delete;
    RecordingPort& operator=(const RecordingPort&) = delete;

    // Starts recording into `path` (written at once, so that a target that cannot be written
    // says so before anything happens). False with `error` when that first write fails.
    bool start(const std::string& path, UnitFamily unit, const std::string& program,
               std::string& error);
    // Ends the recording with a last write; returns what went wrong with it, or nothing.
    std::string stop();
    bool recording() const { return rec_ != nullptr; }
    const std::string& path() const { return path_; }
    // The file being written: `path`, or the part the recording has gone on in.
    const std::string& partPath() const { return partPath_; }
    // A recording that would outgrow what a replay reads (kScenarioMaxBytes) goes on in a new
    // part, a scenario of its own: car.json, car-2.json, car-3.json, ... The handler hears the
    // new part's file. `setPartLimit` is for tests, to see parts without megabytes.
    void setPartHandler(std::function<void(const std::string&)> fn) { onPart_ = std::move(fn); }
    void setPartLimit(std::size_t bytes) { partLimit_ = bytes; }
    static std::string PartPath(const std::string& path, int part);
    // The recording stopped by itself: the message says why and that the file keeps what it had.
    void setStoppedHandler(std::function<void(const std::string&)> fn) {
        onStopped_ = std::move(fn);
    }
    // How many times the file was written, for the tests' and benchmark's figures.
    int writes() const { return writes_; }

    bool isOpen() const override { return inner_.isOpen(); }
    void setDeviceName(const std::string& name) override { inner_.setDeviceName(name); }
    std::string deviceName() const override { return inner_.deviceName(); }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return inner_.baudRate(); }
    bool open() override;
    void close() override;
    bool setRts(bool on) override { return inner_.setRts(on); }
    bool setDtr(bool on) override { return inner_.setDtr(on); }
    bool setBreak(bool on) override;
    bool clearInput() override;
    bool clearOutput() override { return inner_.clearOutput(); }
    bool writeByte(uint8_t byte) override;
    Bytes readAll() override;
    bool setLowLatency(bool on) override { return inner_.setLowLatency(on); }

    static constexpr int64_t kFlushNs = 1000000000;  // a second
    // UTC now, ISO 8601: 2026-12-13T03:41:31Z.
    static std::string UtcNow();

private:
    void portReadyRead() override;
    void portError(const PortFailure& failure) override;
    void portAfterOpen() override;
    void portBeforeClose() override;

    void pull();
    void changed();
    bool write(std::string& error);
    void writeOrStop();
    void stopWith(const std::string& error);
    void nextPart();

    Port& inner_;
    NowNs now_;
    NowNs pace_;
    Bytes rx_;  // received, not yet read by the session

    std::unique_ptr<Recording> rec_;
    RecordingMeta meta_;
    std::string path_;
    std::string partPath_;
    int part_ = 1;
    std::size_t partLimit_ = kScenarioMaxBytes;
    std::function<void(const std::string&)> onPart_;
    int64_t lastWriteNs_ = 0;
    int64_t writeEveryNs_ = kFlushNs;
    int writes_ = 0;
    bool identifiedWritten_ = false;  // the file has held the identifier
    std::function<void(const std::string&)> onStopped_;
};

}  // namespace darvex
