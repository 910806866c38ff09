#include "link/ftdi_system.h"

#ifndef _WIN32
#include "link/ftdi_libftdi.h"
#endif

namespace darvex {

namespace {

// Where no FTDI library is built in, no adapter is ever found: the dialog says "Unavialable"
// and works with any port.
class NoFtdiLibrary : public FtdiLibrary {
public:
    FtStatus listDevices(int& count) override {
        count = 0;
        return FtStatus::Ok();
    }
    FtStatus description(int, std::string& text, int) override {
        text.clear();
        return {ft::kDeviceNotFound, ""};
    }
    FtStatus openByDescription(const std::string&, int& index) override {
        index = -1;
        return {ft::kDeviceNotFound, ""};
    }
    FtStatus queueStatus(uint32_t& bytes) override { return none(bytes = 0); }
    FtStatus setLatencyTimer(uint8_t) override { return none(0); }
    FtStatus setBitMode(uint8_t, uint8_t) override { return none(0); }
    FtStatus close() override { return none(0); }
    bool isOpen() const override { return false; }
    std::string serialPortOf(int) override { return ""; }

private:
    static FtStatus none(uint32_t) { return {ft::kInvalidHandle, ""}; }
};

}  // namespace

std::unique_ptr<FtdiLibrary> SystemFtdiLibrary() {
#ifdef _WIN32
    return std::make_unique<NoFtdiLibrary>();  // the vendor's D2XX library is still to come
#else
    return std::make_unique<LibFtdi>();
#endif
}

}  // namespace darvex
