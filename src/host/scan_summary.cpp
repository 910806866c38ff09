/*
 * Collects a scan's events and writes them as a translated plain-text report beside the scenario
 * file. take keeps the ScanStarted details, every ScanStep and the ScanDone result, returning true
 * when a report should be written: on a start, and on an end that followed a start. text builds
 * the whole report from that kept state, and write replaces the file at the path ScanSummaryPath
 * gave at construction.
 */
#include "host/scan_summary.h"

#include "files/replacing_file.h"
#include "messages/scan_messages.h"
#include "protocol/unit_family.h"
#include "record/recording_port.h"

namespace darvex {

namespace {
std::string Spaced(const Bytes& bytes) {
    std::string s;
    // Bytes joined by single spaces; an empty list gives an empty string.
    for (uint8_t b : bytes) s += (s.empty() ? "" : " ") + HexByte(b);
    return s;
}
std::string BaseName(const std::string& path) {
    // Either separator counts, so Windows and POSIX paths both lose their folder.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string ScanSummaryPath(const std::string& scenario) {
    const std::string json = ".json";
    const std::size_t n = scenario.size();
    // Only a name with something before ".json" loses the extension: "a/b.json" gives "a/b.txt",
    // but "a/.json" gives "a/.json.txt".
    if (n > json.size() && scenario.compare(n - json.size(), json.size(), json) == 0 &&
        BaseName(scenario).size() > json.size())
        return scenario.substr(0, n - json.size()) + ".txt";
    return scenario + ".txt";
}

ScanSummary::ScanSummary(std::string scenario, std::string program, std::string language)
    : scenario_(std::move(scenario)),
      path_(ScanSummaryPath(scenario_)),
      program_(std::move(program)),
      language_(std::move(language)),
      startedAt_(RecordingPort::UtcNow()) {}

bool ScanSummary::take(const Event& e) {
    if (const auto* s = std::get_if<ev::ScanStarted>(&e)) {
        started_ = true;
        start_ = *s;
        // A new start drops the previous scan's steps, and ended_ is reset so the old result is
        // not printed.
        steps_.clear();
        ended_ = false;
        return true;
    }
    if (const auto* s = std::get_if<ev::ScanStep>(&e)) {
        steps_.push_back(*s);
        return false;
    }
    if (const auto* d = std::get_if<ev::ScanDone>(&e)) {
        ended_ = true;
        complete_ = d->complete;
        return started_;  // a capture whose unit never answered the wake-up has nothing to say
    }
    return false;
}

std::string ScanSummary::text() const {
    auto tr = [this](const Msg& m) { return StringTranslate(language_, m); };
    std::string s = tr(msg::SummaryTitle) + "\n" + program_ + ", " + startedAt_ + "\n";
    s += Format(tr(msg::SummaryScenario), BaseName(scenario_)) + "\n";
    // A family outside 0 to kUnitFamilies-1 is shown as "?".
    const bool family = start_.family >= 0 && start_.family < kUnitFamilies;
    s += Format(tr(msg::SummaryUnit), family ? UnitFamilyName(UnitFamily(start_.family)) : "?") +
         "\n";
    s += Format(tr(msg::SummaryId), start_.id) + " " +
         tr(start_.known ? msg::SummaryIdKnown : msg::SummaryIdUnknown) + "\n";
    s += Format(tr(msg::SummaryWakeup), Spaced(start_.wakeupAnswer)) + "\n";
    ScanPlan plan{start_.range, start_.requests, start_.skipped};
    s += Format(tr(msg::SummaryPlan), ScanPlanText(plan, language_)) + "\n";
    s += tr(msg::ScanNeverSent) + "\n";
    std::size_t answered = 0;
    Bytes silent;
    // One pass counts answered steps and collects the unanswered requests listed at the end.
    for (const ev::ScanStep& step : steps_) {
        if (step.answered)
            ++answered;
        else
            silent.push_back(step.request);
    }
    s += Say(language_, msg::SummaryAnswered,
             {std::to_string(answered), std::to_string(steps_.size())}) +
         "\n";
    // The complete or incomplete line appears only after ScanDone, so a report written at the
    // start omits it.
    if (ended_) s += tr(complete_ ? msg::SummaryComplete : msg::SummaryIncomplete) + "\n";
    s += "\n" + tr(msg::SummaryAnswers) + "\n";
    for (const ev::ScanStep& step : steps_)
        if (step.answered) s += HexByte(step.request) + ": " + Spaced(step.answer) + "\n";
    s +=
        Format(tr(msg::SummaryUnanswered), silent.empty() ? tr(msg::SummaryNone) : Spaced(silent)) +
        "\n";
    return s;
}

bool ScanSummary::write(std::string& error) const {
    // The whole report replaces the file each time, so writing at the start and again at the end
    // leaves only the latest.
    return ReplacingFile::Replace(path_, text(), error);
}

}  // namespace darvex
