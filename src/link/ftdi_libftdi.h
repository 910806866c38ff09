#pragma once
// The FTDI library calls on libftdi1 (Linux and other libusb systems).
//
// How libftdi's failures map onto the status codes (docs/usb-adapters.md has the table):
// each call's negative results are sorted by what went wrong, and the library's own error
// text goes along as the detail. Things libftdi does differently from a vendor driver:
// - reading a description opens the device on its own: ftdi_usb_get_strings2 leaves the
//   context's open handle alone (ftdi_usb_get_strings would close it);
// - opening takes the device from the kernel's serial driver (ftdi_sio), and with it
//   /dev/ttyUSB*; the context asks libusb to give it back when the device is closed;
// - there is no receive queue count without reading: the queue status polls the modem
//   status instead, which proves the device answers, and reports no waiting bytes.

#include <memory>

#include "link/ftdi_library.h"

namespace darvex {

class LibFtdi : public FtdiLibrary {
public:
    LibFtdi();
    ~LibFtdi() override;
    LibFtdi(const LibFtdi&) = delete;
    LibFtdi& operator=(const LibFtdi&) = delete;

    FtStatus listDevices(int& count) override;
    FtStatus description(int index, std::string& text, int maxLength) override;
    FtStatus openByDescription(const std::string& text, int& index) override;
    FtStatus queueStatus(uint32_t& bytes) override;
    FtStatus setLatencyTimer(uint8_t ms) override;
    FtStatus setBitMode(uint8_t pins, uint8_t mode) override;
    FtStatus close() override;
    bool isOpen() const override;
    std::string serialPortOf(int index) override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace darvex
