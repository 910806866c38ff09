// `db check` on databases built from the sample schema and mutated rows: the checker must
// cope with any contents the build lets through.

#include <cstdint>
#include <string>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/sqlite_handle.h"
#include "fuzz_db.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string rows(reinterpret_cast<const char*>(data), size);
    if (fuzzdb::Unbounded(rows)) return 0;
    const fuzzdb::Files f = fuzzdb::Prepare(std::string(fuzzdb::kSchema) + rows);
    try {
        BuildDatabase(f.sql, f.out, fuzzdb::kPassword);
    } catch (const DatabaseError&) {
        return 0;
    }
    CheckDatabase(f.out, fuzzdb::kPassword);
    return 0;
}
