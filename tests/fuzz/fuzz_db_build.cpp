// `db build` input: any bytes as the SQL source. A build either fails with a DatabaseError or
// gives a database that opens with its password, has the whole schema and loads.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/sqlite_handle.h"
#include "fuzz_db.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    if (fuzzdb::Unbounded(sql)) return 0;
    const fuzzdb::Files f = fuzzdb::Prepare(sql);
    try {
        BuildDatabase(f.sql, f.out, fuzzdb::kPassword);
    } catch (const DatabaseError&) {
        if (std::filesystem::exists(f.out + ".tmp")) __builtin_trap();
        return 0;
    }
    try {
        LoadCatalog(f.out, fuzzdb::kPassword);
    } catch (const DatabaseError&) {
        __builtin_trap();  // the build passed a database the program cannot open
    }
    return 0;
}
