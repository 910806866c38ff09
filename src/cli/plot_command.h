#pragma once
// darvex-cli plot: a log's view drawn as the log viewer draws it and written as a PNG, with no
// unit and no display.

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "log/log_reader.h"

namespace darvex {

// Runs the command: the exit status (kExitOk, kExitUsage for a channel the log has not or a
// PNG that may not be written there, kExitUnit for a log that cannot be read or a PNG that
// could not be written); what went wrong on `err`.
int RunPlot(const CliOptions& options, std::ostream& out, std::ostream& err);

// The channels `pieces` (--channels split at its commas) name, as indexes into the log's
// channels; a name with a comma in it is joined from its pieces. Empty with `error` set when
// a name is not in the log.
std::vector<int> ChosenChannels(const LogData& log, const std::vector<std::string>& pieces,
                                std::string& error);

}  // namespace darvex
