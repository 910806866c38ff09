#pragma once
// The command line of darvex-cli.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/output_target.h"
#include "monitor/condition.h"
#include "monitor/derived.h"
#include "protocol/unit_family.h"
#include "session/scan_plan.h"

namespace darvex {

struct CliOptions {
    std::string dataDir;  // empty: the program's folder
    std::string port;     // a serial device
    std::string sim;      // a virtual ECU scenario file
    bool realtime = false;
    UnitFamily unit = kEngine;
    int baud = 0;  // SCI rate; 0: the SCI profile's rate
    std::string lang = "en";
    bool json = false;
    bool trace = false;
    bool fast = false;                            // fast polling
    std::vector<std::pair<int, int>> priorities;  // --priority NUM=W, as given
    std::string command;  // identify, dtc, clear, params, log, test, report, ports, db, serve, plot
    std::vector<std::string> args;  // NUM... for log, NUM for test, the db sub-command and files,
                                    // the log file for plot
    double duration = 10.0;         // log, seconds
    std::string csv;                // log
    std::string record;             // a scenario file recording the session
    std::string pdf;                // report: the PDF file to write
    std::string templateDir;        // report: another Reports folder
    std::string pty;                // serve: the link to the served pseudo-terminal
    std::string png;                // plot: the PNG file to write
    std::vector<std::string> channels;    // plot: the channels' names, in order; none: all
    std::optional<double> from, to;       // plot: the time shown, seconds of the log
    int width = 1200, height = 800;       // plot: the image's size
    std::string timeUnit;                 // plot: s or ms, for a time column that names none
    std::string out;                      // scan: the scenario file to write
    ScanRange range;                      // scan: --range, within 00-BF
    bool dryRun = false;                  // scan: list what would be sent, send nothing
    std::vector<Condition> alarms;        // log: --alarm NUM>VALUE, NUM<VALUE
    std::vector<DerivedChannel> derived;  // log: --derive NAME[UNIT]=FORMULA, with their alarms
    std::optional<Condition> trigger;     // log --csv: --trigger NUM>VALUE
    double pre = 0, post = 0;             // with --trigger: seconds kept before, logged after
    bool help = false;                    // -h, --help: print the usage
    bool version = false;                 // --version
};

// Fills `out`; returns an empty text or what is wrong with the command line.
std::string ParseCli(const std::vector<std::string>& argv, CliOptions& out);
std::string CliUsage();

// The files a session of `o` reads, with the data folder `dataDir` (ending with '/'): the
// scenario of --sim, vex.abs and its vex.key. No output may replace them.
std::vector<FileInUse> CliFilesInUse(const CliOptions& o, const std::string& dataDir);
// Whether the CSV file of a log can be written (CheckOutputTarget), before the unit is woken;
// empty or what is wrong, with the system's reason.
std::string CheckCsvTarget(const CliOptions& o, const std::vector<FileInUse>& inUse);
// The same for the recording of --record, which must not be the CSV file either.
std::string CheckRecordTarget(const CliOptions& o, const std::vector<FileInUse>& inUse);
// The same for scan's --out and the summary written beside it (ScanSummaryPath).
std::string CheckScanTargets(const CliOptions& o, const std::vector<FileInUse>& inUse);

}  // namespace darvex
