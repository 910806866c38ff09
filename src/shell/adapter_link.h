#pragma once
// The main window's side of the tool bar's connect button: the USB adapter's discovery and pin
// switching (UsbAdapter) run on the window's thread and reach the window through this.

#include <memory>
#include <string>

#include "link/usb_adapter.h"

namespace darvex {

class TFormDarvex;
class TfSerial;

class AdapterLink : public LinkControls {
public:
    AdapterLink(TFormDarvex& window, TfSerial& dialog, UserMessages& boxes,
                std::unique_ptr<FtdiLibrary> library);

    // aLinkExecute in the window's current language.
    void aLinkExecute(const std::string& language);
    UsbAdapter& adapter() { return adapter_; }

    bool portOpen() override;
    void closePort() override;
    bool openComPort() override;
    void setPin7Text(const std::string& text) override;
    std::string transword(const std::string& word) override;
    void wait(int ms) override;

private:
    TFormDarvex& window_;
    TfSerial& dialog_;
    std::unique_ptr<FtdiLibrary> library_;
    UsbAdapter adapter_;
};

}  // namespace darvex
