// The desktop program's port switch passes everything the session asks of a port on to the
// device behind it, and the virtual ECU's clock too.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "session/fake_port.h"
#include "host/engine_wiring.h"
#include "host/port_switch.h"
#include "sim/scenario.h"
#include "sim/virtual_ecu.h"

using namespace darvex;

namespace {
struct Failures : PortListener {
    std::vector<PortFailure> seen;
    void portReadyRead() override {}
    void portError(const PortFailure& failure) override { seen.push_back(failure); }
    void portAfterOpen() override {}
    void portBeforeClose() override {}
};
}  // namespace

TEST(PortSwitch, PassesOnWhatTheDeviceBehindItKnows) {
    PortSwitch port;
    Failures failures;
    port.setListener(&failures);
    EXPECT_FALSE(port.setLowLatency(true));
    EXPECT_EQ(port.nextDueNs(), INT64_MAX);
    // Without a device the port is not there: not found, not refused.
    port.setDeviceName("/dev/ttyUSB0");
    EXPECT_FALSE(port.open());
    ASSERT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(failures.seen[0].kind, PortFailure::Kind::DeviceNotFound);
    EXPECT_EQ(failures.seen[0].message, "No device is chosen: /dev/ttyUSB0");

    // A refused device's failure reaches the listener as it was, kind and errno included.
    auto fake = std::make_unique<FakePort>();
    fake->deniesAccess = true;
    port.use(std::move(fake));
    EXPECT_FALSE(port.open());
    ASSERT_EQ(failures.seen.size(), 2u);
    EXPECT_EQ(failures.seen[1].kind, PortFailure::Kind::Permission);
    EXPECT_EQ(failures.seen[1].sysErrno, EACCES);
    EXPECT_EQ(port.nextDueNs(), INT64_MAX);  // a real port's bytes wake the session themselves

    // A virtual ECU is clocked through the switch: the echo of a written byte is due when the
    // byte has been sent, 0.64 ms at 15625 bit/s.
    auto ecu = std::make_unique<VirtualEcu>(ParseScenario(R"({"id": ["E4", "3A"]})", "t.json"));
    VirtualEcu* raw = ecu.get();
    port.use(std::move(ecu), raw);
    ASSERT_TRUE(port.setBaudRate(15625));
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.writeByte(0x21));
    EXPECT_EQ(port.nextDueNs(), 640000);
    port.advanceNs(640000);
    EXPECT_EQ(port.readAll(), Bytes{0x21});
    EXPECT_EQ(port.nextDueNs(), INT64_MAX);
}

// The device the adapter dialog hands back, as the engine puts it behind the port: "sim:" and a
// path, or a typed path ending in .json, is a scenario with the checks of darvex-cli's --sim
// (each refusal its error, nothing behind the port); any other text is a serial device.
TEST(EngineWiring, ADeviceNameOpensAScenarioOrASerialDevice) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString() + "/";
    const std::string scenario = R"({"id": ["E4", "3A"]})";
    for (const char* name : {"car.json", "CAR.JSON", "notes.txt", "big.json"})
        std::ofstream(d + name) << scenario;
    std::ofstream(d + "broken.json") << "{\"id\": [";
    QDir().mkpath(QString::fromStdString(d + "folder.json"));
    ASSERT_EQ(mkfifo((d + "pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(truncate((d + "big.json").c_str(), 64LL * 1024 * 1024 + 1), 0);

    const struct {
        std::string device;
        bool virtualEcu;
        const char* error;  // "" when accepted
    } cases[] = {
        {"sim:" + d + "car.json", true, ""},
        {d + "car.json", true, ""},
        {d + "CAR.JSON", true, ""},
        {"sim:" + d + "notes.txt", true, ""},  // the prefix says scenario whatever the name
        {d + "broken.json", false, "broken.json"},
        {d + "folder.json", false, "a folder, not a scenario file"},
        {d + "pipe.json", false, "not a file (a device or a pipe?)"},
        {d + "big.json", false, "larger than 64 MB"},
        {d + "missing.json", false, "cannot read the file"},
        {d + "notes.txt", false, ""},  // a serial device, as typed
        {"/dev/ttyUSB0", false, ""},
        {".json", false, ""},
    };
    EngineWiring wiring([](const Event&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        std::string error;
        EXPECT_EQ(wiring.useDevice(c.device, error), std::string(c.error).empty());
        EXPECT_EQ(wiring.virtualEcu() != nullptr, c.virtualEcu);
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
