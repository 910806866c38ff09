// darvex-dbbuild: builds the diagnostic database from its SQL source, keyed with the password
// of the setting (DARVEX_DB_PASSWORD, or the built-in one).

#include <iostream>

#include "database/db_tools.h"
#include "database/password.h"
#include "database/sqlite_handle.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: darvex-dbbuild SQL-FILE OUT-FILE\n";
        return 2;
    }
    try {
        darvex::PasswordBuilder builder;
        darvex::BuildDatabase(argv[1], argv[2], darvex::RemoveFillers(builder.RunToCompletion()));
    } catch (const darvex::DatabaseError& e) {
        std::cerr << "darvex-dbbuild: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
