#pragma once
// darvex-cli report: what the window's lists would show at the print command, collected from
// the session's events, then the report written as PDF through the same templates and steps
// as the window's print command.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/reporter.h"
#include "session/session.h"

namespace darvex {

class ReportCommand {
public:
    // `clock`: milliseconds since Start, for the JSON lines; `inUse`: the files the session
    // reads, which the PDF may not replace.
    ReportCommand(Session& session, const CliOptions& options, Reporter& out,
                  std::function<int64_t()> clock, std::vector<FileInUse> inUse = {});

    // The events the report is made of.
    using Input = std::variant<ev::IdentifierText, ev::DtcCleared, ev::DtcLine, ev::DtcDone,
                               ev::PollRows, ev::Value, ev::CycleDone>;
    void onEvent(const Input& e);
    // The unit is identified: read the codes, or start polling the parameters. Returns an
    // exit status when the command cannot go on.
    std::optional<int> start(const std::vector<ev::SourceRow>& sourceRows);
    // After every millisecond: an exit status once the report is written or has failed.
    std::optional<int> poll();

private:
    std::optional<int> precheck();
    int write();
    int64_t t() const { return clock_(); }

    Session& session_;
    const CliOptions& options_;
    Reporter& out_;
    std::function<int64_t()> clock_;
    std::vector<FileInUse> inUse_;
    std::string identifier_;

    bool checked_ = false;
    bool dtcRead_ = false;
    bool dtcComplete_ = false;
    std::vector<std::string> codeLines_;

    bool polling_ = false;
    int64_t pollStartedAt_ = 0;
    std::vector<int> nums_;              // in the order given
    std::vector<ev::PollRow> rows_;      // the polled list, without values
    std::map<int, std::string> values_;  // value texts heard since polling started
    bool cycleDone_ = false;
};

// The Reports folder darvex-cli uses: --template DIR, or Reports/ in the data folder.
std::string CliReportsFolder(const CliOptions& options);
// The workshop's own templates, looked at before the Reports folder as the desktop program
// does: templates/ in the user data folder; none with --template DIR.
std::string CliUserTemplatesFolder(const CliOptions& options);

}  // namespace darvex
