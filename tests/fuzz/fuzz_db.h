#pragma once
// Shared by the database fuzz targets: a folder of their own, a key with few derivation rounds
// (the targets test the database, not PBKDF2) and the schema the program reads.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/sqlite_handle.h"

namespace fuzzdb {

constexpr const char* kPassword = "Fuzz1234";

constexpr const char* kSchema = R"sql(
CREATE TABLE setup (Default_scheme INTEGER, OscRate SMALLINT, OscTypePoint BOOLEAN,
  OscTypeSquare BOOLEAN, ComPort VARCHAR(6), BaudRate INTEGER, language VARCHAR(20), allid TEXT);
CREATE TABLE ID_ECU (IDENG REAL, ID VARCHAR(50), NUM_DTC TEXT, NUM_DATA TEXT, NUM_TEST TEXT);
CREATE TABLE Data_ECU (NUM REAL, SEND VARCHAR(2), DATA_EN VARCHAR(50), DATA_RU VARCHAR(50),
  MIN REAL, MAX REAL, SING REAL, UNIT VARCHAR(16), CALC VARCHAR(90), BIT_PARAM VARCHAR(50));
CREATE TABLE DTC_ECU (Num VARCHAR(10), SEND VARCHAR(2), DTC_EN TEXT, DTC_RU TEXT);
CREATE TABLE Test_ECU (NUM REAL, SEND VARCHAR(50), TEST_EN VARCHAR(50), TEST_RU VARCHAR(50));
CREATE TABLE colors_scheme (sch_id INTEGER PRIMARY KEY AUTOINCREMENT, sch_name VARCHAR(20));
CREATE TABLE colors_data (id_master INTEGER, col_bg INTEGER, col_linegrid INTEGER,
  col_oscill INTEGER, col_title INTEGER, col_digits INTEGER, col_border INTEGER,
  font_small_name VARCHAR(64), font_small_size SMALLINT, font_small_bold BOOLEAN,
  font_small_color INTEGER, font_big_name VARCHAR(64), font_big_bold BOOLEAN,
  font_big_size SMALLINT, font_big_color INTEGER, col_interface INTEGER);
CREATE TABLE functions (hex VARCHAR(2), motor INTEGER);
)sql";

struct Files {
    std::string sql, out;
};

// Writes the source into this process's folder and returns the file names.
inline Files Prepare(const std::string& sql) {
    static const std::string dir = [] {
        darvex::SetKeyDerivationRounds(2);
        const auto d = std::filesystem::temp_directory_path() /
                       ("darvex-fuzz-" + std::to_string(::getpid()));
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
