#pragma once
// One command of darvex-cli run as a script over the session's events: Start, wait for the
// identification, do the command, finish with an exit status. Commands to the session are
// queued and run between milliseconds, never from inside an event.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "cli/cli_options.h"
#include "log/csv_log.h"
#include "log/cycle_cells.h"
#include "log/log_trigger.h"
#include "cli/reporter.h"
#include "host/scan_summary.h"
#include "database/catalog.h"
#include "session/session.h"
#include "messages/user_messages.h"

namespace darvex {

class ReportCommand;

enum ExitStatus {
    kExitOk = 0,
    kExitUnit = 1,
    kExitUsage = 2,
    kExitPort = 3,
    kExitDatabase = 4,
    kExitTemplate = 5
};

class CliJob {
public:
    // `inUse`: the files the session reads, which the report's PDF may not replace; `program`:
    // the program and its version, as a capture's summary names it.
    CliJob(Session& session, const CliOptions& options, const Catalog& catalog, Reporter& reporter,
           std::vector<FileInUse> inUse = {}, std::string program = "darvex-cli");
    ~CliJob();

    void onEvent(const Event& e);
    // After every millisecond: runs queued commands and watches the deadlines.
    void afterTick();
    // Ctrl+C: a log ends cleanly, anything else ends as failed.
    void interrupt();

    // Something outside the session failed the command (the recording): said, and exit 1.
    void fail(const std::string& text);

    bool done() const { return exit_.has_value(); }
    int exitCode() const { return exit_.value_or(kExitUnit); }

private:
    int64_t t() const { return session_.now() - startedAt_; }
    void later(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    void finish(int code);
    void runCommand();
    void startLog();
    void writeCycle();
    // With --trigger: the row goes through the trigger, which says what to write and when.
    void triggerRow(int64_t ms, std::vector<std::string> cells, bool holds);
    std::string triggerText() const;
    void reportRate();
    void printParams();
    std::string tr(const Msg& m) const { return StringTranslate(options_.lang, m); }

    Session& session_;
    const CliOptions& options_;
    const Catalog& catalog_;
    Reporter& out_;
    TerminalMessages boxes_;  // message boxes, for people

    std::vector<std::function<void()>> queue_;
    std::optional<int> exit_;
    bool started_ = false;
    int64_t startedAt_ = 0;
    int64_t deadline_ = 0;  // session time at which the current stage gives up
    bool identified_ = false;
    bool known_ = false;     // the identifier is in the database
    bool setUp_ = false;     // the session set up the unit's lists (outcome 1)
    bool boxShown_ = false;  // the engine showed an error or warning box
    std::optional<int64_t> stoppedAt_;

    std::vector<ev::SourceRow> sourceRows_;
    std::vector<ev::TestItem> tests_;
    int dtcLines_ = 0;

    // log
    bool logging_ = false;
    int64_t logStartedAt_ = 0;
    std::vector<int> logNums_;
    std::vector<std::string> logNames_;  // of logNums_
    std::map<int, long> answers_;        // answers of each parameter in the log
    CycleCells cycle_;                   // this cycle's values
    int values_ = 0;
    std::unique_ptr<CsvLog> csv_;
    std::unique_ptr<LogTrigger> trigger_;
    int triggerNum_ = 0;  // the trigger channel's number (a derived one's is below 0)

    std::unique_ptr<ReportCommand> report_;  // the report command

    // scan: the summary beside the scenario
    std::unique_ptr<ScanSummary> summary_;
    void onScan(const Event& e);
};

}  // namespace darvex
