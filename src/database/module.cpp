/*
 * Opens the keyed diagnostic database and keeps its tables loaded. CheckDatabaseFile and OpenKeyed
 * refuse missing, odd or damaged files and a wrong key, each with its own message. Tdmm waits for
 * its password, opens through OpenKeyed and loads eight data sets in a fixed order, with
 * after-open steps deriving DividerBase, the graph flags and the function tables. Close posts
 * pending edits before dropping everything, and LoadCatalog copies the loaded records into a
 * Catalog through the null-safe readers.
 */
#include "database/module.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "database/password.h"
#include "protocol/hex_text.h"

namespace darvex {

namespace {
namespace fs = std::filesystem;

const char* const kRebuildHint = "rebuild it from its SQL source with darvex-cli db build";

// The smallest page of an encrypted database file; the file is always whole pages.
constexpr std::uintmax_t kCipherPage = 1024;

// Why a file is plainly no database at all, told from its size and first bytes; empty when it
// might be one.
std::string plainDamage(const std::string& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // A size that cannot be read proves nothing, so the file is passed on for the open to judge.
    if (ec) return "";
    if (size == 0) return "it is empty";
    // Example: a 1536-byte file passes this test but fails the next, since 1536 % 1024 is 512.
    if (size < kCipherPage) return "it is shorter than one page";
    if (size % kCipherPage != 0) return "its size is not a whole number of pages";
    std::ifstream in(file, std::ios::binary);
    // The file is at least one page long by now, so all 16 header bytes can be read; a file
    // starting with the standard SQLite header was stored without encryption.
    std::string head(16, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    if (head == std::string("SQLite format 3\0", 16))
        return "it is a plain, unencrypted SQLite file";
    return "";
}

[[noreturn]] void throwDamaged(const std::string& file, const std::string& why) {
    throw DatabaseError("The database file " + file + " is damaged (" + why +
                        "): replace it with the diagnostic database vex.abs, or " + kRebuildHint);
}

[[noreturn]] void throwWontOpen(const std::string& file) {
    throw DatabaseError("The database " + file + " does not open: wrong password or damaged " +
                        "file. The password is taken from " + kPasswordVariable +
                        " when it is set, otherwise from " + KeyFilePath(file) + "; or " +
                        kRebuildHint);
}

// Never throws: text must be wholly numeric or counts as 0, null and non-finite values give 0, and
// out-of-range values clamp, so 2.5 gives 3, "7x" gives 0 and 1e12 gives the int32 maximum.
int32_t toInt32(const DbValue& v) {
    double d = 0;
    if (auto i = std::get_if<int64_t>(&v)) {
        d = static_cast<double>(*i);
    } else if (auto f = std::get_if<double>(&v)) {
        d = *f;
    } else if (auto s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        d = std::strtod(s->c_str(), &end);
        if (!end || *end != '\0') d = 0;
    }
    if (!std::isfinite(d)) return 0;
    d = std::round(d);
    if (d > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (d < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Days from 1899-12-30 to the given civil date.
double daysFromEpoch(int y, int m, int d) {
    // Days from 1970-01-01 (Howard Hinnant's days_from_civil), then shifted.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example: 1970-01-01 gives era 4, yoe 369 and doy 306, so era*146097 + doe is exactly
    // 719468 and the result is 25569.
    return static_cast<double>(era * 146097 + doe - 719468) + 25569.0;
}

}  // namespace

// The checks run from the broadest failure to the narrowest, so each path gets its most specific
// message; the error_code overloads never throw, and a path whose existence cannot be checked is
// reported as not found.
void CheckDatabaseFile(const std::string& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        throw DatabaseError("The database file " + file + " was not found: put vex.abs beside " +
                            "the program, or build it with darvex-cli db build");
    if (fs::is_directory(file, ec))
        throw DatabaseError("The path " + file + " is a folder, not a database file");
    if (!fs::is_regular_file(file, ec))
        throw DatabaseError("The path " + file + " is not a file (a device or a pipe?), so it " +
                            "is not a database file");
    const std::string damage = plainDamage(file);
    if (!damage.empty()) throwDamaged(file, damage);
}

Connection OpenKeyed(const std::string& file, const std::string& password, Connection::Mode mode) {
    CheckDatabaseFile(file);
    Connection conn(file, mode);
    // Setting the key checks nothing; a wrong key only shows as SQLITE_NOTADB at prepare or step,
    // so both are wrapped, and any other error is rethrown unchanged.
    conn.key(password);
    // The key is only tried at the first read.
    Statement st = [&] {
        try {
            return conn.prepare("SELECT count(*) FROM sqlite_master");
        } catch (const DatabaseError&) {
            if (conn.errorCode() == SQLITE_NOTADB) throwWontOpen(file);
            throw;
        }
    }();
    try {
        st.step();
    } catch (const DatabaseError&) {
        if (conn.errorCode() == SQLITE_NOTADB) throwWontOpen(file);
        throw;
    }
    if (ValueText(st.column(0)) == "0")
        throw DatabaseError("The file " + file + " holds no tables, so it is not the diagnostic " +
                            "database: " + kRebuildHint);
    return conn;
}

Tdmm::Tdmm() : password_(kPasswordPlaceholder) {}

Tdmm::~Tdmm() {
    // Close can throw while posting a pending edit; a destructor must not throw, and the password
    // is wiped either way.
    try {
        Close();
    } catch (...) {
        // Closing at program end: a failed post cannot be reported anywhere.
    }
    std::fill(password_.begin(), password_.end(), '\0');
}

void Tdmm::SetPassword(const std::string& buildText) {
    password_ = buildText;
}

bool Tdmm::PasswordReady() const {
    return password_ != kPasswordPlaceholder;
}

bool Tdmm::IsOpen() const {
    return conn_ != nullptr;
}

void Tdmm::ConnectToBase(const std::string& file, const std::function<void()>& waitOnce) {
    // Each waitOnce call may let the password be built; without one, a missing password fails at
    // once instead of looping forever.
    while (!PasswordReady()) {
        if (!waitOnce)
            throw DatabaseError("The database " + file + " cannot be opened before its " +
                                "password has been built");
        waitOnce();
    }
    Close();
    // The key passed to OpenKeyed is password_ with fillers removed, and this copy is wiped on
    // both the failing and the succeeding path.
    std::string key = RemoveFillers(password_);
    try {
        conn_ = std::make_unique<Connection>(OpenKeyed(file, key, Connection::Mode::ReadWrite));
    } catch (...) {
        std::fill(key.begin(), key.end(), '\0');
        throw;
    }
    std::fill(key.begin(), key.end(), '\0');
    try {
        openTables();
    } catch (...) {
        // A table that fails to load drops the connection, so IsOpen reports false after a failed
        // connect.
        conn_.reset();
        throw;
    }
}

void Tdmm::openTables() {
    Connection& c = *conn_;
    auto load = [&](const std::string& name, const char* sql, const char* table,
                    const std::vector<DbValue>& params = {}) {
        try {
            return DataSet::Load(c, name, sql, params, table);
        } catch (const DatabaseError& e) {
            throw DatabaseError("The database " + c.path() + " lacks the table " + name +
                                " or it is damaged (" + e.what() + "): " + kRebuildHint);
        }
    };
    setup_ = load("setup", "SELECT rowid, * FROM setup ORDER BY rowid", "setup");
    // Order matters: tSetupAfterOpen reads the current setup record, colors_data binds the sch_id
    // of the scheme loaded just above (0 when null), and aMathAfterOpen reads the functions rows.
    tSetupAfterOpen();
    idEcu_ = load("ID_ECU", "SELECT rowid, * FROM ID_ECU ORDER BY rowid", "ID_ECU");
    tSetupAfterOpen();
    colorsScheme_ =
        load("colors_scheme", "SELECT rowid, * FROM colors_scheme ORDER BY rowid", "colors_scheme");
    colorsData_ =
        load("colors_data", "SELECT rowid, * FROM colors_data WHERE id_master = ? ORDER BY rowid",
             "colors_data", {Tdmm::ReadVal(colorsScheme_, "sch_id")});
    functions_ = load("functions", "SELECT rowid, * FROM functions ORDER BY rowid", "functions");
    aMathAfterOpen();
    dataEcu_ = load("Data_ECU", "SELECT rowid, * FROM Data_ECU ORDER BY rowid", "Data_ECU");
    tSetupAfterOpen();
    // These two queries are loaded without a table name, unlike the others; Test_ECU has no ORDER
    // BY, so its record order is whatever SQLite returns.
    dtcQuery_ = load("DTC_ECU", "SELECT * FROM DTC_ECU\nORDER BY Send", nullptr);
    testQuery_ = load("Test_ECU", "SELECT * FROM Test_ECU", nullptr);
}

void Tdmm::Close() {
    if (!conn_) return;
    // Every data set is posted before any is cleared, so a failing post throws with all data sets
    // and the connection still in place.
    for (DataSet* ds : {&setup_, &idEcu_, &colorsScheme_, &colorsData_, &functions_, &dataEcu_,
                        &dtcQuery_, &testQuery_})
        BeforeClose(*ds);
    for (DataSet* ds : {&setup_, &idEcu_, &colorsScheme_, &colorsData_, &functions_, &dataEcu_,
                        &dtcQuery_, &testQuery_})
        *ds = DataSet();
    conn_.reset();
}

void Tdmm::BeforeClose(DataSet& ds) {
    // Any state other than Browse means a pending change, which is posted rather than lost.
    if (ds.state() != DataSet::State::Browse) ds.Post();
}

void Tdmm::FollowMaster() {
    // The old detail is posted before the reload replaces it, or a pending colour edit would be
    // lost.
    BeforeClose(colorsData_);
    colorsData_ =
        DataSet::Load(*conn_, "colors_data",
                      "SELECT rowid, * FROM colors_data WHERE id_master = ? ORDER BY rowid",
                      {ReadVal(colorsScheme_, "sch_id")}, "colors_data");
}

bool Tdmm::SelectScheme(int64_t schId) {
    if (!colorsScheme_.Locate("sch_id", schId)) return false;
    FollowMaster();
    return true;
}

int64_t Tdmm::AddScheme(const std::string& name) {
    BeforeClose(colorsData_);
    // The current colour record is copied before anything changes; an empty detail at eof means
    // the new scheme gets no colour record.
    const bool copy = !colorsData_.eof();
    const DataSet::Row colours =
        copy ? colorsData_.rows()[static_cast<std::size_t>(colorsData_.recNo())] : DataSet::Row{};
    const int schemeAt = colorsScheme_.recNo();
    // A savepoint, so the two inserts commit or roll back together whether or not a transaction is
    // already open.
    conn_->exec("SAVEPOINT add_scheme");
    int64_t id = 0;
    try {
        colorsScheme_.Append();
        colorsScheme_.SetValue("sch_name", name);
        colorsScheme_.Post();
        const DbValue key = ReadVal(colorsScheme_, "sch_id");
        if (const auto* n = std::get_if<int64_t>(&key)) id = *n;
        if (copy) {
            colorsData_.Append();
            // Field k of the copied row goes to field k; id_master is then overwritten so the copy
            // belongs to the new scheme.
            for (int k = 0; k < colorsData_.fieldCount(); ++k)
                colorsData_.SetValue(colorsData_.fieldName(k),
                                     colours[static_cast<std::size_t>(k)]);
            colorsData_.SetValue("id_master", key);
            colorsData_.Post();
        }
        conn_->exec("RELEASE add_scheme");
    } catch (...) {
        // Cancel both pending appends and undo whatever reached the file; a failing rollback is
        // ignored so the original error is rethrown. The schemes are reloaded and moved back to
        // the remembered position.
        colorsScheme_.Cancel();
        colorsData_.Cancel();
        try {
            conn_->exec("ROLLBACK TO add_scheme");
            conn_->exec("RELEASE add_scheme");
        } catch (const DatabaseError&) {
        }
        // The data sets go back to what is stored.
        colorsScheme_ =
            DataSet::Load(*conn_, "colors_scheme",
                          "SELECT rowid, * FROM colors_scheme ORDER BY rowid", {}, "colors_scheme");
        colorsScheme_.moveTo(schemeAt);
        FollowMaster();
        throw;
    }
    FollowMaster();
    return id;
}

void Tdmm::tSetupAfterOpen() {
    dividerBase_ = kDividerBaseOnOpen;
    graphFlags_.OscTypePoint = ReadBool(setup_, "OscTypePoint");
    graphFlags_.OscTypeSquare = ReadBool(setup_, "OscTypeSquare");
}

void Tdmm::aMathAfterOpen() {
    std::vector<std::string> names;
    // Field 0 is skipped because the query in openTables puts rowid first, so names and values
    // start at the table's own first column.
    for (int k = 1; k < functions_.fieldCount(); ++k) names.push_back(functions_.fieldName(k));
    std::vector<std::vector<int32_t>> rows;
    KeepPosition keep(functions_);
    // At most kFunctionRows records are read, and every cell goes through toInt32, so a null or
    // unreadable value becomes 0.
    for (functions_.first(); !functions_.eof() && rows.size() < kFunctionRows; functions_.next()) {
        std::vector<int32_t> row;
        for (int k = 1; k < functions_.fieldCount(); ++k)
            row.push_back(toInt32(ReadVal(functions_, functions_.fieldName(k))));
        rows.push_back(std::move(row));
    }
    // Computed only here; LoadCatalog copies this result, so later edits to functions_ reach it
    // only after aMathAfterOpen runs again.
    functionTables_ = InterpolateFN(names, rows);
}

Catalog Tdmm::LoadCatalog() {
    Catalog cat;
    {
        KeepPosition keep(setup_);
        setup_.first();
        SetupRecord& s = cat.setup;
        s.Default_scheme = toInt32(ReadVal(setup_, "Default_scheme"));
        s.OscRate = toInt32(ReadVal(setup_, "OscRate"));
        s.OscTypePoint = ReadBool(setup_, "OscTypePoint");
        s.OscTypeSquare = ReadBool(setup_, "OscTypeSquare");
        s.language = ReadStr(setup_, "language");
        s.allid = ReadStr(setup_, "allid");
    }
    {
        KeepPosition keep(idEcu_);
        for (idEcu_.first(); !idEcu_.eof(); idEcu_.next())
            cat.families.push_back({ReadStr(idEcu_, "ID"), ReadStr(idEcu_, "NUM_DTC"),
                                    ReadStr(idEcu_, "NUM_DATA"), ReadStr(idEcu_, "NUM_TEST")});
    }
    {
        KeepPosition keep(dataEcu_);
        for (dataEcu_.first(); !dataEcu_.eof(); dataEcu_.next()) {
            DataRecord r;
            // Numeric fields go through ReadDouble, so text that is not wholly a number is stored
            // as 0 rather than refused.
            r.NUM = ReadDouble(dataEcu_, "NUM");
            r.SEND = ReadStr(dataEcu_, "SEND");
            r.DATA_EN = ReadStr(dataEcu_, "DATA_EN");
            r.DATA_RU = ReadStr(dataEcu_, "DATA_RU");
            r.MIN = ReadDouble(dataEcu_, "MIN");
            r.MAX = ReadDouble(dataEcu_, "MAX");
            r.SING = ReadDouble(dataEcu_, "SING");
            r.UNIT = ReadStr(dataEcu_, "UNIT");
            r.CALC = ReadStr(dataEcu_, "CALC");
            r.BIT_PARAM = ReadStr(dataEcu_, "BIT_PARAM");
            cat.data.push_back(std::move(r));
        }
    }
    {
        KeepPosition keep(dtcQuery_);
        for (dtcQuery_.first(); !dtcQuery_.eof(); dtcQuery_.next())
            cat.dtc.push_back({ReadStr(dtcQuery_, "Num"), ReadStr(dtcQuery_, "SEND"),
                               ReadStr(dtcQuery_, "DTC_EN"), ReadStr(dtcQuery_, "DTC_RU")});
    }
    {
        KeepPosition keep(testQuery_);
        for (testQuery_.first(); !testQuery_.eof(); testQuery_.next())
            cat.tests.push_back({ReadStr(testQuery_, "NUM"), ReadStr(testQuery_, "SEND"),
                                 ReadStr(testQuery_, "TEST_EN"), ReadStr(testQuery_, "TEST_RU")});
    }
    cat.functions = functionTables_;
    return cat;
}

// Example: the text "Yes" is true, "0" and "no" are false, "2.5" is true; a null or any other kind
// of value gives false.
bool Tdmm::ReadBool(const DataSet& ds, const std::string& field) {
    const DbValue& v = ds.fieldByName(field);
    if (auto i = std::get_if<int64_t>(&v)) return *i != 0;
    if (auto d = std::get_if<double>(&v)) return *d != 0;
    if (auto s = std::get_if<std::string>(&v)) {
        const std::string t = LowerCase(*s);
        if (t == "true" || t == "t" || t == "yes" || t == "y") return true;
        char* end = nullptr;
        const double d = std::strtod(t.c_str(), &end);
        return !t.empty() && end && *end == '\0' && d != 0;
    }
    return false;
}

std::string Tdmm::ReadStr(const DataSet& ds, const std::string& field) {
    return ValueText(ds.fieldByName(field));
}

DbValue Tdmm::ReadVal(const DataSet& ds, const std::string& field) {
    const DbValue& v = ds.fieldByName(field);
    // A null becomes the integer 0 rather than staying null, so a null sch_id makes FollowMaster
    // select the rows with id_master = 0.
    return IsNull(v) ? DbValue{int64_t{0}} : v;
}

double Tdmm::ReadDouble(const DataSet& ds, const std::string& field) {
    const DbValue& v = ds.fieldByName(field);
    if (auto i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        const double d = std::strtod(s->c_str(), &end);
        // Text with trailing characters, such as "12 V", reads as 0, not 12.
        return end && *end == '\0' ? d : 0.0;
    }
    return 0.0;
}

double Tdmm::ReadDate(const DataSet& ds, const std::string& field) {
    const DbValue& v = ds.fieldByName(field);
    if (auto s = std::get_if<std::string>(&v)) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
        // sscanf stops at the first mismatch, so a date-only text gives n = 3 and midnight; a time
        // of 12:00:00 adds 43200 / 86400 = 0.5.
        const int n = std::sscanf(s->c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec);
        if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31) return 0.0;
        return daysFromEpoch(y, mo, d) + (h * 3600 + mi * 60 + sec) / 86400.0;
    }
    return ReadDouble(ds, field);
}

Catalog LoadCatalog(const std::string& file) {
    CheckDatabaseFile(file);  // a missing file comes before a missing password
    std::string password = DatabasePassword(file);
    PasswordBuilder builder(password);
    // The password is wiped once the builder holds it; RunToCompletion builds at once, so
    // ConnectToBase never needs waitOnce here.
    std::fill(password.begin(), password.end(), '\0');
    Tdmm dm;
    dm.SetPassword(builder.RunToCompletion());
    dm.ConnectToBase(file);
    return dm.LoadCatalog();
}

Catalog LoadCatalog(const std::string& file, const std::string& password) {
    PasswordBuilder builder(password);
    Tdmm dm;
    dm.SetPassword(builder.RunToCompletion());
    dm.ConnectToBase(file);
    return dm.LoadCatalog();
}

}  // namespace darvex
