#pragma once
// Tools for the diagnostic database file: build it from its SQL source, check that its lists
// and texts hang together, and print it as readable text.

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace darvex {

struct Catalog;

// Runs the SQL text of `sqlFile` into a new database file keyed with `password` (eight
// characters), in one transaction. Written to `outFile`.tmp, opened again with the password
// and checked for every table and field the program reads, and only then renamed to
// `outFile`: a failed or stopped build leaves any earlier `outFile` untouched and no temporary
// file. A SQL error names the file and the statement's line. The source must be a text file
// (a leading byte-order mark is skipped, a NUL byte is refused); it may not attach other
// files, change the key or roll back. Setting `*stop` (from a signal handler too) ends the
// build soon. Throws DatabaseError.
void BuildDatabase(const std::string& sqlFile, const std::string& outFile,
                   const std::string& password, const std::atomic<bool>* stop = nullptr);

struct CheckIssue {
    std::string table;    // "ID_ECU", "Data_ECU", "DTC_ECU"
    std::string key;      // the record: family ID, parameter NUM, trouble-code Num
    std::string text;     // the text at fault
    std::string problem;  // what is wrong with it
};

// Everything in the database that a session would trip over, found by the parsers and
// conversions the session runs: a number of NUM_DATA, NUM_DTC or NUM_TEST without its record;
// lists longer than a session reads (with their real counts); SEND texts that are empty, not
// hexadecimal, of odd length or longer than their field; tests of three or more requests; a
// formula that fails for any raw value 0..255 or is longer than a session keeps; a malformed
// bit description or bit-line text; a function table named but missing; a trouble-code
// description the decoder cannot read (a bit matrix without exactly eight entries, a code-list
// entry whose code the decoder cannot match); NUM, MIN, MAX beyond 32-bit integers and SING
// beyond 0..255. One issue each.
std::vector<CheckIssue> CheckDatabase(const std::string& file, const std::string& password);

// The same for a catalog already loaded.
std::vector<CheckIssue> CheckCatalog(const Catalog& catalog);

// Prints every table, one line per record.
void DumpDatabase(const std::string& file, const std::string& password, std::ostream& out);

}  // namespace darvex
