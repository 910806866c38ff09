#pragma once
// The tool bar's connect action and the USB adapter behind it: which FTDI adapter is attached
// and, for the multiplexer adapters, switching the chip's CBUS pins so that the adapter puts
// the K-line on pin 7 of the diagnostic socket. Everything runs on the window's thread before
// the serial port opens; the window provides the few things it needs through LinkControls.

#include <cstdint>
#include <string>
#include <vector>

#include "link/ftdi_wrapper.h"

namespace darvex {

class UserMessages;

// Adapter kinds by the description of the first attached FTDI device.
enum AdapterKind : int { kNoKnownAdapter = -1, kKLineOnPin7 = 2, kMultiplexer = 3 };

// Substring of the description (case-sensitive) and the kind it names, first match wins.
struct AdapterDescriptionEntry {
    const char* contains;
    AdapterKind kind;
};
extern const AdapterDescriptionEntry kAdapterDescriptions[3];
AdapterKind ClassifyAdapter(const std::string& description);

// The pin byte in CBUS bit-bang mode: high nibble the directions (1 = output), low nibble the
// levels. All four pins are outputs.
constexpr uint8_t kCbusDirections = 0xF0;
constexpr uint8_t kCbusBitBang = 0x20;
constexpr uint8_t kPin7Levels = 0x3;  // CBUS0 and CBUS1 high: the K-line on pin 7
constexpr uint8_t kAdapterLatencyMs = 16;
constexpr int kMaxAdapterDescriptions = 20;
// After the pins are switched the system's serial driver takes the device back; its port
// comes back within this time or the user is told.
constexpr int kSerialPortReturnMs = 5000;
constexpr int kSerialPortPollMs = 100;

// What the connect action needs of the window. All calls on the window's thread.
class LinkControls {
public:
    virtual ~LinkControls() = default;
    virtual bool portOpen() = 0;
    virtual void closePort() = 0;  // the engine's command to close the port
    // The adapter dialog and the open (OpenComPort): true when confirmed and opened.
    virtual bool openComPort() = 0;
    virtual void setPin7Text(const std::string& text) = 0;  // lbl_7th
    // A word through the language file (TRANSWORD); the word itself when it has no entry.
    virtual std::string transword(const std::string& word) = 0;
    // Waits this long while pending window messages run.
    virtual void wait(int ms) = 0;
};

class UsbAdapter {
public:
    UsbAdapter(FtdiLibrary& library, UserMessages& messages, LinkControls& controls,
               std::string language = "en");

    void setLanguage(const std::string& language);

    // Connect / disconnect toggle of the tool bar button. A press while one is still at work
    // (the window runs during the waits) is ignored.
    void aLinkExecute();
    AdapterKind DetectAdapterKind();
    // Refills FTDI_list; `first` gets its first description (empty when there is none).
    void ListUsbAdapters(std::string& first);
    // Closes the port if open, switches the pins of the first adapter, shows the outcome.
    void ActivatePin7(uint8_t levels);
    // 0 success, 1 failure, -1 empty description.
    int SetAdapterPins(const std::string& description, uint8_t levels);

    const std::vector<std::string>& FTDI_list() const { return ftdiList_; }
    // The description found by the last discovery; the adapter dialog shows it.
    const std::string& AdapterDescription() const { return adapterDescription_; }
    // The serial port of the first adapter as the last discovery saw it: the dialog lists it
    // first. Empty when unknown.
    const std::string& AdapterPort() const { return adapterPort_; }

private:
    bool waitForSerialPort(int index, const std::string& port);

    FtdiWrapper wrapper_;
    UserMessages& messages_;
    LinkControls& controls_;
    std::string language_;
    std::vector<std::string> ftdiList_;
    std::string adapterDescription_;
    std::string adapterPort_;
    bool busy_ = false;
};

}  // namespace darvex
