#pragma once
// The options dialog on a copy of the sample database, with message boxes that record what
// they were asked and answer questions as told.

#include <memory>
#include <string>
#include <vector>

#include "database/db_fixture.h"
#include "database/module.h"
#include "database/password.h"
#include "graph_test_support.h"
#include "presentation/selectpar.h"
#include "support/message_boxes.h"

namespace darvex::testing {

inline std::unique_ptr<Tdmm> OpenModule(const std::string& file) {
    auto dm = std::make_unique<Tdmm>();
    PasswordBuilder b(kTestPassword);
    dm->SetPassword(b.RunToCompletion());
    dm->ConnectToBase(file);
    return dm;
}

// Runs fixed SQL on the database file through a connection of its own.
inline void RunSql(const std::string& file, const char* sql) {
    Connection c = OpenKeyed(file, kTestPassword, Connection::Mode::ReadWrite);
    c.exec(sql);
}

// One value read back from the file through a fresh connection.
inline std::string Query(const std::string& file, const char* sql) {
    Connection c = OpenKeyed(file, kTestPassword, Connection::Mode::ReadOnly);
    Statement st = c.prepare(sql);
    return st.step() ? ValueText(st.column(0)) : std::string("<no row>");
}

}  // namespace darvex::testing
