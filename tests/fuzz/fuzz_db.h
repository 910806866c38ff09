#pragma once
// Shared by the database fuzz targets: a folder of their own, a key with few derivation rounds
// (the targets test the database, not PBKDF2) and the schema the program reads.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/schema_sql.h"
#include "database/sqlite_handle.h"

namespace fuzzdb {

constexpr const char* kPassword = "Fuzz1234";

using darvex::testing::kSchema;

struct Files {
    std::string sql, out;
};

// Writes the source into this process's folder and returns the file names.
inline Files Prepare(const std::string& sql) {
    static const std::string dir = [] {
        darvex::SetKeyDerivationRounds(2);
        const auto d =
            std::filesystem::temp_directory_path() / ("darvex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    Files f{dir + "/in.sql", dir + "/vex.abs"};
    std::ofstream(f.sql, std::ios::binary | std::ios::trunc) << sql;
    return f;
}

// Recursive queries and huge blobs run as long as they are told to; a build of such a source
// is stopped by Ctrl+C, not by the fuzzer's time limit.
inline bool Unbounded(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("recursive") != std::string::npos || s.find("blob") != std::string::npos ||
           s.find("printf") != std::string::npos || s.find("replace") != std::string::npos ||
           s.find("join") != std::string::npos;
}

}  // namespace fuzzdb
