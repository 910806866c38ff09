/*
 * Holds the rows of a query in memory behind a cursor and, for a data set loaded with a table
 * name, writes edits back through the connection. Load fills columns_ and rows_; for a table it
 * also fills rowids_, whose entries line up with rows_ by index, and Post and Delete keep the two
 * vectors aligned. Edit or Append fill pending_ and switch state_, and while not browsing,
 * fieldByIndex reads pending_ instead of the cursor row. Post builds an UPDATE or INSERT from
 * columns_, binds pending_ in column order, then copies the result into rows_.
 */
#include "database/dataset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace darvex {

namespace {
// Folds ASCII only: just A to Z are lowered, so other bytes must match exactly. Texts of different
// length never match, so "Num" matches "NUM" but "Nu" does not.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Accepts integers, doubles and texts that parse whole as a finite number. For example "12.5"
// gives 12.5, while "12abc", "" and "inf" fail, because strtod must stop at the terminator and the
// result must be finite.
bool asNumber(const DbValue& v, double& out) {
    if (auto i = std::get_if<int64_t>(&v)) {
        out = static_cast<double>(*i);
        return true;
    }
    if (auto d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    if (auto s = std::get_if<std::string>(&v)) {
        if (s->empty()) return false;
        char* end = nullptr;
        out = std::strtod(s->c_str(), &end);
        return end && *end == '\0' && std::isfinite(out);
    }
    return false;
}

// A null never equals anything, not even another null. Two texts compare byte for byte; otherwise
// both sides go through asNumber, so the integer 5 equals the text "5.0", while the texts "5" and
// "5.0" differ.
bool equalValues(const DbValue& a, const DbValue& b) {
    if (IsNull(a) || IsNull(b)) return false;
    auto sa = std::get_if<std::string>(&a);
    auto sb = std::get_if<std::string>(&b);
    if (sa && sb) return *sa == *sb;
    double x = 0, y = 0;
    return asNumber(a, x) && asNumber(b, y) && x == y;
}

// Doubles any quote inside the name, so a"b becomes "a""b" in the SQL.
std::string quoted(const std::string& id) {
    std::string q = "\"";
    for (char c : id) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Shared default value, so fieldByIndex can return a reference when the cursor is past the end.
const DbValue kNull{};
}  // namespace

// %.15g keeps up to 15 significant digits and drops trailing zeros, so 2.5 prints as 2.5 and 1e20
// as 1e+20; a value that is neither a number nor a text gives an empty text.
std::string ValueText(const DbValue& v) {
    if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return "";
}

DataSet::DataSet(std::string name, std::vector<std::string> columns, std::vector<Row> rows)
    : name_(std::move(name)), columns_(std::move(columns)), rows_(std::move(rows)) {}

// Parameters bind from index 1 in vector order. With a table, column 0 of each result row is the
// rowid and is left out of columns_ and the row; a non-integer rowid is stored as 0. Only a
// pointer to conn is kept, so the connection must outlive the data set for editing.
DataSet DataSet::Load(Connection& conn, const std::string& name, const char* sql,
                      const std::vector<DbValue>& params, const char* table) {
    Statement st = conn.prepare(sql);
    for (std::size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i) + 1, params[i]);
    DataSet ds;
    ds.name_ = name;
    const int skip = table ? 1 : 0;
    for (int i = skip; i < st.columnCount(); ++i) ds.columns_.push_back(st.columnName(i));
    while (st.step()) {
        Row row;
        row.reserve(ds.columns_.size());
        for (int i = skip; i < st.columnCount(); ++i) row.push_back(st.column(i));
        if (table) {
            DbValue id = st.column(0);
            ds.rowids_.push_back(std::holds_alternative<int64_t>(id) ? std::get<int64_t>(id) : 0);
        }
        ds.rows_.push_back(std::move(row));
    }
    if (table) {
        ds.conn_ = &conn;
        ds.table_ = table;
    }
    return ds;
}

// Returns the first match, so of two columns that differ only in case, the earlier one wins.
int DataSet::findField(const std::string& field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (sameName(columns_[i], field)) return static_cast<int>(i);
    return -1;
}

int DataSet::fieldIndexOrThrow(const std::string& field) const {
    int i = findField(field);
    if (i < 0) throw DatabaseError("Field '" + field + "' not found in the data set " + name_);
    return i;
}

const DbValue& DataSet::fieldByName(const std::string& field) const {
    return fieldByIndex(fieldIndexOrThrow(field));
}

// Outside Browse the value comes from the pending row, whatever the cursor. At the end the index
// is still checked against columns_, so a bad index throws std::out_of_range rather than returning
// null.
const DbValue& DataSet::fieldByIndex(int i) const {
    if (state_ != State::Browse) return pending_.at(static_cast<std::size_t>(i));
    if (eof()) {
        (void)columns_.at(static_cast<std::size_t>(i));
        return kNull;
    }
    return rows_[static_cast<std::size_t>(cur_)].at(static_cast<std::size_t>(i));
}

// Scans from the first row whatever the current position, and moves cur_ only on a match; a null
// value never locates any row.
bool DataSet::Locate(const std::string& field, const DbValue& value) {
    const auto k = static_cast<std::size_t>(fieldIndexOrThrow(field));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (equalValues(rows_[r][k], value)) {
            cur_ = static_cast<int>(r);
            return true;
        }
    }
    return false;
}

void DataSet::requireEditable(const char* what) const {
    if (!conn_) throw DatabaseError("The data set " + name_ + " is read-only: cannot " + what);
}

// A read-only data set throws before the state is looked at. Calling Edit while already editing or
// inserting does nothing and keeps the pending values.
void DataSet::Edit() {
    requireEditable("edit");
    if (state_ != State::Browse) return;
    if (eof()) throw DatabaseError("The data set " + name_ + " has no current record to edit");
    pending_ = rows_[static_cast<std::size_t>(cur_)];
    state_ = State::Edit;
}

// Replaces any pending edit with one default value per column; the cursor does not move until
// Post.
void DataSet::Append() {
    requireEditable("append");
    pending_.assign(columns_.size(), DbValue{});
    state_ = State::Insert;
}

// The column is resolved before any state change, so an unknown name leaves the state as it was.
// From Browse this calls Edit, which throws on a read-only data set or at the end.
void DataSet::SetValue(const std::string& field, const DbValue& value) {
    const auto k = static_cast<std::size_t>(fieldIndexOrThrow(field));
    if (state_ == State::Browse) Edit();
    pending_[k] = value;
}

void DataSet::Cancel() {
    state_ = State::Browse;
    pending_.clear();
}

// Every column is written, not only the ones SetValue changed. The UPDATE binds the columns as 1
// to n and the rowid as n+1; the INSERT binds 1 to n.
void DataSet::Post() {
    if (state_ == State::Browse) return;
    // Column names come from the table's own schema, never from outside input.
    std::string sql;
    if (state_ == State::Edit) {
        sql = "UPDATE " + quoted(table_) + " SET ";
        for (std::size_t i = 0; i < columns_.size(); ++i)
            sql += (i ? ", " : "") + quoted(columns_[i]) + " = ?";
        sql += " WHERE rowid = ?";
    } else {
        sql = "INSERT INTO " + quoted(table_) + " (";
        std::string marks;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql += (i ? ", " : "") + quoted(columns_[i]);
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
    }
    Statement st = conn_->prepare(sql.c_str());
    for (std::size_t i = 0; i < pending_.size(); ++i) st.bind(static_cast<int>(i) + 1, pending_[i]);
    if (state_ == State::Edit) {
        // Edit copied the row at cur_, and the update goes to the rowid at cur_ now, so the cursor
        // must stay put between Edit and Post.
        st.bind(static_cast<int>(pending_.size()) + 1, rowids_[static_cast<std::size_t>(cur_)]);
        st.step();
        rows_[static_cast<std::size_t>(cur_)] = pending_;
    } else {
        st.step();
        // Gets the rowid of the row just inserted, then rereads that row so values filled in by
        // the engine replace the pending ones.
        Statement last = conn_->prepare("SELECT last_insert_rowid()");
        last.step();
        DbValue id = last.column(0);
        // An auto-increment key is filled in by the engine: reread the row as stored.
        Statement again =
            conn_->prepare(("SELECT * FROM " + quoted(table_) + " WHERE rowid = ?").c_str());
        again.bind(1, id);
        Row stored = pending_;
        // When the reread finds no row, the pending values are kept. Columns are copied by
        // position, only as many as both rows have.
        if (again.step())
            for (int i = 0; i < again.columnCount() && i < static_cast<int>(stored.size()); ++i)
                stored[static_cast<std::size_t>(i)] = again.column(i);
        rows_.push_back(stored);
        rowids_.push_back(std::get<int64_t>(id));
        // The new row is appended at the end of rows_, whatever the table's own order, and the
        // cursor lands on it.
        cur_ = recordCount() - 1;
    }
    state_ = State::Browse;
    pending_.clear();
}

// Any pending edit is dropped first, and at the end nothing is deleted. After the erase, cur_
// points to the following row, or to the end when the last row went.
void DataSet::Delete() {
    requireEditable("delete");
    Cancel();
    if (eof()) return;
    Statement st = conn_->prepare(("DELETE FROM " + quoted(table_) + " WHERE rowid = ?").c_str());
    st.bind(1, rowids_[static_cast<std::size_t>(cur_)]);
    st.step();
    rows_.erase(rows_.begin() + cur_);
    rowids_.erase(rowids_.begin() + cur_);
}

}  // namespace darvex
