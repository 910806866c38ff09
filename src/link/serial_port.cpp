#include "link/serial_port.h"

#include "link/low_latency.h"
#include "link/port_list.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <cerrno>

namespace darvex {

namespace {

using Kind = PortFailure::Kind;

const char* const kLostAdvice =
    " The port was closed: check the adapter and its cable, then open the port again.";

}  // namespace

SerialPort::SerialPort() : port_(std::make_unique<QSerialPort>()) {
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
        if (listener_) listener_->portReadyRead();
    });
    QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(),
                     [this](QSerialPort::SerialPortError e) { onQtError(static_cast<int>(e)); });
}

SerialPort::~SerialPort() {
    muted_ = true;
    if (port_->isOpen()) port_->close();
}

bool SerialPort::isOpen() const {
    return port_->isOpen();
}

void SerialPort::setDeviceName(const std::string& name) {
    name_ = name;
}

std::string SerialPort::deviceName() const {
    return name_;
}

int SerialPort::baudRate() const {
    return baud_;
}

bool SerialPort::setBaudRate(int baud) {
    if (baud <= 0) {
        fail({Kind::Unsupported,
              describe("Cannot set the rate of", std::to_string(baud) + " bit/s is not a rate")});
        return false;
    }
    if (isOpen() && !run("Cannot set the rate of", [&] { return port_->setBaudRate(baud); }))
        return false;
    baud_ = baud;
    return true;
}

bool SerialPort::open() {
    if (isOpen()) return true;
    if (name_.empty()) {
        fail({Kind::DeviceNotFound,
              "No serial port is chosen: choose the adapter's port and open it again."});
        return false;
    }
#ifdef _WIN32
    port_->setPortName(QString::fromStdString(Win32DeviceName(name_)));
#else
    port_->setPortName(QString::fromStdString(name_));
#endif
    port_->setBaudRate(baud_);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!run("Cannot open", [&] { return port_->open(QIODevice::ReadWrite); })) return false;

    // The system raises DTR and RTS on open; the line starts with both released. A device
    // without modem lines (a pseudo-terminal) has nothing to release, so failures are muted.
    muted_ = true;
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    muted_ = false;

    if (listener_) listener_->portAfterOpen();
    return true;
}

void SerialPort::close() {
    if (!isOpen()) return;
    if (listener_) listener_->portBeforeClose();
    // The listener may have closed the port itself.
    if (isOpen()) closeQuietly();
}

bool SerialPort::setLowLatency(bool on) {
#if defined(__linux__)
    const int fd = int(port_->handle());
#else
    const int fd = -1;  // the flag is the Linux tty's
#endif
    if (fd < 0 || !isOpen() || (on && !IsFtdiTty(name_))) return false;
    if (on) {
        if (lowLatencySet_) return true;
        bool before = false;
        if (!SetTtyLowLatency(fd, true, &before)) return false;
        lowLatencySet_ = true;
        lowLatencyBefore_ = before;
        return true;
    }
    if (!lowLatencySet_) return false;
    lowLatencySet_ = false;
    return SetTtyLowLatency(fd, lowLatencyBefore_);
}

void SerialPort::closeQuietly() {
    if (lowLatencySet_) setLowLatency(false);
    muted_ = true;
    port_->close();
    muted_ = false;
}

bool SerialPort::setRts(bool on) {
    return requireOpen("Cannot set RTS on") &&
           run(
               "Cannot set RTS on", [&] { return port_->setRequestToSend(on); }, true);
}

bool SerialPort::setDtr(bool on) {
    return requireOpen("Cannot set DTR on") &&
           run(
               "Cannot set DTR on", [&] { return port_->setDataTerminalReady(on); }, true);
}

bool SerialPort::setBreak(bool on) {
    return requireOpen("Cannot set the break on") &&
           run("Cannot set the break on", [&] { return port_->setBreakEnabled(on); });
}

bool SerialPort::clearInput() {
    return requireOpen("Cannot purge the input of") &&
           run("Cannot purge the input of", [&] { return port_->clear(QSerialPort::Input); });
}

bool SerialPort::clearOutput() {
    return requireOpen("Cannot purge the output of") &&
           run("Cannot purge the output of", [&] { return port_->clear(QSerialPort::Output); });
}

bool SerialPort::writeByte(uint8_t byte) {
    // Flushed at once: a one-byte request must not wait for the next pass of the event loop.
    return requireOpen("Cannot write to") && run("Cannot write to", [&] {
               const char c = static_cast<char>(byte);
               return port_->write(&c, 1) == 1 && port_->flush();
           });
}

Bytes SerialPort::readAll() {
    if (!requireOpen("Cannot read from")) return {};
    const QByteArray data = port_->readAll();
    return Bytes(data.begin(), data.end());
}

bool SerialPort::requireOpen(const char* what) {
    if (isOpen()) return true;
    fail({Kind::NotOpen, describe(what, "the port is not open")});
    return false;
}

template <typename Call>
bool SerialPort::run(const char* what, Call call, bool lineMayBeMissing) {
    inOperation_ = true;
    hasPending_ = false;
    port_->clearError();
    errno = 0;  // so that an error without a system call behind it carries none
    const bool ok = call();
    inOperation_ = false;
    if (ok) return true;  // a warning Qt raised on the way (TIOCEXCL refused) is of no use
    if (!hasPending_) pending_ = {Kind::Unknown, "operation failed"};
    pending_.message = describe(what, pending_.message);
    // "Not supported" from the system: the device has no such line, it did not fail.
    pending_.noSuchLine =
        lineMayBeMissing && (pending_.sysErrno == ENOTTY || pending_.sysErrno == EINVAL);
    fail(pending_);
    return false;
}

void SerialPort::onQtError(int code) {
    // Qt raises the error right after the failed system call: errno is still its own.
    const int sysErrno = errno;
    if (code == QSerialPort::NoError || muted_) return;
    const std::string text = port_->errorString().toStdString();
    if (inOperation_) {
        // The operation reports the first error once it returns.
        if (!hasPending_) pending_ = {PortFailure::kindOfQt(code), text, sysErrno};
        hasPending_ = true;
        return;
    }
    // From the event loop: the line failed under us (a read or a queued write). The system's
    // text and errno are no help here: a read that ends because the device vanished leaves a
    // stale errno. A port already closed by an earlier failure (a write that found the device
    // gone) has had its loss told once: what Qt still reports of it is nothing new.
    if (!isOpen()) return;
    fail({PortFailure::kindOfQt(code),
          describe("Lost the connection to", "the device stopped answering")});
}

// Errors after which the handle is of no further use. QSerialPort keeps its read notifier
// armed after a read error on a vanished device and reports it again on every pass of the
// event loop (about 250,000 times a second, one core busy), and keeps retrying a failed write,
// so such a port is closed at once.
void SerialPort::fail(PortFailure failure) {
    if (failure.lineLost() && isOpen()) {
        // Closed before the report: a listener that shows a modal box runs an event loop, and
        // the dead handle must not be polled there.
        close();
        const bool stop = !failure.message.empty() && failure.message.back() == '.';
        failure.message += std::string(stop ? "" : ".") + kLostAdvice;
    }
    reportError(failure);
}

std::string SerialPort::describe(const char* what, const std::string& detail) const {
    return std::string(what) + " port " + name_ + ": " + detail;
}

}  // namespace darvex
