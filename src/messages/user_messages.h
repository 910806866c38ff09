#pragma once
// The message boxes and the information window, as each front end provides them. Callers
// pass texts already translated (StringTranslate); the boxes show them unchanged.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace darvex {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // Error box; its caption is always the application's title, whatever `title` says.
    virtual void MErr(const std::string& title, const std::string& mess) = 0;
    virtual void MWarn(const std::string& sTitle, const std::string& sMsg) = 0;
    // Information box, captioned "Information" in the current language.
    virtual void MInfo(const std::string& mess) = 0;
    // Yes/No question, Yes the default button; true only for Yes. An empty `sMsg` asks
    // "Do you want delete current record?".
    virtual bool ConfirmMsg(const std::string& sTitle, const std::string& sMsg) = 0;
    // As ConfirmMsg; `NButt` 1 to 4 chooses the default button, anything else the first.
    virtual bool ConfirmMsgEx(const std::string& sTitle, const std::string& sMsg,
                              uint16_t NButt) = 0;
    // A question answered by one of two buttons named by the caller, `first` the default:
    // 1 for `first`, 2 for `second`, 0 when the box went away without either.
    virtual int Choose(const std::string& title, const std::string& text, const std::string& first,
                       const std::string& second) = 0;
    // The non-modal information window with its label set to `text`.
    virtual void ShowInfo(const std::string& text) = 0;
};

// The terminal's boxes: messages printed, questions asked on the input (Enter or the end of
// the input takes the default button).
class TerminalMessages : public UserMessages {
public:
    TerminalMessages(std::string language, std::string appTitle, std::ostream& out,
                     std::istream& in)
        : language_(std::move(language)), appTitle_(std::move(appTitle)), out_(out), in_(in) {}

    void MErr(const std::string& title, const std::string& mess) override;
    void MWarn(const std::string& sTitle, const std::string& sMsg) override;
    void MInfo(const std::string& mess) override;
    bool ConfirmMsg(const std::string& sTitle, const std::string& sMsg) override;
    bool ConfirmMsgEx(const std::string& sTitle, const std::string& sMsg, uint16_t NButt) override;
    int Choose(const std::string& title, const std::string& text, const std::string& first,
               const std::string& second) override;
    void ShowInfo(const std::string& text) override;

private:
    std::string language_;
    std::string appTitle_;
    std::ostream& out_;
    std::istream& in_;
};

}  // namespace darvex
