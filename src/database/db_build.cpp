#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/db_tools.h"
#include "database/password.h"
#include "database/sqlite_handle.h"

namespace darvex {

namespace {
namespace fs = std::filesystem;

// Skips blanks and comments, so an error points at the statement itself.
const char* statementStart(const char* p) {
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n') ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            return p;
        }
    }
}

int lineOf(const std::string& text, const char* at) {
    int line = 1;
    for (const char* p = text.c_str(); p < at; ++p)
        if (*p == '\n') ++line;
    return line;
}

struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() { sqlite3_close_v2(db); }
};
}  // namespace

void BuildDatabase(const std::string& sqlFile, const std::string& outFile,
                   const std::string& password) {
    std::ifstream in(sqlFile, std::ios::binary);
    if (!in) throw DatabaseError("Cannot read the SQL source " + sqlFile);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string sql = buf.str();

    // The password reaches the engine through the builder, like every other opening.
    PasswordBuilder builder(password);
    std::string key = RemoveFillers(builder.RunToCompletion());

    const std::string tmp = outFile + ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    try {
        {
            Sqlite s;
            if (sqlite3_open_v2(tmp.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) != SQLITE_OK)
                throw DatabaseError("Cannot create " + tmp + ": " +
                                    (s.db ? sqlite3_errmsg(s.db) : "out of memory"));
            sqlite3_key(s.db, key.data(), static_cast<int>(key.size()));
            std::fill(key.begin(), key.end(), '\0');
            const char* p = sql.c_str();
            for (;;) {
                p = statementStart(p);
                if (!*p) break;
                sqlite3_stmt* st = nullptr;
                const char* tail = nullptr;
                int rc = sqlite3_prepare_v2(s.db, p, -1, &st, &tail);
                if (rc == SQLITE_OK && st) {
                    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    }
                    if (rc == SQLITE_DONE) rc = SQLITE_OK;
                }
                if (rc != SQLITE_OK) {
                    const std::string msg = sqlite3_errmsg(s.db);
                    sqlite3_finalize(st);
                    throw DatabaseError(sqlFile + ":" + std::to_string(lineOf(sql, p)) + ": " +
                                        msg);
                }
                sqlite3_finalize(st);
                if (!tail || tail == p) break;
                p = tail;
            }
        }
        fs::rename(tmp, outFile, ec);
        if (ec)
            throw DatabaseError("Cannot replace " + outFile +
                                " with the new database: " + ec.message());
    } catch (...) {
        std::fill(key.begin(), key.end(), '\0');
        fs::remove(tmp, ec);
        throw;
    }
}

}  // namespace darvex
