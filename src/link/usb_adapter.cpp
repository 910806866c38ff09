/*
 * Finds the attached FTDI adapter and prepares it before the serial port opens. aLinkExecute
 * toggles the link: with the port open it only closes it; otherwise DetectAdapterKind lists the
 * devices through ListUsbAdapters and classifies the first description, and for a multiplexer
 * ActivatePin7 drives the CBUS pins through SetAdapterPins before openComPort runs.
 * ListUsbAdapters refills ftdiList_ and adapterPort_, which the dialog reads later. After the pins
 * are written, the FTDI device is closed and waitForSerialPort polls until the system's serial
 * port reappears, recording its possibly new name.
 */
#include "link/usb_adapter.h"

#include "messages/messages.h"
#include "messages/user_messages.h"

namespace darvex {

// ClassifyAdapter returns the first entry whose text occurs anywhere in the description, so a
// description holding two of these substrings gets the earlier entry's kind.
const AdapterDescriptionEntry kAdapterDescriptions[3] = {
    {"K-Line+1G VEX Device", kKLineOnPin7},
    {"K-Line VEX Mux Duplex", kMultiplexer},
    {"K-Line Muxer Device", kMultiplexer},
};

AdapterKind ClassifyAdapter(const std::string& description) {
    // An example: "X K-Line Muxer Device" matches only the third entry and gives kMultiplexer. An
    // empty description matches none, because no entry is empty, and gives kNoKnownAdapter.
    for (const AdapterDescriptionEntry& e : kAdapterDescriptions)
        if (description.find(e.contains) != std::string::npos) return e.kind;
    return kNoKnownAdapter;
}

UsbAdapter::UsbAdapter(FtdiLibrary& library, UserMessages& messages, LinkControls& controls,
                       std::string language)
    : wrapper_(library, messages, language),
      messages_(messages),
      controls_(controls),
      language_(std::move(language)) {}

void UsbAdapter::setLanguage(const std::string& language) {
    language_ = language;
    wrapper_.setLanguage(language);
}

void UsbAdapter::aLinkExecute() {
    // controls_.wait and the dialog let window messages run, so a second press can arrive
    // mid-work. Done resets busy_ on every return path, including the early return after
    // closePort.
    if (busy_) return;
    busy_ = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{busy_};
    if (controls_.portOpen()) {
        controls_.closePort();
        return;
    }
    // Only kMultiplexer touches the pins, but the port dialog opens for all three kinds.
    const AdapterKind kind = DetectAdapterKind();
    if (kind == kNoKnownAdapter)
        controls_.setPin7Text(controls_.transword("Unavialable"));
    else if (kind == kMultiplexer)
        ActivatePin7(kPin7Levels);
    else
        controls_.setPin7Text(controls_.transword("Not needed"));
    controls_.openComPort();
}

AdapterKind UsbAdapter::DetectAdapterKind() {
    std::string first;
    ListUsbAdapters(first);
    adapterDescription_ = first;
    return ClassifyAdapter(first);
}

void UsbAdapter::ListUsbAdapters(std::string& first) {
    // All three results are reset before the library is asked, so a failed count or a count of
    // zero leaves them empty rather than stale.
    first.clear();
    ftdiList_.clear();
    adapterPort_.clear();
    int count = 0;
    if (!wrapper_.GetFTDeviceCount(count) || count == 0) return;
    int firstIndex = -1;
    bool ended = false;  // the list ends at the first empty description
    // The loop stops at the count, at the first empty description, or at 20 entries. A description
    // that cannot be read is skipped without ending the list, so firstIndex may be above 0, and
    // serialPortOf uses that device index.
    for (int i = 0; i < count && !ended && int(ftdiList_.size()) < kMaxAdapterDescriptions; ++i) {
        std::string d;
        if (!wrapper_.GetFTDeviceDescription(i, d)) continue;
        if (d.empty()) {
            ended = true;
            continue;
        }
        if (ftdiList_.empty()) firstIndex = i;
        ftdiList_.push_back(d);
    }
    if (ftdiList_.empty()) return;
    first = ftdiList_.front();
    adapterPort_ = wrapper_.library().serialPortOf(firstIndex);
}

void UsbAdapter::ActivatePin7(uint8_t levels) {
    if (controls_.portOpen()) {
        controls_.closePort();
        controls_.wait(250);
    }
    std::string first;
    ListUsbAdapters(first);
    // The list is read again here, so the pins go to whichever device is first now.
    const int result = SetAdapterPins(first, levels);
    controls_.setPin7Text(controls_.transword(result == 0 ? "Success" : "Failed"));
}

int UsbAdapter::SetAdapterPins(const std::string& description, uint8_t levels) {
    if (description.empty()) return -1;
    FtdiLibrary& library = wrapper_.library();
    int index = -1;
    bool written = false;
    // The latency timer is set first, then the bit mode; a failure stops the chain with written
    // false. kPin7Levels 0x3 gives the byte 0xF3: four outputs, CBUS0 and CBUS1 high.
    if (wrapper_.Open_USB_Device_By_Device_Description(description, index) &&
        wrapper_.FT_SetLatencyTimer(kAdapterLatencyMs))
        written = wrapper_.FT_SetBitMode(kCbusDirections | (levels & 0x0F), kCbusBitBang);
    // A device left open keeps the system's serial driver away from it, and with it the port:
    // whatever failed, an open device is closed.
    if (library.isOpen()) {
        wrapper_.FT_Close();
        const std::string port = wrapper_.portBeforeOpen();
        // The wait runs only with a known index and a port seen before the open; its outcome never
        // changes the return value.
        if (index >= 0 && !port.empty()) waitForSerialPort(index, port);
    }
    return written ? 0 : 1;
}

bool UsbAdapter::waitForSerialPort(int index, const std::string& port) {
    FtdiLibrary& library = wrapper_.library();
    // With 5000 and 100 ms there are up to 51 lookups (at 0, 100, ... 5000 ms) and 50 waits
    // between them.
    for (int waited = 0;; waited += kSerialPortPollMs) {
        const std::string now = library.serialPortOf(index);
        if (!now.empty()) {
            adapterPort_ = now;  // the system may give it another number
            return true;
        }
        if (waited >= kSerialPortReturnMs) break;
        controls_.wait(kSerialPortPollMs);
    }
    messages_.MErr(StringTranslate(language_, msg::Error),
                   Format(StringTranslate(language_, msg::SerialPortNotBack), port));
    return false;
}

}  // namespace darvex
