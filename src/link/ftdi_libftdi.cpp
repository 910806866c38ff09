/*
 * Implements FtdiLibrary on libftdi1 and libusb. One ftdi context, made in the constructor, serves
 * the open device. State keeps referenced libusb devices from the last listDevices, so the indexes
 * stay valid until the next listing or destruction. description reads strings through a throwaway
 * context, and openByDescription uses it to find the index before opening on the main context. The
 * open flag gates the calls that need an open device, and serialPortOf looks in sysfs for the
 * ttyUSB node the kernel driver made.
 */
#include "link/ftdi_libftdi.h"

#include <dirent.h>
#include <ftdi.h>
#include <libusb.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace darvex {

namespace {

// The bus number and device address are padded to three digits: bus 1, address 5 gives
// "/dev/bus/usb/001/005".
std::string usbNode(libusb_device* dev) {
    char path[64];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", unsigned(libusb_get_bus_number(dev)),
                  unsigned(libusb_get_device_address(dev)));
    return path;
}

// libusb's open failed: when the system refuses us the device node, say so.
FtStatus openFailure(libusb_device* dev, const std::string& libraryText) {
    // When the node cannot be read and written, the status's denied flag is set, so
    // FtdiErrorMessage appends the permission advice.
    const std::string node = usbNode(dev);
    if (access(node.c_str(), R_OK | W_OK) != 0)
        return {ft::kDeviceNotOpened, libraryText + " (no access to " + node + ")", true};
    return {ft::kDeviceNotOpened, libraryText};
}

// The sysfs folder of the device's first interface, "/sys/bus/usb/devices/1-2.3:1.0".
std::string interfaceFolder(libusb_device* dev) {
    uint8_t ports[8];
    // Fills at most eight hub port numbers; n is the count, or a negative libusb error when the
    // chain is deeper or cannot be read.
    const int n = libusb_get_port_numbers(dev, ports, sizeof ports);
    if (n <= 0) return "";
    std::string path = "/sys/bus/usb/devices/" + std::to_string(libusb_get_bus_number(dev)) + "-";
    // Ports are joined with dots after the bus, so bus 1 with ports 2 then 3 gives "1-2.3"; ":1.0"
    // names configuration 1, interface 0.
    for (int i = 0; i < n; ++i) path += (i ? "." : "") + std::to_string(ports[i]);
    return path + ":1.0";
}

}  // namespace

struct LibFtdi::State {
    ftdi_context* ctx = nullptr;          // the open device's context
    // Indexes passed to description, openByDescription and serialPortOf refer to positions in this
    // vector.
    std::vector<libusb_device*> devices;  // the last listing, each with a reference of ours
    bool open = false;

    void forget() {
        // Releases the references taken in listDevices; this runs before each new listing and in
        // the destructor.
        for (libusb_device* d : devices) libusb_unref_device(d);
        devices.clear();
    }
    std::string error() const { return ctx ? ftdi_get_error_string(ctx) : ""; }
    // Returns nullptr for any out-of-range index, including negative ones, so callers report
    // kDeviceNotFound or return "".
    libusb_device* at(int index) const {
        return index >= 0 && index < int(devices.size()) ? devices[index] : nullptr;
    }
};

LibFtdi::LibFtdi() : s_(std::make_unique<State>()) {
    s_->ctx = ftdi_new();
    // Has libftdi detach the kernel serial driver on open and reattach it on close. If ftdi_new
    // fails, listDevices and openByDescription report kInsufficientResources.
    if (s_->ctx) s_->ctx->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
}

LibFtdi::~LibFtdi() {
    // Closes an open device before releasing the device references and the context, so the serial
    // driver gets the device back.
    if (s_->open) close();
    s_->forget();
    if (s_->ctx) ftdi_free(s_->ctx);
}

FtStatus LibFtdi::listDevices(int& count) {
    count = 0;
    if (!s_->ctx) return {ft::kInsufficientResources, "ftdi_new() failed"};
    s_->forget();
    ftdi_device_list* list = nullptr;
    // Vendor and product 0 make libftdi search its default FTDI ids; n is the count of devices
    // found or a negative error.
    const int n = ftdi_usb_find_all(s_->ctx, &list, 0, 0);
    if (n < 0) {
        // -3: out of memory; -4 to -6: libusb could not list or describe the devices.
        return {n == -3 ? ft::kInsufficientResources : ft::kIoError, s_->error()};
    }
    for (ftdi_device_list* p = list; p; p = p->next)
        s_->devices.push_back(libusb_ref_device(p->dev));
    ftdi_list_free(&list);
    count = int(s_->devices.size());
    return FtStatus::Ok();
}

FtStatus LibFtdi::description(int index, std::string& text, int maxLength) {
    text.clear();
    libusb_device* dev = s_->at(index);
    if (!dev) return {ft::kDeviceNotFound, "no device at index " + std::to_string(index)};
    // The buffer has one byte more than maxLength and is zero-filled, so the text read always ends
    // in a zero byte.
    std::vector<char> buffer(std::size_t(maxLength) + 1, '\0');
    // A second context: reading the strings opens the device on its own.
    ftdi_context* reader = ftdi_new();
    if (!reader) return {ft::kInsufficientResources, "ftdi_new() failed"};
    const int r =
        ftdi_usb_get_strings2(reader, dev, nullptr, 0, buffer.data(), maxLength + 1, nullptr, 0);
    // The error text is copied before the reader context is freed.
    const std::string error = ftdi_get_error_string(reader);
    ftdi_free(reader);
    // -4 means the device could not be opened, so the node's access is checked to explain why.
    if (r == -4) return openFailure(dev, error);
    if (r == -1) return {ft::kInvalidArgs, error};
    if (r < 0) return {ft::kIoError, error};
    // assign stops at the first zero byte.
    text.assign(buffer.data());
    return FtStatus::Ok();
}

FtStatus LibFtdi::openByDescription(const std::string& text, int& index) {
    index = -1;
    if (!s_->ctx) return {ft::kInsufficientResources, "ftdi_new() failed"};
    if (s_->open) return {ft::kInvalidHandle, "a device is already open"};
    // Stops at the first device whose description matches; a device whose description cannot be
    // read is skipped.
    for (int i = 0; i < int(s_->devices.size()) && index < 0; ++i) {
        std::string d;
        if (description(i, d, 255).ok() && d == text) index = i;
    }
    // The status carries no detail text, so the box shows only the status text.
    if (index < 0) return {ft::kDeviceNotFound, ""};
    libusb_device* dev = s_->devices[index];
    const int r = ftdi_usb_open_dev(s_->ctx, dev);
    if (r < 0) {
        const std::string error = s_->error();
        // Any code not listed here is reported as kIoError.
        switch (r) {
            case -4:
                return openFailure(dev, error);
            case -5:
                return {ft::kDeviceNotOpened, error};  // claimed by another program
            case -7:
                return {ft::kInvalidBaudRate, error};
            case -8:
                return {ft::kInvalidHandle, error};
            case -11:
                return {ft::kOtherError, error};  // the kernel driver would not let go
            default:
                return {ft::kIoError, error};
        }
    }
    // The flag is set only after a successful open, so the calls that need an open device refuse
    // to run before it.
    s_->open = true;
    return FtStatus::Ok();
}

FtStatus LibFtdi::queueStatus(uint32_t& bytes) {
    bytes = 0;
    if (!s_->open) return {ft::kInvalidHandle, ""};
    unsigned short status = 0;
    // The modem status poll stands in for a queue count, so `bytes` stays 0 on success.
    const int r = ftdi_poll_modem_status(s_->ctx, &status);
    if (r == -2) return {ft::kDeviceNotOpened, s_->error()};
    if (r < 0) return {ft::kIoError, s_->error()};
    return FtStatus::Ok();
}

FtStatus LibFtdi::setLatencyTimer(uint8_t ms) {
    if (!s_->open) return {ft::kInvalidHandle, ""};
    const int r = ftdi_set_latency_timer(s_->ctx, ms);
    // libftdi returns -1 for a latency value out of range.
    if (r == -1) return {ft::kInvalidParameter, s_->error()};
    if (r == -3) return {ft::kDeviceNotOpened, s_->error()};
    if (r < 0) return {ft::kIoError, s_->error()};
    return FtStatus::Ok();
}

FtStatus LibFtdi::setBitMode(uint8_t pins, uint8_t mode) {
    if (!s_->open) return {ft::kInvalidHandle, ""};
    const int r = ftdi_set_bitmode(s_->ctx, pins, mode);
    if (r == -2) return {ft::kDeviceNotOpened, s_->error()};
    if (r < 0) return {ft::kIoError, s_->error()};
    return FtStatus::Ok();
}

FtStatus LibFtdi::close() {
    if (!s_->open) return {ft::kInvalidHandle, ""};
    // The flag is cleared before the library call, so even a failed close leaves isOpen false, and
    // a second close returns kInvalidHandle.
    s_->open = false;
    // Releasing the interface gives the device back to the kernel's serial driver.
    const int r = ftdi_usb_close(s_->ctx);
    if (r == -3) return {ft::kInvalidHandle, s_->error()};
    if (r < 0) return {ft::kIoError, s_->error()};
    return FtStatus::Ok();
}

bool LibFtdi::isOpen() const {
    return s_->open;
}

std::string LibFtdi::serialPortOf(int index) {
    libusb_device* dev = s_->at(index);
    if (!dev) return "";
    const std::string folder = interfaceFolder(dev);
    DIR* d = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!d) return "";
    std::string port;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // rfind with position 0 is a prefix test; the first matching entry in readdir's order is
        // taken.
        if (name.rfind("ttyUSB", 0) == 0) {
            port = "/dev/" + name;
            break;
        }
    }
    closedir(d);
    // The driver holds the device before udev has made the node: not there yet.
    if (!port.empty() && access(port.c_str(), F_OK) != 0) return "";
    return port;
}

}  // namespace darvex
