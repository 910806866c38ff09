// The desktop program's port switch passes everything the session asks of a port on to the
// device behind it, and the virtual ECU's clock too.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "session/fake_port.h"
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
