#pragma once
// Tools for the diagnostic database file: build it from its SQL source, check that its lists
// and texts hang together, and print it as readable text.

#include <ostream>
#include <string>
#include <vector>

namespace darvex {

// Runs the SQL text of `sqlFile` into a new database file keyed with `password` (eight
// characters). Written to a temporary file beside `outFile` and renamed at the end, so a
// failed build leaves any earlier `outFile` untouched. A SQL error names the file and the
// statement's line. Throws DatabaseError.
void BuildDatabase(const std::string& sqlFile, const std::string& outFile,
                   const std::string& password);

struct CheckIssue {
    std::string table;    // "ID_ECU", "Data_ECU", "DTC_ECU"
    std::string key;      // the record: family ID, parameter NUM, trouble-code Num
    std::string text;     // the text at fault
    std::string problem;  // what is wrong with it
};

// Everything in the database that a session would trip over: a number of NUM_DATA, NUM_DTC
// or NUM_TEST without its record, a formula that does not compute, a malformed bit
// description or bit-line text, a function table named but missing, a trouble-code
// description the decoder cannot read. One issue each.
std::vector<CheckIssue> CheckDatabase(const std::string& file, const std::string& password);

// Prints every table, one line per record.
void DumpDatabase(const std::string& file, const std::string& password, std::ostream& out);

}  // namespace darvex
