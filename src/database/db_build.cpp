#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"
#include "database/schema.h"
#include "database/sqlite_handle.h"
#include "protocol/hex_text.h"

namespace darvex {

namespace {
namespace fs = std::filesystem;

constexpr int kLengthLimit = 16 * 1024 * 1024;  // no text of the database comes near
constexpr int kProgressSteps = 1000;            // engine steps between looks at the stop flag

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
    return 1 + static_cast<int>(std::count(text.c_str(), at, '\n'));
}

// The first word of a statement, in capitals, and the word after it.
std::string word(const char*& p) {
    std::string w;
    while (std::isalpha(static_cast<unsigned char>(*p)))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    return w;
}

// What the authorizer refused last, for the error message; null when the engine's own text
// says enough.
struct Refusal {
    const char* why = nullptr;
};

// The source may not write other files or touch the key: the built file is keyed with the
// password of the setting and nothing else. Nor may it leave code in the database that runs
// when the program writes (a trigger: Options writes setup) or reads something other than
// rows of its own (a view, a virtual table of some module).
int authorize(void* ctx, int action, const char* a1, const char*, const char*, const char*) {
    const char*& why = static_cast<Refusal*>(ctx)->why;
    switch (action) {
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_TEMP_TRIGGER:
            why = "a trigger is refused: the database may not run code when it is written";
            return SQLITE_DENY;
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_VIEW:
            why = "a view is refused: the program reads and writes tables only";
            return SQLITE_DENY;
        case SQLITE_CREATE_VTABLE:
            why = "a virtual table is refused: the program reads and writes tables only";
            return SQLITE_DENY;
        default:
            break;
    }
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_DENY;
    if (action == SQLITE_PRAGMA && a1) {
        const std::string name = LowerCase(a1);
        for (const char* p : {"key", "rekey", "hexkey", "hexrekey", "textkey", "textrekey"})
            if (name == p) return SQLITE_DENY;
        if (name.rfind("cipher", 0) == 0 || name.rfind("kdf", 0) == 0 || name == "journal_mode" ||
            name == "writable_schema")
            return SQLITE_DENY;
    }
    return SQLITE_OK;
}

int checkStop(void* flag) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() { sqlite3_close_v2(db); }
};

std::string readSource(const std::string& sqlFile) {
    std::error_code ec;
    const fs::file_status st = fs::status(sqlFile, ec);
    if (!fs::exists(st)) throw DatabaseError("The SQL source " + sqlFile + " was not found");
    if (fs::is_directory(st))
        throw DatabaseError("The SQL source " + sqlFile + " is a folder, not a SQL file");
    if (!fs::is_regular_file(st))
        throw DatabaseError("The SQL source " + sqlFile + " is not a file (a device or a pipe?)");
    std::ifstream in(sqlFile, std::ios::binary);
    if (!in) throw DatabaseError("Cannot read the SQL source " + sqlFile);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string sql = buf.str();
    // Editors on some systems begin a UTF-8 text with a byte-order mark.
    if (sql.compare(0, 3, "\xEF\xBB\xBF") == 0) sql.erase(0, 3);
    const std::size_t nul = sql.find('\0');
    if (nul != std::string::npos)
        throw DatabaseError(sqlFile + ":" + std::to_string(lineOf(sql, sql.c_str() + nul)) +
                            ": a NUL byte: the SQL source must be text");
    return sql;
}

// Runs the statements of `sql` one by one, so that an error names its line.
void runStatements(sqlite3* db, const std::string& sql, const std::string& sqlFile,
                   Refusal& refusal) {
    const char* p = sql.c_str();
    int statements = 0;
    for (;;) {
        p = statementStart(p);
        if (!*p) break;
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        refusal.why = nullptr;
        int rc = sqlite3_prepare_v2(db, p, -1, &st, &tail);
        const char* w = p;
        const std::string first = word(w);
        // The whole source runs as one transaction: its own ones are part of it.
        const bool ownTransaction = first == "BEGIN" || first == "COMMIT" || first == "END";
        if (first == "ROLLBACK" && word(w) != "TO") {
            sqlite3_finalize(st);
            throw DatabaseError(sqlFile + ":" + std::to_string(lineOf(sql, p)) +
                                ": ROLLBACK cannot be used: the build runs the whole source as "
                                "one transaction");
        }
        if (rc == SQLITE_OK && st && !ownTransaction) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            ++statements;
        }
        if (rc != SQLITE_OK) {
            const std::string msg = rc == SQLITE_INTERRUPT ? "stopped"
                                    : refusal.why          ? refusal.why
                                                           : sqlite3_errmsg(db);
            sqlite3_finalize(st);
            throw DatabaseError(sqlFile + ":" + std::to_string(lineOf(sql, p)) + ": " + msg);
        }
        sqlite3_finalize(st);
        if (!tail || tail == p) break;
        p = tail;
    }
    if (statements == 0) throw DatabaseError("The SQL source " + sqlFile + " holds no statements");
}

// The new file opens with the password and has every table and field the program reads.
void checkResult(const std::string& tmp, const std::string& sqlFile, const std::string& password) {
    Connection conn;
    try {
        conn = OpenKeyed(tmp, password, Connection::Mode::ReadOnly);
    } catch (const DatabaseError& e) {
        throw DatabaseError("The database built from " + sqlFile +
                            " does not open again with its password: " + e.what());
    }
    const std::vector<std::string> problems = SchemaProblems(conn);
    conn.close();
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
        throw DatabaseError("The database built from " + sqlFile + " cannot be used: " + all);
    }
    // Then the program's own reading, as at start-up: a view or a table without rowid in
    // place of a table has the fields but cannot be read.
    try {
        LoadCatalog(tmp, password);
    } catch (const DatabaseError& e) {
        throw DatabaseError("The database built from " + sqlFile + " cannot be used: " + e.what());
    }
}
}  // namespace

void BuildDatabase(const std::string& sqlFile, const std::string& outFile,
                   const std::string& password, const std::atomic<bool>* stop) {
    std::error_code ec;
    if (fs::is_directory(outFile, ec))
        throw DatabaseError("The database to build, " + outFile + ", is a folder");
    const std::string sql = readSource(sqlFile);

    // The password reaches the engine through the builder, like every other opening.
    PasswordBuilder builder(password);
    std::string key = RemoveFillers(builder.RunToCompletion());
    static const std::atomic<bool> kNeverStop{false};
    if (!stop) stop = &kNeverStop;

    const std::string tmp = outFile + ".tmp";
    fs::remove(tmp, ec);
    try {
        {
            Sqlite s;
            if (sqlite3_open_v2(tmp.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) != SQLITE_OK)
                throw DatabaseError("Cannot create " + tmp + ": " +
                                    (s.db ? sqlite3_errmsg(s.db) : "out of memory"));
            if (KeyHandle(s.db, key) != SQLITE_OK)
                throw DatabaseError("Cannot key " + tmp + ": " + sqlite3_errmsg(s.db));
            // A failed build throws the file away, so the journal need not outlive a crash.
            sqlite3_exec(s.db, "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
            sqlite3_limit(s.db, SQLITE_LIMIT_LENGTH, kLengthLimit);
            Refusal refusal;
            sqlite3_set_authorizer(s.db, authorize, &refusal);
            sqlite3_progress_handler(s.db, kProgressSteps, checkStop,
                                     const_cast<std::atomic<bool>*>(stop));
            if (sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw DatabaseError("Cannot start building " + tmp + ": " + sqlite3_errmsg(s.db));
            runStatements(s.db, sql, sqlFile, refusal);
            if (sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw DatabaseError(stop->load() ? "stopped"
                                                 : "Cannot finish " + tmp + ": " +
                                                       std::string(sqlite3_errmsg(s.db)));
        }
        if (stop->load()) throw DatabaseError("stopped");
        checkResult(tmp, sqlFile, key);
        std::fill(key.begin(), key.end(), '\0');
        fs::rename(tmp, outFile, ec);
        if (ec)
            throw DatabaseError("Cannot replace " + outFile +
                                " with the new database: " + ec.message());
    } catch (const DatabaseError& e) {
        std::fill(key.begin(), key.end(), '\0');
        fs::remove(tmp, ec);
        if (stop->load())
            throw DatabaseError("The build of " + outFile + " was stopped; " +
                                (fs::exists(outFile, ec) ? "the old database is unchanged"
                                                         : "nothing was written"));
        throw;
    } catch (...) {
        std::fill(key.begin(), key.end(), '\0');
        fs::remove(tmp, ec);
        throw;
    }
}

}  // namespace darvex
