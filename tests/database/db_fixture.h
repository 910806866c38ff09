#pragma once
// Small diagnostic databases built from SQL text for the tests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/db_tools.h"
#include "database/schema_sql.h"

namespace darvex::testing {

constexpr const char* kTestPassword = "Test1234";

// A folder of its own for each test (and each test process).
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // A moment too: two builds running the same test at once share the temporary folder.
        const auto moment = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("darvex_db_" + name + "_" + std::to_string(moment));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }

private:
    std::filesystem::path path_;
};

// Builds `name` from the schema followed by `inserts`; returns the database's path.
inline std::string BuildFixture(const TempDir& dir, const std::string& inserts,
                                const std::string& name = "vex.abs",
                                const std::string& password = kTestPassword) {
    const std::string sql = dir.write(name + ".sql", std::string(kSchema) + inserts);
    BuildDatabase(sql, dir.file(name), password);
    return dir.file(name);
}

}  // namespace darvex::testing
