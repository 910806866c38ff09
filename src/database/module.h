#pragma once
// Tdmm, the data module: owns the diagnostic database connection and its data sets, the
// null-safe readers, and the effects of opening and closing the tables.

#include <functional>
#include <memory>
#include <string>

#include "database/catalog.h"
#include "database/dataset.h"
#include "database/sqlite_handle.h"

namespace darvex {

constexpr const char* kDatabaseFileName = "vex.abs";
constexpr int kDividerBaseOnOpen = 70;

// The graph's two drawing flags, copied from the setup record.
struct GraphFlags {
    bool OscTypePoint = false;
    bool OscTypeSquare = false;
};

class Tdmm {
public:
    Tdmm();
    ~Tdmm();
    Tdmm(const Tdmm&) = delete;
    Tdmm& operator=(const Tdmm&) = delete;

    // The 16-character build text of a PasswordBuilder; until it is given, the password is
    // the placeholder and ConnectToBase waits.
    void SetPassword(const std::string& buildText);
    bool PasswordReady() const;

    // Opens `file` and then its tables in order: setup, ID_ECU, colors_scheme, colors_data,
    // functions, Data_ECU, the DTC_ECU query and the Test_ECU query. While the password is not
    // ready, calls `waitOnce` (which should let the timer building it run); without it that
    // is an error. A missing file, a file that is not a database and a wrong password are
    // DatabaseErrors with their own messages.
    void ConnectToBase(const std::string& file, const std::function<void()>& waitOnce = {});
    bool IsOpen() const;
    // Posts pending edits and closes everything.
    void Close();

    // The data sets; valid while open.
    DataSet& setup() { return setup_; }
    DataSet& idEcu() { return idEcu_; }
    DataSet& colorsScheme() { return colorsScheme_; }
    DataSet& colorsData() { return colorsData_; }
    DataSet& functions() { return functions_; }
    DataSet& dataEcu() { return dataEcu_; }
    DataSet& dtcQuery() { return dtcQuery_; }
    DataSet& testQuery() { return testQuery_; }

    // colors_data is the detail of colors_scheme: after moving the master, this reloads the
    // detail rows whose id_master equals the master's sch_id.
    void FollowMaster();
    // Positions colors_scheme on `schId` and follows it; false (nothing moved) when absent.
    bool SelectScheme(int64_t schId);
    // A new colour scheme named `name` whose colour record is a copy of the current scheme's
    // (colours, fonts, tone), both stored in one transaction: both or neither. The scheme table
    // is then on the new scheme and the colour record follows it. A scheme without a colour
    // record gives one without. Returns the new sch_id; a refusal is a DatabaseError and leaves
    // the data sets as they were.
    int64_t AddScheme(const std::string& name);

    // After-open of setup, ID_ECU and Data_ECU: DividerBase 70 and the graph flags.
    void tSetupAfterOpen();
    // After-open of functions: rebuilds the function tables.
    void aMathAfterOpen();
    // Before-close of any data set: a pending edit or insert is posted.
    static void BeforeClose(DataSet& ds);

    int DividerBase() const { return dividerBase_; }
    GraphFlags graphFlags() const { return graphFlags_; }
    const FunctionTables& functionTables() const { return functionTables_; }

    // Everything the session engine needs, read from the open data sets.
    Catalog LoadCatalog();

    // Null-safe readers of a column of the current record by name. A null value gives false,
    // the empty text, 0 or the date-time epoch. An unknown column is a DatabaseError.
    static bool ReadBool(const DataSet& ds, const std::string& field);
    static std::string ReadStr(const DataSet& ds, const std::string& field);
    static DbValue ReadVal(const DataSet& ds, const std::string& field);
    static double ReadDouble(const DataSet& ds, const std::string& field);
    // Days since 1899-12-30 with the time as the fraction; a text in the form
    // "YYYY-MM-DD[ HH:MM[:SS]]" is converted, anything unreadable gives 0.
    static double ReadDate(const DataSet& ds, const std::string& field);

private:
    void openTables();

    std::string password_;
    std::unique_ptr<Connection> conn_;
    DataSet setup_, idEcu_, colorsScheme_, colorsData_, functions_, dataEcu_, dtcQuery_, testQuery_;
    int dividerBase_ = 0;
    GraphFlags graphFlags_;
    FunctionTables functionTables_;
};

// Opens `file` with its password setting (DARVEX_DB_PASSWORD, or the vex.key beside the file;
// see database/password.h), built at once, and loads the Catalog.
Catalog LoadCatalog(const std::string& file);
// The same with a given eight-character password.
Catalog LoadCatalog(const std::string& file, const std::string& password);

// Refuses a path that is missing, a folder, not a regular file or plainly damaged (empty,
// shorter than a page, not whole pages, an unencrypted SQLite file), with a message for each.
void CheckDatabaseFile(const std::string& file);

// Opens `file` in `mode`, keyed with `password` and checked with a first read. Used by the
// data module and the database tools; the errors are those of Tdmm::ConnectToBase.
Connection OpenKeyed(const std::string& file, const std::string& password, Connection::Mode mode);

}  // namespace darvex
