#pragma once
// The message boxes on QMessageBox, and the information window, for the main window. While a
// box is up, windows that stay on top are made ordinary so that they cannot cover it.

#include <functional>
#include <string>

#include "messages/user_messages.h"

class QWidget;

namespace darvex {

class QtMessages : public UserMessages {
public:
    // `language` gives the current language code; `showInfo` shows the information window.
    QtMessages(std::function<std::string()> language,
               std::function<void(const std::string&)> showInfo)
        : language_(std::move(language)), showInfo_(std::move(showInfo)) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void MErr(const std::string& title, const std::string& mess) override;
    void MWarn(const std::string& sTitle, const std::string& sMsg) override;
    void MInfo(const std::string& mess) override;
    bool ConfirmMsg(const std::string& sTitle, const std::string& sMsg) override;
    bool ConfirmMsgEx(const std::string& sTitle, const std::string& sMsg, uint16_t NButt) override;
    int Choose(const std::string& title, const std::string& text, const std::string& first,
               const std::string& second) override;
    void ShowInfo(const std::string& text) override;
    // A question with Yes and No, No the default, and a check box `optOut` ("Do not ask
    // again"). True for Yes; `stopAsking` is set when the box was ticked and Yes chosen.
    bool ConfirmOrStopAsking(const std::string& title, const std::string& text,
                             const std::string& optOut, bool* stopAsking);

private:
    int box(int icon, const std::string& caption, const std::string& text, int buttons,
            int defaultButton);

    std::function<std::string()> language_;
    std::function<void(const std::string&)> showInfo_;
    QWidget* parent_ = nullptr;
};

}  // namespace darvex
