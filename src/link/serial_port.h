#pragma once
// The real serial line on QSerialPort. It lives in the thread that creates it; every listener
// call comes on that thread, from inside an operation or from that thread's event loop.
//
// Each failure reaches the listener exactly once and the operation returns false. QSerialPort
// may raise several errors for one call (DTR on a pseudo-terminal reads the modem lines first),
// so errors raised inside an operation are gathered and reported once when it ends.

#include <memory>
#include <string>

#include "link/port.h"

class QSerialPort;

namespace darvex {

class SerialPort : public Port {
public:
    SerialPort();
    // Closes an open port without calling the listener: it may already be gone.
    ~SerialPort() override;

    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool isOpen() const override;
    void setDeviceName(const std::string& name) override;
    std::string deviceName() const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override;

    // Opening an open port succeeds and changes nothing.
    bool open() override;
    void close() override;

    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    bool clearInput() override;
    bool clearOutput() override;
    bool writeByte(uint8_t byte) override;
    Bytes readAll() override;
    // FTDI adapters only; the setting found at the first call is given back with false and
    // when the port closes.
    bool setLowLatency(bool on) override;

private:
    void onQtError(int code);
    // Runs one Qt call with error gathering; reports one failure when it fails.
    // `lineMayBeMissing`: a control line some devices lack (noSuchLine).
    template <typename Call>
    bool run(const char* what, Call call, bool lineMayBeMissing = false);
    bool requireOpen(const char* what);
    void fail(PortFailure failure);
    void closeQuietly();
    std::string describe(const char* what, const std::string& detail) const;

    std::unique_ptr<QSerialPort> port_;
    std::string name_;
    int baud_ = 15625;
    // Set while an operation runs: Qt errors are gathered into pending_ instead of reported.
    bool inOperation_ = false;
    bool hasPending_ = false;
    PortFailure pending_;
    // Set while closing or releasing the lines at open: those errors are of no use to anyone.
    bool muted_ = false;
    bool lowLatencySet_ = false;
    bool lowLatencyBefore_ = false;
};

}  // namespace darvex
