// The desktop program's port switch passes everything the session asks of a port on to the
// device behind it, and the virtual ECU's clock too.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "session/fake_port.h"
#include "shell/port_switch.h"
#include "sim/scenario.h"
#include "sim/virtual_ecu.h"

using namespace darvex;

TEST(PortSwitch, PassesOnWhatTheDeviceBehindItKnows) {
    PortSwitch port;
    EXPECT_FALSE(port.isPermissionError(FakePort::kDenied));
    EXPECT_FALSE(port.setLowLatency(true));
    EXPECT_EQ(port.nextDueNs(), INT64_MAX);

    // A refused device gets the advice about access rights.
    port.use(std::make_unique<FakePort>());
    EXPECT_TRUE(port.isPermissionError(FakePort::kDenied));
    EXPECT_FALSE(port.isPermissionError(FakePort::kDenied + 1));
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
