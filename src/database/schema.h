#pragma once
// The tables and fields the program reads from the diagnostic database.

#include <string>
#include <vector>

#include "database/sqlite_handle.h"

namespace darvex {

// What the open database `conn` lacks, one text per missing table or field ("the table
// Data_ECU lacks the field CALC"); empty when everything the program reads is there.
// Field names are matched without regard to case, as the readers match them.
std::vector<std::string> SchemaProblems(Connection& conn);

}  // namespace darvex
