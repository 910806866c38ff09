#pragma once
// The short text summary of a capture, to attach to a support request, written beside the
// scenario the recording port writes: the unit, its identifier and wake-up answer, what was
// asked, each answer and the requests left unanswered. Fed by the session's capture events;
// both front ends write it with the same text.

#include <string>
#include <vector>

#include "session/events.h"

namespace darvex {

// car.json -> car.txt; any other name gets ".txt" added (car -> car.txt, car.txt -> car.txt.txt).
std::string ScanSummaryPath(const std::string& scenario);

class ScanSummary {
public:
    // `scenario`: the scenario's file; `program`: "darvex-cli 1.0.0"; `language`: "en", "ru".
    ScanSummary(std::string scenario, std::string program, std::string language);

    // Takes ScanStarted, ScanStep and ScanDone; true when the summary should be written now
    // (the capture began or ended), so a program killed between them leaves a summary too.
    bool take(const Event& e);
    std::string text() const;
    const std::string& path() const { return path_; }
    // Replaces the file whole (ReplacingFile); false with the reason in `error`.
    bool write(std::string& error) const;

private:
    std::string scenario_, path_, program_, language_, startedAt_;
    bool started_ = false;
    ev::ScanStarted start_{};
    std::vector<ev::ScanStep> steps_;
    bool ended_ = false;
    bool complete_ = false;
};

}  // namespace darvex
