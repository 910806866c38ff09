#pragma once
// The wrapper operations over the FTDI library, each under the name it shows in its error
// box. A failed operation shows one box, "<name><text of the status code>", and returns false.

#include <cstdint>
#include <string>

#include "link/ftdi_library.h"

namespace darvex {

class UserMessages;

// Description buffers: a description is read as at most 63 characters and handed to the
// open call as at most 49.
constexpr int kDescriptionRead = 63;
constexpr int kDescriptionOpen = 49;

// " - Invalid handle..." and the rest of the table for codes 1 to 17; empty for any other code.
std::string FtdiStatusText(int code);
// The box text of a failed operation. A code outside the table names itself; the library's
// detail, when there is one, follows on a line of its own, and a refused access says what to do.
std::string FtdiErrorMessage(const std::string& operation, const FtStatus& status,
                             const std::string& language);

class FtdiWrapper {
public:
    FtdiWrapper(FtdiLibrary& library, UserMessages& messages, std::string language = "en");

    void setLanguage(const std::string& language) { language_ = language; }

    bool GetFTDeviceCount(int& count);
    // A failure first asks the user to replug the adapter, then shows the operation's box.
    bool GetFTDeviceDescription(int index, std::string& text);
    // Walks the listed devices for one whose description equals `text`, opens it and reads its
    // queue status; `index` tells which device it is.
    bool Open_USB_Device_By_Device_Description(const std::string& text, int& index);
    bool FT_SetLatencyTimer(uint8_t ms);
    bool FT_SetBitMode(uint8_t pins, uint8_t mode);
    bool FT_Close();

    // Set when the device was opened and its queue status read.
    bool opened() const { return opened_; }
    // The serial port the system had made of the device the last open found, before opening
    // it took the device away from the serial driver; empty when there was none.
    const std::string& portBeforeOpen() const { return portBeforeOpen_; }
    FtdiLibrary& library() { return library_; }

private:
    bool report(const char* operation, const FtStatus& status);

    FtdiLibrary& library_;
    UserMessages& messages_;
    std::string language_;
    bool opened_ = false;
    std::string portBeforeOpen_;
};

}  // namespace darvex
