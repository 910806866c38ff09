#pragma once
// A log split into parts as the window writes it (NAME.csv, NAME-2.csv, ...: a parameter
// added during the log starts a part with its own header) read back as one log: the parts'
// rows one after another, their channels joined by name, a channel missing from a part empty
// over that part's rows.

#include <string>
#include <vector>

#include "log/log_reader.h"

namespace darvex {

// The parts of the log `path` belongs to, in order: the first part (NAME.csv; for a later
// part NAME-K.csv whose NAME.csv exists, that one) and every NAME-2.csv, NAME-3.csv, ... that
// follows without a gap. A file that is no part of another is its only part.
std::vector<std::string> LogParts(const std::string& path);

// Reads every part of `path`'s log (LogParts) into `out`, as ReadLog reads one file; progress
// runs over all of them. The first part decides success: its failure is the result. A later
// part that cannot be read, or that starts before the one before it ends, ends the log there,
// with a note. `parts`, when given, receives how many parts were read.
LogReadResult ReadLogParts(const std::string& path, LogData& out,
                           const LogReadOptions& options = {}, int* parts = nullptr);

// Appends the rows of `part` to `all` (parts of one log, `part` starting no earlier than `all`
// ends), joining channels by name; the levels of the joined channels are not rebuilt.
void AppendLogPart(LogData& all, LogData&& part, const std::string& partName);

}  // namespace darvex
