#include "shell/adapter_link.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "link/SerialNGBasic.h"
#include "session/session.h"
#include "shell/main.h"

namespace darvex {

AdapterLink::AdapterLink(TFormDarvex& window, TfSerial& dialog, UserMessages& boxes,
                         std::unique_ptr<FtdiLibrary> library)
    : window_(window),
      dialog_(dialog),
      library_(std::move(library)),
      adapter_(*library_, boxes, *this) {}

void AdapterLink::aLinkExecute(const std::string& language) {
    adapter_.setLanguage(language);
    adapter_.aLinkExecute();
    // The pin 7 text is this connect's result, shown in the dialog it opened; the dialog opened
    // later from the menu switches nothing and shows none.
    setPin7Text(std::string());
}

bool AdapterLink::portOpen() {
    return window_.portOpen();
}

// The engine's command, as the menu's Close Port gives it; the menu item itself may be disabled.
void AdapterLink::closePort() {
    window_.engine().post([](Session& s) { s.closePort(); });
}

bool AdapterLink::openComPort() {
    return window_.OpenComPort();
}

void AdapterLink::setPin7Text(const std::string& text) {
    if (auto* label = dialog_.findChild<QLabel*>("lbl_7th"))
        label->setText(QString::fromStdString(text));
}

std::string AdapterLink::transword(const std::string& word) {
    return window_.TRANSWORD(QString::fromStdString(word)).toStdString();
}

void AdapterLink::wait(int ms) {
    // The window keeps drawing and the engine's events keep arriving meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace darvex
