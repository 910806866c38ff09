#include "database/schema.h"

#include <set>

#include "database/dataset.h"
#include "protocol/hex_text.h"

namespace darvex {

namespace {
struct TableFields {
    const char* table;
    std::vector<const char*> fields;
};

// functions is read by position: it needs its label column and may have no function at all.
const std::vector<TableFields>& requiredSchema() {
    static const std::vector<TableFields> kSchema = {
        {"setup",
         {"Default_scheme", "OscRate", "OscTypePoint", "OscTypeSquare", "language", "allid"}},
        {"ID_ECU", {"ID", "NUM_DTC", "NUM_DATA", "NUM_TEST"}},
        {"Data_ECU",
         {"NUM", "SEND", "DATA_EN", "DATA_RU", "MIN", "MAX", "SING", "UNIT", "CALC", "BIT_PARAM"}},
        {"DTC_ECU", {"Num", "SEND", "DTC_EN", "DTC_RU"}},
        {"Test_ECU", {"NUM", "SEND", "TEST_EN", "TEST_RU"}},
        {"colors_scheme", {"sch_id", "sch_name"}},
        {"colors_data",
         {"id_master", "col_bg", "col_linegrid", "col_oscill", "col_title", "col_digits",
          "col_border", "font_small_name", "font_small_size", "font_small_bold", "font_small_color",
          "font_big_name", "font_big_bold", "font_big_size", "font_big_color", "col_interface"}},
        {"functions", {"hex"}},
    };
    return kSchema;
}
}  // namespace

std::vector<std::string> SchemaProblems(Connection& conn) {
    std::vector<std::string> problems;
    for (const TableFields& t : requiredSchema()) {
        // The table names are the fixed ones above, never outside text.
        const std::string sql = std::string("PRAGMA table_info(\"") + t.table + "\")";
        Statement info = conn.prepare(sql.c_str());
        std::set<std::string> have;
        while (info.step()) have.insert(LowerCase(ValueText(info.column(1))));
        if (have.empty()) {
            problems.push_back(std::string("the table ") + t.table + " is missing");
            continue;
        }
        // A view has the fields but no rows of its own to edit or to count on.
        Statement type = conn.prepare(
            "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type = 'table'");
        type.bind(1, std::string(t.table));
        if (!type.step()) {
            problems.push_back(std::string(t.table) + " is not a table");
            continue;
        }
        for (const char* f : t.fields)
            if (!have.count(LowerCase(f)))
                problems.push_back(std::string("the table ") + t.table + " lacks the field " + f);
    }
    return problems;
}

}  // namespace darvex
