// darvex-dbbuild: builds the diagnostic database from its SQL source for the build system.
// With --key-from, the password is the one line of that file and is written as the key file
// vex.key beside the new database (readable by its owner only); otherwise it is the setting
// for OUT-FILE (DARVEX_DB_PASSWORD, or the vex.key beside it).

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "database/db_tools.h"
#include "database/password.h"
#include "database/sqlite_handle.h"

namespace {
std::atomic<bool> stopRequested{false};
void onSignal(int) {
    stopRequested = true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string keyFrom;
    int first = 1;
    if (argc == 5 && std::string(argv[1]) == "--key-from") {
        keyFrom = argv[2];
        first = 3;
    }
    if (argc - first != 2) {
        std::cerr << "usage: darvex-dbbuild [--key-from KEY-FILE] SQL-FILE OUT-FILE\n";
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::string sql = argv[first], out = argv[first + 1];
    try {
        std::string password =
            keyFrom.empty() ? darvex::DatabasePassword(out) : darvex::ReadKeyFile(keyFrom);
        // The new key waits beside the old one until the database it opens is in place, so a
        // failed build or key write never leaves a database beside a key that does not open it.
        const std::string key = darvex::KeyFilePath(out), staged = key + ".new";
        bool keyStaged = false;
        try {
            if (!keyFrom.empty()) darvex::WriteKeyFile(staged, password);
            keyStaged = !keyFrom.empty();
            darvex::BuildDatabase(sql, out, password, &stopRequested);
        } catch (...) {
            std::fill(password.begin(), password.end(), '\0');
            if (keyStaged) std::remove(staged.c_str());
            throw;
        }
        std::fill(password.begin(), password.end(), '\0');
        std::error_code ec;
        if (!keyFrom.empty()) std::filesystem::rename(staged, key, ec);
        if (ec)
            throw darvex::DatabaseError("Cannot write the key file " + key + ": " + ec.message());
    } catch (const darvex::DatabaseError& e) {
        std::cerr << "darvex-dbbuild: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
