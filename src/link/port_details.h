#pragma once
// What the system knows of a serial port: which chip and driver are behind it, its USB
// identity, its stable name, whether the user may open it and, for FTDI, the latency timer.
// `ports` of darvex-cli and the adapter dialog show it; a chip known not to draw the serial
// break of the 5 bit/s wake-up is named before it is used (docs/usb-adapters.md).
//
// On Linux it is read from sysfs and /dev/serial/by-id, whose roots a test can move into a
// folder of its own; elsewhere it is what QSerialPortInfo gives. Nothing missing or unreadable
// is an error: the field stays unknown and the entry says which file could not be read.

#include <functional>
#include <string>
#include <vector>

namespace darvex {

enum class ChipKind {
    Ftdi,
    Ch34x,
    Pl2303,
    Cp210x,
    OtherUsb,        // a USB serial device of another driver (cdc_acm, ...)
    Motherboard,     // a UART of the computer itself (8250, PNP, platform)
    PseudoTerminal,  // /dev/pts/N: another program on the other side
    Bluetooth,       // an RFCOMM link
    Unknown,
};

// A file of the system that should have told something and could not be read.
struct UnreadEntry {
    std::string path;
    int error = 0;  // errno
};

struct PortDetails {
    std::string name;     // as listed or typed
    bool present = true;  // false: no such device (unplugged since it was listed)
    ChipKind chip = ChipKind::Unknown;
    std::string driver;    // the kernel driver: "ftdi_sio", "ch341-uart", ...; empty: unknown
    std::string vendorId;  // USB, four hex digits; empty when not a USB device
    std::string productId;
    std::string serialNumber;  // empty: the chip has none
    std::string product;       // the USB product text ("FT232R USB UART")
    int usbInterface = -1;     // the interface of a chip with several ports; -1: unknown
    std::string byId;          // /dev/serial/by-id/... naming the same device; empty: none
    bool mayOpen = true;       // the user may read and write the device
    int accessError = 0;       // errno of the refused access check
    int latencyMs = -1;        // FTDI latency timer; -1: unknown or not FTDI
    std::vector<UnreadEntry> unread;
};

// Where the facts come from. The defaults are the system's own.
struct PortSystem {
    std::string sys = "/sys";
    std::string dev = "/dev";
    // 0 when the user may read and write `path`, otherwise the errno (access(2) by default).
    std::function<int(const std::string& path)> access;
};

PortDetails DetailsOfPort(const std::string& device, const PortSystem& system = {});
// ListSerialPorts() with each port's details.
std::vector<PortDetails> ListPortDetails();

// "FTDI", "CH340/CH341", ... in `language` (the two kinds without a maker's name are texts).
std::string ChipName(ChipKind chip, const std::string& language);
// A stable key for the JSON output: "ftdi", "ch34x", "pl2303", "cp210x", "usb", "motherboard",
// "pty", "bluetooth", "unknown".
const char* ChipKey(ChipKind chip);

// What to do when the system refuses the user the port: the same advice as the port's error
// box. Empty when it is allowed or refused for another reason (the reason is the system's).
std::string AccessFix(const PortDetails& d, const std::string& language);
// Why the file named could not be read: "cannot read PATH: reason".
std::string UnreadText(const UnreadEntry& e, const std::string& language);

// The details as "label: value" items in `language`, joined by `separator` (a line break for
// the adapter dialog, "; " for one line of darvex-cli).
std::string FormatPortDetails(const PortDetails& d, const std::string& language,
                              const std::string& separator);

// The warning for an adapter known not to draw the serial break of the 5 bit/s wake-up, in
// `language`; empty for every other port (also where it is not known).
std::string BreakWarning(const PortDetails& d, const std::string& language);

}  // namespace darvex
