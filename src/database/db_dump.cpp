/*
 * Prints every table of the keyed database as readable text. DumpDatabase builds the key from the
 * password, opens the file read-only, then loads each entry of kTables in turn. For each it writes
 * a header with the record count, a line of field names, and one line per record, with shown
 * turning each cell into text.
 */
#include <algorithm>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"

namespace darvex {

namespace {
// One table to print: the name used in its header and passed to DataSet::Load, and the query that
// reads its own columns in rowid order.
struct DumpedTable {
    const char* name;
    const char* sql;
};

// Every table of the database, in the order the data module opens them.
constexpr DumpedTable kTables[] = {
    {"setup", "SELECT * FROM setup ORDER BY rowid"},
    {"ID_ECU", "SELECT * FROM ID_ECU ORDER BY rowid"},
    {"colors_scheme", "SELECT * FROM colors_scheme ORDER BY rowid"},
    {"colors_data", "SELECT * FROM colors_data ORDER BY rowid"},
    {"functions", "SELECT * FROM functions ORDER BY rowid"},
    {"Data_ECU", "SELECT * FROM Data_ECU ORDER BY rowid"},
    {"DTC_ECU", "SELECT * FROM DTC_ECU ORDER BY rowid"},
    {"Test_ECU", "SELECT * FROM Test_ECU ORDER BY rowid"},
};

// A null prints as the word NULL, and newline and carriage return become two-character escapes, so
// a stored text a, newline, b prints as a\nb and a record never spans lines.
std::string shown(const DbValue& v) {
    if (IsNull(v)) return "NULL";
    std::string out;
    for (char c : ValueText(v)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}
}  // namespace

void DumpDatabase(const std::string& file, const std::string& password, std::ostream& out) {
    PasswordBuilder builder(password);
    std::string key = RemoveFillers(builder.RunToCompletion());
    Connection conn = OpenKeyed(file, key, Connection::Mode::ReadOnly);
    // The key is wiped once the connection is open, since nothing later needs it.
    std::fill(key.begin(), key.end(), '\0');
    for (const DumpedTable& t : kTables) {
        DataSet ds = DataSet::Load(conn, t.name, t.sql);
        out << "== " << t.name << " (" << ds.recordCount() << " records) ==\n";
        for (int i = 0; i < ds.fieldCount(); ++i) out << (i ? " | " : "") << ds.fieldName(i);
        out << '\n';
        for (const DataSet::Row& row : ds.rows()) {
            for (std::size_t i = 0; i < row.size(); ++i) out << (i ? " | " : "") << shown(row[i]);
            out << '\n';
        }
        out << '\n';
    }
}

}  // namespace darvex
