/*
 * Turns FtdiLibrary statuses into error boxes and runs the steps of an adapter open. kStatusTexts
 * holds the texts for codes 1 to 17, FtdiErrorMessage joins operation, text, library detail and
 * permission advice, and report shows the result through UserMessages.
 * Open_USB_Device_By_Device_Description lists the devices, matches descriptions, notes the serial
 * port, opens by a shortened description and then polls the queue status. opened_ and
 * portBeforeOpen_ record the outcome of the open.
 */
#include "link/ftdi_wrapper.h"

#include "messages/messages.h"
#include "messages/user_messages.h"

namespace darvex {

namespace {

// Position i holds the text for code i+1, so the order must follow the ft codes: index 0 is
// kInvalidHandle (1), index 15 is kInvalidArgs (16).
const char* const kStatusTexts[] = {
    " - Invalid handle...",
    " - Device not found...",
    " - Device not opened...",
    " - General IO error...",
    " - Insufficient resources...",
    " - Invalid parameter...",
    " - Invalid baud rate...",
    " Device not opened for erase...",
    " Device not opened for write...",
    " - Failed to write...",
    " - EEPROM read failed...",
    " - EEPROM write failed...",
    " - EEPROM erase failed...",
    " - EEPROM not present...",
    " - EEPROM not programmed...",
    " - Invalid arguments...",
    " - Other error ...",
};
constexpr int kStatusCount = int(sizeof kStatusTexts / sizeof kStatusTexts[0]);

const char* const kReplugAdvice =
    "Close the program. Unplug an adapter from USB-port. Plug it again. Start program and try "
    "again";

}  // namespace

std::string FtdiStatusText(int code) {
    // Code 0, negative codes and codes above 17 give "".
    return code >= 1 && code <= kStatusCount ? kStatusTexts[code - 1] : "";
}

std::string FtdiErrorMessage(const std::string& operation, const FtStatus& status,
                             const std::string& language) {
    std::string text = FtdiStatusText(status.code);
    // A code outside the table names itself: 42 gives " - Error 42".
    if (text.empty()) text = " - Error " + std::to_string(status.code);
    std::string out = operation + text;
    if (!status.detail.empty()) out += "\n" + status.detail;
    if (status.denied) out += "\n" + StringTranslate(language, msg::UsbPermission);
    return out;
}

FtdiWrapper::FtdiWrapper(FtdiLibrary& library, UserMessages& messages, std::string language)
    : library_(library), messages_(messages), language_(std::move(language)) {}

// Shows one box, titled with the translated error caption, and returns false on failure; success
// shows nothing.
bool FtdiWrapper::report(const char* operation, const FtStatus& status) {
    if (status.ok()) return true;
    messages_.MErr(StringTranslate(language_, msg::Error),
                   FtdiErrorMessage(operation, status, language_));
    return false;
}

bool FtdiWrapper::GetFTDeviceCount(int& count) {
    count = 0;
    const FtStatus st = library_.listDevices(count);
    // A failed listing or a negative count leaves count at 0, so callers' loops run no times.
    if (!st.ok() || count < 0) count = 0;
    return report("GetFTDeviceCount", st);
}

bool FtdiWrapper::GetFTDeviceDescription(int index, std::string& text) {
    text.clear();
    const FtStatus st = library_.description(index, text, kDescriptionRead);
    if (st.ok()) {
        // The text ends at its first zero byte, as in a C buffer, and never runs past it.
        text = text.substr(0, text.find('\0'));
        if (text.size() > std::size_t(kDescriptionRead)) text.resize(kDescriptionRead);
        return true;
    }
    text.clear();
    // The replug advice is shown as it stands, in English, before the operation's own box, so a
    // failure shows two boxes.
    messages_.MErr(StringTranslate(language_, msg::Error), kReplugAdvice);
    return report("GetFTDeviceDescription", st);
}

bool FtdiWrapper::Open_USB_Device_By_Device_Description(const std::string& text, int& index) {
    index = -1;
    // Cleared first, so an open that fails before the lookup leaves it empty.
    portBeforeOpen_.clear();
    int count = 0;
    // Lists the devices afresh, so the indexes below refer to this listing.
    if (!GetFTDeviceCount(count)) return false;
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        std::string d;
        // A device whose description cannot be read is passed over.
        if (GetFTDeviceDescription(i, d) && d == text) found = i;
    }
    if (found < 0)
        return report("Open_USB_Device_By_Device_Description", {ft::kDeviceNotFound, ""});
    // Read before opening, since opening detaches the kernel driver and its ttyUSB node goes with
    // it.
    portBeforeOpen_ = library_.serialPortOf(found);
    // At most the first 49 characters are passed to the open call.
    const std::string passed = text.substr(0, kDescriptionOpen);
    if (!report("Open_USB_Device_By_Device_Description", library_.openByDescription(passed, index)))
        return false;
    uint32_t waiting = 0;
    // If the queue status fails, the device stays open in the library while opened_ stays false.
    if (!report("FT_GetQueueStatus", library_.queueStatus(waiting))) return false;
    opened_ = true;
    return true;
}

bool FtdiWrapper::FT_SetLatencyTimer(uint8_t ms) {
    // The operation name keeps its trailing space, as the box shows it.
    return report("FT_SetLatencyTimer ", library_.setLatencyTimer(ms));
}

bool FtdiWrapper::FT_SetBitMode(uint8_t pins, uint8_t mode) {
    return report("FT_SetBitMode ", library_.setBitMode(pins, mode));
}

bool FtdiWrapper::FT_Close() {
    // Cleared first, so opened_ is false even when the close fails.
    opened_ = false;
    return report("FT_Close", library_.close());
}

}  // namespace darvex
