#pragma once
// A data set: one table or query loaded into memory, with a current-record cursor. Column
// names are matched without regard to case. A data set loaded from a table can also be
// edited: Edit or Append, SetValue, then Post stores the change at once.

#include <string>
#include <vector>

#include "database/sqlite_handle.h"

namespace darvex {

class DataSet {
public:
    enum class State { Browse, Edit, Insert };
    using Row = std::vector<DbValue>;

    DataSet() = default;
    // A read-only data set (a query).
    DataSet(std::string name, std::vector<std::string> columns, std::vector<Row> rows);
    // Loads the rows of a fixed query. With `table` given, the query's first column must be
    // the rowid: it is kept aside, and the data set can be edited through `conn`.
    static DataSet Load(Connection& conn, const std::string& name, const char* sql,
                        const std::vector<DbValue>& params = {}, const char* table = nullptr);

    const std::string& name() const { return name_; }
    int fieldCount() const { return static_cast<int>(columns_.size()); }
    const std::string& fieldName(int i) const { return columns_.at(static_cast<std::size_t>(i)); }
    // Index of a column by name (without regard to case), or -1.
    int findField(const std::string& field) const;
    // The current record's value; null when there is no current record. An unknown column
    // name is an error naming the column and the data set.
    const DbValue& fieldByName(const std::string& field) const;
    const DbValue& fieldByIndex(int i) const;

    int recordCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    int recNo() const { return cur_; }  // 0-based; recordCount() at the end
    bool eof() const { return cur_ >= recordCount(); }
    void first() { cur_ = 0; }
    // Moves to record r (0-based), or to the end when r is out of range.
    void moveTo(int r) { cur_ = r >= 0 && r < recordCount() ? r : recordCount(); }
    void next() {
        if (cur_ < recordCount()) ++cur_;
    }
    // Moves to the first record whose column equals `value` (whole value, case-sensitive; a
    // number matches a text that reads as the same number). Stays put when none does.
    bool Locate(const std::string& field, const DbValue& value);

    State state() const { return state_; }
    bool editable() const { return conn_ != nullptr; }
    void Edit();
    void Append();
    void SetValue(const std::string& field, const DbValue& value);
    void Post();
    void Cancel();
    void Delete();

private:
    int fieldIndexOrThrow(const std::string& field) const;
    void requireEditable(const char* what) const;

    std::string name_;
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    int cur_ = 0;
    // Editing: the table, its connection and the rowid of each row.
    Connection* conn_ = nullptr;
    std::string table_;
    std::vector<int64_t> rowids_;
    State state_ = State::Browse;
    Row pending_;
};

// Restores a data set's position after a walk over its records.
struct KeepPosition {
    DataSet& ds;
    int rec;
    explicit KeepPosition(DataSet& d) : ds(d), rec(d.recNo()) {}
    ~KeepPosition() { ds.moveTo(rec); }
};

// Text of a value as shown to a person: integers in decimal, floating point with up to 15
// significant digits, null as the empty text.
std::string ValueText(const DbValue& v);

}  // namespace darvex
