/*
 * Stands in for the user-facing message boxes in tests. Each error, warning, info and window text
 * is appended to boxes with its kind, and the caption argument is dropped. Both confirmation
 * prompts answer yes without recording anything.
 */
#pragma once
// Message boxes that remember what they were asked to show.

#include <string>
#include <vector>

#include "messages/user_messages.h"

namespace darvex {

struct RecordingMessages : UserMessages {
    struct Box {
        std::string kind, text;
    };
    std::vector<Box> boxes;
    void MErr(const std::string&, const std::string& m) override { boxes.push_back({"error", m}); }
    void MWarn(const std::string&, const std::string& m) override { boxes.push_back({"warning", m}); }
    void MInfo(const std::string& m) override { boxes.push_back({"info", m}); }
    bool ConfirmMsg(const std::string&, const std::string&) override { return true; }
    bool ConfirmMsgEx(const std::string&, const std::string&, uint16_t) override { return true; }
    void ShowInfo(const std::string& m) override { boxes.push_back({"window", m}); }
};

}  // namespace darvex
