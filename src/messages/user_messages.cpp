#include "messages/user_messages.h"

#include <istream>
#include <ostream>

#include "messages/messages.h"

namespace darvex {

void TerminalMessages::MErr(const std::string&, const std::string& mess) {
    out_ << appTitle_ << ": " << mess << '\n' << std::flush;
}

void TerminalMessages::MWarn(const std::string& sTitle, const std::string& sMsg) {
    out_ << sTitle << ": " << sMsg << '\n' << std::flush;
}

void TerminalMessages::MInfo(const std::string& mess) {
    out_ << StringTranslate(language_, msg::Information) << ": " << mess << '\n' << std::flush;
}

bool TerminalMessages::ConfirmMsg(const std::string& sTitle, const std::string& sMsg) {
    return ConfirmMsgEx(sTitle, sMsg, 1);
}

bool TerminalMessages::ConfirmMsgEx(const std::string& sTitle, const std::string& sMsg,
                                    uint16_t NButt) {
    // Two buttons: Yes is the first, No the second; the third and fourth do not exist here
    // and leave the first as the default.
    const bool yesByDefault = NButt != 2;
    const std::string text = sMsg.empty() ? StringTranslate(language_, msg::DeleteRecord) : sMsg;
    out_ << sTitle << ": " << text << (yesByDefault ? " [Y/n] " : " [y/N] ") << std::flush;
    std::string answer;
    if (!std::getline(in_, answer) || answer.empty()) {
        out_ << '\n';
        return yesByDefault;
    }
    const char c = answer[0];
    // "y"/"yes" or the Russian "да" (its first byte in UTF-8 is 0xD0 0xB4).
    if (c == 'y' || c == 'Y' || answer.rfind("да", 0) == 0 || answer.rfind("Да", 0) == 0)
        return true;
    return false;
}

int TerminalMessages::Choose(const std::string& title, const std::string& text,
                             const std::string& first, const std::string& second) {
    out_ << title << ": " << text << " [1] " << first << " [2] " << second << " [1] " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) {
        out_ << '\n';
        return 0;
    }
    return answer.rfind('2', 0) == 0 ? 2 : 1;
}

void TerminalMessages::ShowInfo(const std::string& text) {
    out_ << text << '\n' << std::flush;
}

}  // namespace darvex
