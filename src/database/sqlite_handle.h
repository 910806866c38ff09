#pragma once
// A thin RAII layer over SQLCipher's C API. SQL texts are fixed; every outside value is bound
// as a parameter. Qt's SQL module is never loaded beside it (it carries the same symbols).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace darvex {

// A database failure a person can act on: the message names the file and what to do.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One cell: null, integer, floating point or text (blobs are read as text).
using DbValue = std::variant<std::monostate, int64_t, double, std::string>;

inline bool IsNull(const DbValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

class Statement;

// Keys an open engine handle with `key`. The key text is never kept or reported.
int KeyHandle(sqlite3* db, const std::string& key);
// Key derivation rounds for the keys set from now on; 0 keeps the engine's default. Only the
// fuzz targets lower it, so that they exercise the database and not the key derivation.
void SetKeyDerivationRounds(int rounds);

class Connection {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    Connection() = default;
    // Opens `path`; a missing file is an error unless `mode` is Create. Nothing is read yet.
    Connection(const std::string& path, Mode mode);
    ~Connection();
    Connection(Connection&& o) noexcept;
    Connection& operator=(Connection&& o) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Sets the encryption key. The key text is never kept or reported.
    void key(const std::string& key);
    // Runs a fixed SQL text that takes no parameters.
    void exec(const char* sql);
    Statement prepare(const char* sql);
    // The engine's last error text and code.
    std::string errorText() const;
    int errorCode() const;
    void close();

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string path)
        : db_(db), stmt_(stmt), path_(std::move(path)) {}
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Parameters count from 1.
    Statement& bind(int i, const DbValue& v);
    // Moves to the next row; false at the end.
    bool step();
    void reset();
    int columnCount() const;
    std::string columnName(int i) const;
    DbValue column(int i) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::string path_;
};

}  // namespace darvex
