#pragma once
// The command line of darvex-cli.

#include <string>
#include <vector>

#include "protocol/unit_family.h"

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
    bool fast = false;  // fast polling
    std::string command;             // identify, dtc, clear, params, log, test, report, ports, db
    std::vector<std::string> args;   // NUM... for log, NUM for test, the db sub-command and files
    double duration = 10.0;          // log, seconds
    std::string csv;                 // log
    std::string record;              // a scenario file recording the session
    std::string pdf;                 // report: the PDF file to write
    std::string templateDir;         // report: another Reports folder
    bool help = false;               // -h, --help: print the usage
    bool version = false;            // --version
};

// Fills `out`; returns an empty text or what is wrong with the command line.
std::string ParseCli(const std::vector<std::string>& argv, CliOptions& out);
std::string CliUsage();

// Whether `file`, given with `option`, can be written: not the scenario file `sim`, not a
// folder, in a folder that exists and can be written; empty, or what is wrong.
std::string CheckWriteTarget(const std::string& option, const std::string& file, const std::string& sim);
// Whether the CSV file of a log can be written (not the scenario file, an existing writable
// folder), before the unit is woken; empty or what is wrong, with the system's reason.
std::string CheckCsvTarget(const CliOptions& o);
// The same for the recording of --record, which must not be the CSV file either.
std::string CheckRecordTarget(const CliOptions& o);

// A value quoted for a message: at most 40 characters of it, control characters as "?".
std::string ShortQuote(const std::string& value);

}  // namespace darvex
