/*
 * Wraps the SQLCipher C handles in move-only owners that turn every failing call into a
 * DatabaseError naming the file. Connection opens, keys, runs and prepares. Each Statement it
 * prepares carries the raw handle and the path, so its own failures can report the engine's
 * message. KeyHandle reads the round count that SetKeyDerivationRounds stores in a file-level
 * variable, so a setting applies to every key set afterwards, on any connection.
 */
#include "database/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

namespace darvex {

namespace {
[[noreturn]] void fail(sqlite3* db, const std::string& path, const std::string& what) {
    std::string msg = "Database " + path + ": " + what;
    // The engine's text is added only when there is a handle to ask.
    if (db) msg += ": " + std::string(sqlite3_errmsg(db));
    throw DatabaseError(msg);
}
int gKeyRounds = 0;
}  // namespace

void SetKeyDerivationRounds(int rounds) {
    gKeyRounds = rounds;
}

int KeyHandle(sqlite3* db, const std::string& key) {
    int rc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    // kdf_iter is set right after the key, and only when a round count was chosen; 0 keeps the
    // engine default.
    if (rc == SQLITE_OK && gKeyRounds > 0) {
        const std::string pragma = "PRAGMA kdf_iter = " + std::to_string(gKeyRounds);
        rc = sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    }
    return rc;
}

Connection::Connection(const std::string& path, Mode mode) : path_(path) {
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
    // A failed open can still leave a handle that must be closed; a null handle means no memory
    // was available for one.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = "Cannot open the database " + path + ": " +
                          (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(msg);
    }
}

Connection::~Connection() {
    close();
}

Connection::Connection(Connection&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), path_(std::move(o.path_)) {}

Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        close();
        db_ = std::exchange(o.db_, nullptr);
        path_ = std::move(o.path_);
    }
    return *this;
}

void Connection::close() {
    // sqlite3_close_v2 defers the real close while prepared statements remain unfinalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Connection::key(const std::string& key) {
    if (KeyHandle(db_, key) != SQLITE_OK) fail(db_, path_, "the key could not be set");
}

void Connection::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        // The engine allocates the error text, so it must be released with sqlite3_free.
        sqlite3_free(err);
        throw DatabaseError("Database " + path_ + ": " + msg);
    }
}

Statement Connection::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 makes the engine read the SQL up to its terminating NUL.
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(db_, path_, std::string("cannot prepare \"") + sql + "\"");
    return Statement(db_, stmt, path_);
}

std::string Connection::errorText() const {
    return db_ ? sqlite3_errmsg(db_) : "";
}
int Connection::errorCode() const {
    // Without a handle, the code reported is SQLITE_MISUSE.
    return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)), path_(std::move(o.path_)) {}

Statement& Statement::bind(int i, const DbValue& v) {
    int rc = SQLITE_OK;
    if (IsNull(v)) {
        rc = sqlite3_bind_null(stmt_, i);
    } else if (auto p = std::get_if<int64_t>(&v)) {
        rc = sqlite3_bind_int64(stmt_, i, *p);
    } else if (auto d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(stmt_, i, *d);
    } else {
        const std::string& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes the engine copy the text, so `v` need not outlive the call.
        rc = sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail(db_, path_, "cannot bind parameter " + std::to_string(i));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any code other than a row or the end, such as a busy database, throws.
    fail(db_, path_, "query failed");
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Bindings are cleared too, so a reused statement starts with every parameter NULL.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

DbValue Statement::column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, i);
        default: {
            // Text and blob cells are both read as raw bytes, with the length asked after the
            // pointer. An empty value yields a null pointer and so an empty string.
            const void* p = sqlite3_column_blob(stmt_, i);
            int n = sqlite3_column_bytes(stmt_, i);
            return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                     : std::string();
        }
    }
}

}  // namespace darvex
