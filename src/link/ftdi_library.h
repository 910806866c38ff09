#pragma once
// The few calls of an FTDI USB library that adapter discovery and pin switching need, behind
// an interface of ours: the real one is on libftdi1 (ftdi_libftdi.h), the tests use a fake.
//
// Every call returns a status. Its code is 0 for success and otherwise one of the codes 1 to
// 17 of the error table (FtdiStatusText), onto which each library maps its own failures; the
// detail carries the library's own text when it has one.

#include <cstdint>
#include <string>

namespace darvex {

struct FtStatus {
    int code = 0;
    std::string detail;   // the library's text, English; may be empty
    bool denied = false;  // the system refused access to the USB device (permissions)

    bool ok() const { return code == 0; }
    static FtStatus Ok() { return {}; }
};

// Status codes the library maps its failures onto.
namespace ft {
constexpr int kInvalidHandle = 1;
constexpr int kDeviceNotFound = 2;
constexpr int kDeviceNotOpened = 3;
constexpr int kIoError = 4;
constexpr int kInsufficientResources = 5;
constexpr int kInvalidParameter = 6;
constexpr int kInvalidBaudRate = 7;
constexpr int kInvalidArgs = 16;
constexpr int kOtherError = 17;
}  // namespace ft

class FtdiLibrary {
public:
    virtual ~FtdiLibrary() = default;

    // Lists the attached FTDI devices afresh; the indexes below refer to this list.
    virtual FtStatus listDevices(int& count) = 0;
    // The USB product description of a listed device, as 8-bit text, at most `maxLength` bytes.
    virtual FtStatus description(int index, std::string& text, int maxLength) = 0;
    // Opens the first listed device whose description equals `text`; `index` tells which.
    // One device is open at a time.
    virtual FtStatus openByDescription(const std::string& text, int& index) = 0;
    // Bytes waiting in the open device's receive queue; success proves the device answers.
    virtual FtStatus queueStatus(uint32_t& bytes) = 0;
    virtual FtStatus setLatencyTimer(uint8_t ms) = 0;
    virtual FtStatus setBitMode(uint8_t pins, uint8_t mode) = 0;
    // Closes the open device and hands it back to the system's serial driver.
    virtual FtStatus close() = 0;
    // Whether a device is open (a failed step after the open still leaves it open).
    virtual bool isOpen() const = 0;
    // The serial port the system made of a listed device ("/dev/ttyUSB0"), or empty while no
    // serial driver holds it (it is open here, or the system has no driver for it).
    virtual std::string serialPortOf(int index) = 0;
};

}  // namespace darvex
