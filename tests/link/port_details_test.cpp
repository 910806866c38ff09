// What the system tells of each kind of serial port, read from a small sysfs and /dev tree laid
// out as the kernel lays them out, in a folder of the test's own.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "link/port_details.h"
#include "messages/messages.h"

namespace darvex {
namespace {

namespace fs = std::filesystem;

class PortDetailsTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        system_.sys = root_ + "/sys";
        system_.dev = root_ + "/dev";
        fs::create_directories(system_.sys + "/class/tty");
        fs::create_directories(system_.dev + "/serial/by-id");
        fs::create_directories(system_.dev + "/pts");
    }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }

    std::string node(const std::string& path) {
        write(system_.dev + "/" + path, "");
        return system_.dev + "/" + path;
    }

    // A tty whose device lies at `portDir` (below sys/devices) bound to `driver`, as the class
    // entry, its device link and the driver link give it.
    fs::path tty(const std::string& name, const std::string& portDir, const std::string& driver) {
        const fs::path port = system_.sys + "/devices/" + portDir;
        fs::create_directories(port / "tty" / name);
        fs::create_symlink(fs::relative(port, port / "tty" / name), port / "tty" / name / "device");
        fs::create_symlink(port / "tty" / name, system_.sys + "/class/tty/" + name);
        if (!driver.empty()) {
            const fs::path drv = system_.sys + "/bus/drivers/" + driver;
            fs::create_directories(drv);
            fs::create_symlink(drv, port / "driver");
        }
        node(name);
        return port;
    }

    // A USB serial chip: the USB device with its numbers, its interface, the port below it.
    fs::path usb(const std::string& name, const std::string& device, const std::string& driver,
                 const std::string& vendor, const std::string& product, const std::string& serial,
                 int interface = 0) {
        const std::string usbDir = "pci0000:00/0000:00:14.0/usb1/" + device;
        const std::string iface = usbDir + "/" + device + ":1." + std::to_string(interface);
        const fs::path port = tty(name, iface + "/" + name, driver);
        write(system_.sys + "/devices/" + usbDir + "/idVendor", vendor);
        write(system_.sys + "/devices/" + usbDir + "/idProduct", product);
        if (!serial.empty()) write(system_.sys + "/devices/" + usbDir + "/serial", serial);
        write(system_.sys + "/devices/" + iface + "/bInterfaceNumber",
              "0" + std::to_string(interface));
        return port;
    }

    QTemporaryDir dir_;
    std::string root_;
    PortSystem system_;
};

TEST_F(PortDetailsTree, EachKindOfPort) {
    const fs::path ftdi = usb("ttyUSB0", "1-1", "ftdi_sio", "0403", "6001", "A50285BI");
    write(ftdi / "latency_timer", "16");
    fs::create_symlink("../../ttyUSB0",
                       system_.dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    usb("ttyUSB1", "1-2", "ch341-uart", "1a86", "7523", "");
    usb("ttyUSB2", "1-3", "pl2303", "067b", "2303", "");
    usb("ttyUSB3", "1-4", "cp210x", "10c4", "ea70", "0092D1E7", 0);
    usb("ttyUSB4", "1-4", "cp210x", "10c4", "ea70", "0092D1E7", 1);
    usb("ttyACM0", "1-5", "cdc_acm", "2341", "0043", "");
    tty("ttyS0", "pnp0/00:04", "serial");
    // The layout since Linux 6.5: the serial core's port and controller between the tty and
    // the UART.
    for (const char* base : {"pnp0/00:05/00:05:0", "pnp0/00:05/00:05:0/00:05:0.0"}) {
        fs::create_directories(system_.sys + "/devices/" + base);
        fs::create_directories(system_.sys + "/bus/serial-base");
        fs::create_symlink(system_.sys + "/bus/serial-base",
                           system_.sys + "/devices/" + base + "/subsystem");
    }
    fs::create_symlink(system_.sys + "/bus/drivers/serial",
                       system_.sys + "/devices/pnp0/00:05/driver");
    tty("ttyS1", "pnp0/00:05/00:05:0/00:05:0.0", "port");
    fs::create_directories(system_.sys + "/class/tty/rfcomm0");  // no device behind it
    node("rfcomm0");
    const std::string pty = node("pts/3");

    const struct {
        std::string device;
        ChipKind chip;
        std::string driver, vendor, product, serial;
        int latency;
        bool breakWarning;
    } cases[] = {
        {system_.dev + "/ttyUSB0", ChipKind::Ftdi, "ftdi_sio", "0403", "6001", "A50285BI", 16,
         false},
        {system_.dev + "/ttyUSB1", ChipKind::Ch34x, "ch341-uart", "1a86", "7523", "", -1, false},
        {system_.dev + "/ttyUSB2", ChipKind::Pl2303, "pl2303", "067b", "2303", "", -1, false},
        // A CP2105 has the break on its first port only.
        {system_.dev + "/ttyUSB3", ChipKind::Cp210x, "cp210x", "10c4", "ea70", "0092D1E7", -1,
         false},
        {system_.dev + "/ttyUSB4", ChipKind::Cp210x, "cp210x", "10c4", "ea70", "0092D1E7", -1,
         true},
        {system_.dev + "/ttyACM0", ChipKind::OtherUsb, "cdc_acm", "2341", "0043", "", -1, false},
        {system_.dev + "/ttyS0", ChipKind::Motherboard, "serial", "", "", "", -1, false},
        {system_.dev + "/ttyS1", ChipKind::Motherboard, "serial", "", "", "", -1, false},
        {system_.dev + "/rfcomm0", ChipKind::Bluetooth, "", "", "", "", -1, false},
        {pty, ChipKind::PseudoTerminal, "", "", "", "", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const PortDetails d = DetailsOfPort(c.device, system_);
        EXPECT_TRUE(d.present);
        EXPECT_EQ(d.chip, c.chip);
        EXPECT_EQ(d.driver, c.driver);
        EXPECT_EQ(d.vendorId, c.vendor);
        EXPECT_EQ(d.productId, c.product);
        EXPECT_EQ(d.serialNumber, c.serial);
        EXPECT_EQ(d.latencyMs, c.latency);
        EXPECT_TRUE(d.mayOpen);
        EXPECT_TRUE(d.unread.empty());
        EXPECT_EQ(BreakWarning(d, "en").empty(), !c.breakWarning) << BreakWarning(d, "en");
    }

    // The stable name is found by the device it points to, also when the port is given by it.
    const std::string byId =
        system_.dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    EXPECT_EQ(DetailsOfPort(system_.dev + "/ttyUSB0", system_).byId, byId);
    EXPECT_EQ(DetailsOfPort(byId, system_).chip, ChipKind::Ftdi);
    EXPECT_EQ(DetailsOfPort(system_.dev + "/ttyUSB1", system_).byId, "");

    const std::string shown = FormatPortDetails(DetailsOfPort(byId, system_), "en", "\n");
    EXPECT_EQ(
        shown,
        "Chip: FTDI (driver ftdi_sio)\nUSB: 0403:6001, serial number A50285BI\nStable name: " +
            byId + "\nLatency timer: 16 ms\nAccess: allowed");
}

// What cannot be read or opened is said in the details, never left out silently: a port gone
// since it was listed, a sysfs entry missing or unreadable, a device the user may not open.
TEST_F(PortDetailsTree, WhatCannotBeReadIsNamed) {
    const PortDetails gone = DetailsOfPort(system_.dev + "/ttyUSB7", system_);
    EXPECT_FALSE(gone.present);
    EXPECT_NE(FormatPortDetails(gone, "en", "\n").find("not there any more"), std::string::npos);
    EXPECT_NE(FormatPortDetails(gone, "ru", "\n").find("Порта больше нет"), std::string::npos);

    // An FTDI port without its latency timer file, and one whose file cannot be read.
    usb("ttyUSB0", "1-1", "ftdi_sio", "0403", "6001", "A1");
    const fs::path unreadable = usb("ttyUSB1", "1-2", "ftdi_sio", "0403", "6001", "A2");
    fs::create_directories(unreadable / "latency_timer");
    const struct {
        std::string device;
        int error;
    } cases[] = {{system_.dev + "/ttyUSB0", ENOENT}, {system_.dev + "/ttyUSB1", EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const PortDetails d = DetailsOfPort(c.device, system_);
        EXPECT_EQ(d.chip, ChipKind::Ftdi);
        EXPECT_EQ(d.latencyMs, -1);
        ASSERT_EQ(d.unread.size(), 1u);
        EXPECT_EQ(d.unread[0].error, c.error);
        const std::string text = FormatPortDetails(d, "en", "\n");
        EXPECT_NE(text.find("Latency timer: unknown"), std::string::npos) << text;
        EXPECT_NE(text.find("cannot read " + d.unread[0].path + ": " + std::strerror(c.error)),
                  std::string::npos)
            << text;
    }

    // A driver link that is not there: the chip still follows the USB vendor.
    const fs::path unbound = usb("ttyUSB2", "1-3", "", "1a86", "7523", "");
    const PortDetails noDriver = DetailsOfPort(system_.dev + "/ttyUSB2", system_);
    EXPECT_EQ(noDriver.chip, ChipKind::Ch34x);
    ASSERT_EQ(noDriver.unread.size(), 1u);
    EXPECT_EQ(noDriver.unread[0].path, (unbound / "driver").string());

    // Refused: the advice of the port's error box, in each language; another refusal gives
    // the system's reason alone.
    system_.access = [](const std::string&) { return EACCES; };
    for (const char* lang : {"en", "ru"}) {
        const PortDetails d = DetailsOfPort(system_.dev + "/ttyUSB0", system_);
        EXPECT_FALSE(d.mayOpen);
        EXPECT_EQ(AccessFix(d, lang), StringTranslate(lang, msg::PortPermission));
        EXPECT_NE(FormatPortDetails(d, lang, "; ").find(AccessFix(d, lang)), std::string::npos);
    }
    system_.access = [](const std::string&) { return EROFS; };
    const PortDetails readOnly = DetailsOfPort(system_.dev + "/ttyUSB0", system_);
    EXPECT_FALSE(readOnly.mayOpen);
    EXPECT_EQ(AccessFix(readOnly, "en"), "");
    EXPECT_NE(FormatPortDetails(readOnly, "en", "; ").find(std::strerror(EROFS)),
              std::string::npos);
}

}  // namespace
}  // namespace darvex
