// The real port against a pseudo-terminal pair: the test holds the master side, the port
// opens the slave path as a user would type it.

#include "link/serial_port.h"

#include <asm/termbits.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QThread>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/wait_for.h"

namespace darvex {
namespace {

struct Recorder : PortListener {
    // "open", "close", "read" and "error" in the order they came.
    std::vector<std::string> events;
    std::vector<int> codes;
    std::vector<int> errnos;
    std::vector<std::string> messages;
    void portReadyRead() override { events.push_back("read"); }
    void portError(const PortFailure& failure) override {
        events.push_back("error");
        codes.push_back(failure.code());
        errnos.push_back(failure.sysErrno);
        messages.push_back(failure.message);
    }
    void portAfterOpen() override { events.push_back("open"); }
    void portBeforeClose() override { events.push_back("close"); }
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
};

class SerialPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "link_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ptsname(master_);
        port_.setListener(&rec_);
        port_.setDeviceName(slave_);
    }

    void TearDown() override {
        port_.close();
        if (master_ >= 0) ::close(master_);
    }

    void openPort() {
        ASSERT_TRUE(port_.open());
        ASSERT_TRUE(port_.isOpen());
        rec_.events.clear();
    }

    Bytes readMaster(size_t n) {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            uint8_t buf[64];
            const ssize_t r = ::read(master_, buf, sizeof buf);
            if (r > 0) got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    void writeMaster(const Bytes& b) {
        ASSERT_EQ(::write(master_, b.data(), b.size()), ssize_t(b.size()));
    }

    // Reads what the port has until n bytes arrived.
    Bytes collect(size_t n) {
        Bytes got;
        waitFor([&] {
            const Bytes b = port_.readAll();
            got.insert(got.end(), b.begin(), b.end());
            return got.size() >= n;
        });
        return got;
    }

    // The slave's line speed as the kernel holds it (the master reports its slave's termios).
    unsigned lineSpeed() {
        termios2 t{};
        if (::ioctl(master_, TCGETS2, &t) != 0) return 0;
        return t.c_ospeed;
    }

    int master_ = -1;
    std::string slave_;
    Recorder rec_;
    SerialPort port_;
};

TEST_F(SerialPortTest, OpensAtTheKLineRateAndCarriesBytesBothWays) {
    port_.setBaudRate(15625);
    ASSERT_TRUE(port_.open());
    EXPECT_EQ(rec_.events, std::vector<std::string>{"open"});
    EXPECT_EQ(lineSpeed(), 15625u);
    EXPECT_TRUE(port_.open()) << "opening an open port changes nothing";
    EXPECT_EQ(rec_.count("open"), 1);

    const Bytes request = {0x00, 0x17, 0xFE, 0xFF, 0x41, 0x0D, 0x0A, 0x11, 0x13};
    for (uint8_t b : request) ASSERT_TRUE(port_.writeByte(b));
    EXPECT_EQ(readMaster(request.size()), request);

    const Bytes reply = {0x55, 0x00, 0xAA, 0x03};
    writeMaster(reply);
    EXPECT_EQ(collect(reply.size()), reply);
    EXPECT_GE(rec_.count("read"), 1);

    // A purge drops bytes that already sit in the port's buffer.
    writeMaster({1, 2, 3});
    ASSERT_TRUE(waitFor([&] { return rec_.count("read") >= 2; }));
    EXPECT_TRUE(port_.clearInput());
    EXPECT_TRUE(port_.clearOutput());
    EXPECT_TRUE(port_.readAll().empty());
    EXPECT_EQ(rec_.count("error"), 0) << rec_.messages.front();

    port_.close();
    EXPECT_FALSE(port_.isOpen());
    EXPECT_EQ(rec_.events.back(), "close");
    port_.close();
    EXPECT_EQ(rec_.count("close"), 1) << "closing a closed port does nothing";
}

TEST_F(SerialPortTest, RateChangesApplyAtOnceWhileOpen) {
    openPort();
    for (int rate : {1953, 488, 250, 244, 2400, 15625}) {
        EXPECT_TRUE(port_.setBaudRate(rate));
        EXPECT_EQ(port_.baudRate(), rate);
        EXPECT_EQ(lineSpeed(), unsigned(rate)) << rate;
    }
    EXPECT_FALSE(port_.setBaudRate(0));
    EXPECT_EQ(port_.baudRate(), 15625);
    EXPECT_EQ(rec_.count("error"), 1);
    EXPECT_TRUE(port_.isOpen());
}

TEST_F(SerialPortTest, FailedOpenReportsOnceAndStaysClosed) {
    for (const std::string name : {"/dev/darvex-no-such-port", ""}) {
        SCOPED_TRACE(name);
        rec_.events.clear();
        port_.setDeviceName(name);
        EXPECT_FALSE(port_.open());
        EXPECT_FALSE(port_.isOpen());
        EXPECT_EQ(rec_.events, std::vector<std::string>{"error"});
    }
    EXPECT_NE(rec_.messages.front().find("/dev/darvex-no-such-port"), std::string::npos);
}

TEST_F(SerialPortTest, AMissingDeviceIsNotFoundWithTheSystemsReason) {
    // A name of its own: Qt locks the device's name, and a test running beside this one that
    // holds the same lock would make the open fail as refused.
    port_.setDeviceName("/dev/darvex-missing-" +
                        std::to_string(QCoreApplication::applicationPid()));
    EXPECT_FALSE(port_.open());
    EXPECT_EQ(rec_.codes, std::vector<int>{QSerialPort::DeviceNotFoundError});
    EXPECT_EQ(rec_.errnos, std::vector<int>{ENOENT});
    // A failure found without asking the system carries no errno.
    EXPECT_FALSE(port_.setRts(true));
    EXPECT_EQ(rec_.errnos.back(), 0);
}

TEST_F(SerialPortTest, EveryOperationOnAClosedPortFailsWithOneError) {
    const std::vector<std::pair<const char*, std::function<bool()>>> ops = {
        {"rts", [&] { return port_.setRts(true); }},
        {"dtr", [&] { return port_.setDtr(true); }},
        {"break", [&] { return port_.setBreak(true); }},
        {"purge input", [&] { return port_.clearInput(); }},
        {"purge output", [&] { return port_.clearOutput(); }},
        {"write", [&] { return port_.writeByte(0x00); }},
        {"read", [&] { return !port_.readAll().empty(); }},
    };
    // Never opened, and opened then closed.
    for (bool wasOpen : {false, true}) {
        if (wasOpen) {
            ASSERT_TRUE(port_.open());
            port_.close();
        }
        for (const auto& [name, op] : ops) {
            SCOPED_TRACE(name);
            rec_.codes.clear();
            EXPECT_FALSE(op());
            EXPECT_EQ(rec_.codes, std::vector<int>{QSerialPort::NotOpenError});
        }
    }
    EXPECT_NE(rec_.messages.back().find(slave_), std::string::npos);
}

TEST_F(SerialPortTest, LineControlOnAPseudoTerminalFailsCleanlyAndThePortStaysUsable) {
    openPort();
    const std::vector<std::pair<const char*, std::function<bool(bool)>>> ops = {
        {"break", [&](bool on) { return port_.setBreak(on); }},
        {"dtr", [&](bool on) { return port_.setDtr(on); }},
        {"rts", [&](bool on) { return port_.setRts(on); }},
    };
    for (const auto& [name, op] : ops) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(name) + (on ? " on" : " off"));
            const int before = rec_.count("error");
            const bool ok = op(on);
            EXPECT_EQ(rec_.count("error") - before, ok ? 0 : 1);
            EXPECT_TRUE(port_.isOpen());
        }
    }
    ASSERT_TRUE(port_.writeByte(0x5A));
    EXPECT_EQ(readMaster(1), Bytes{0x5A});
}

// A pseudo-terminal has no modem lines: RTS and DTR answer "not supported", which the session
// takes as a port without that line. RTS on a closed port is a failure like any other.
TEST_F(SerialPortTest, ControlLinesNotSupportedAreToldApartFromOtherFailures) {
    struct Flags : Recorder {
        std::vector<bool> noSuchLine;
        void portError(const PortFailure& f) override {
            Recorder::portError(f);
            noSuchLine.push_back(f.noSuchLine);
        }
    } flags;
    port_.setListener(&flags);
    openPort();
    ASSERT_FALSE(port_.setRts(true));
    ASSERT_EQ(flags.noSuchLine.size(), 1u);
    EXPECT_TRUE(flags.errnos[0] == ENOTTY || flags.errnos[0] == EINVAL) << flags.errnos[0];
    EXPECT_TRUE(flags.noSuchLine[0]);
    if (!port_.setDtr(true)) {
        EXPECT_TRUE(flags.noSuchLine.back());
    }
    port_.close();
    EXPECT_FALSE(port_.setRts(true));
    EXPECT_FALSE(flags.noSuchLine.back());
    port_.setListener(&rec_);
}

TEST_F(SerialPortTest, LosingTheLineClosesThePortAndReportsOnce) {
    openPort();
    ::close(master_);  // the adapter is unplugged
    master_ = -1;
    ASSERT_TRUE(waitFor([&] { return rec_.count("error") > 0; }));
    EXPECT_FALSE(port_.isOpen());
    // A spinning notifier would report again on every pass of the event loop.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"close", "error"}));
    EXPECT_NE(rec_.messages.front().find(slave_), std::string::npos);

    EXPECT_FALSE(port_.writeByte(0));
    EXPECT_EQ(rec_.count("error"), 2);
}

// The loss found by a write (the server of a pseudo-terminal killed mid-log) is told once: what
// Qt reports of the closed port afterwards is nothing new.
TEST_F(SerialPortTest, ALossFoundByAWriteIsToldOnce) {
    openPort();
    ::close(master_);
    master_ = -1;
    for (int i = 0; i < 20 && port_.isOpen(); ++i) port_.writeByte(0x21);
    EXPECT_FALSE(port_.isOpen());
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(rec_.count("error"), 1) << ::testing::PrintToString(rec_.messages);
}

}  // namespace
}  // namespace darvex
