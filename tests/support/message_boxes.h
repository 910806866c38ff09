#pragma once
// Message boxes that remember what they were asked to show, in order, and answer every question
// as told: the one stand-in for the front end's message boxes in every folder's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "messages/user_messages.h"

namespace darvex {

struct RecordedBoxes : UserMessages {
    struct Box {
        std::string kind;  // "error", "warning", "info", "question" (Choose) or "window" (ShowInfo)
        std::string text;
    };
    std::vector<Box> boxes;
    std::vector<std::string> questions;  // the titles of the questions asked
    bool answer = true;                  // to every question

    void MErr(const std::string&, const std::string& m) override { boxes.push_back({"error", m}); }
    void MWarn(const std::string&, const std::string& m) override {
        boxes.push_back({"warning", m});
    }
    void MInfo(const std::string& m) override { boxes.push_back({"info", m}); }
    bool ConfirmMsg(const std::string& title, const std::string&) override {
        questions.push_back(title);
        return answer;
    }
    bool ConfirmMsgEx(const std::string& t, const std::string& m, uint16_t) override {
        return ConfirmMsg(t, m);
    }
    // Choose: the box is kept as a "question"; the answers are taken from `choices` in order,
    // 0 (the box went away) once they run out.
    std::vector<int> choices;
    int Choose(const std::string& title, const std::string& text, const std::string&,
               const std::string&) override {
        questions.push_back(title);
        boxes.push_back({"question", text});
        if (chosen_ >= choices.size()) return 0;
        return choices[chosen_++];
    }
    void ShowInfo(const std::string& m) override { boxes.push_back({"window", m}); }

    // The texts of the errors and warnings, and of the informations and information windows.
    std::vector<std::string> errors() const { return texts("error", "warning"); }
    std::vector<std::string> infos() const { return texts("info", "window"); }
    // Every box's text, in order; all but an error's headed by its kind ("warning: ...").
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const Box& b : boxes)
            out.push_back(b.kind == "error" ? b.text : b.kind + ": " + b.text);
        return out;
    }

private:
    std::size_t chosen_ = 0;
    std::vector<std::string> texts(const std::string& kind, const std::string& other) const {
        std::vector<std::string> out;
        for (const Box& b : boxes) {
            if (b.kind == kind || b.kind == other) out.push_back(b.text);
        }
        return out;
    }
};

}  // namespace darvex
