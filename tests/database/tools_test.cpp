/*
 * Builds encrypted databases from SQL sources and runs the database tools on them: CheckDatabase's
 * issue list, LoadCatalog, DumpDatabase, BuildDatabase's refusals and the separate build program.
 * Each CheckIssue carries a table, a row key, the text at fault and a problem sentence, and
 * several tests compare the whole list in its order. After each failed build the tests check that
 * the previous database still loads with its old values and that no out + ".tmp" file is left
 * behind. The build program is also checked for keeping vex.key paired with the database beside
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"
#include "database/sqlite_handle.h"
#include "db_fixture.h"

namespace darvex {
namespace {

using testing::BuildFixture;
using testing::kTestPassword;
using testing::TempDir;

TEST(SampleDatabase, BuildsLoadsAndChecksClean) {
    TempDir dir;
    const std::string file = dir.file("vex.abs");
    BuildDatabase(DARVEX_SAMPLE_SQL, file, kTestPassword);

    // A clean sample must give no issues, and each issue that does come back is reported as its
    // own failure with its table, key, problem and text.
    for (const CheckIssue& i : CheckDatabase(file, kTestPassword))
        ADD_FAILURE() << i.table << " " << i.key << ": " << i.problem << " [" << i.text << "]";

    const Catalog cat = LoadCatalog(file, kTestPassword);
    EXPECT_NE(cat.setup.allid.find("<ID>E43A</ID>"), std::string::npos);
    for (const char* id : {"ENGINE", "AT", "ABS", "IMMO", "SCI"})
        EXPECT_NE(cat.locateFamily(id), nullptr) << id;
    EXPECT_GE(cat.data.size(), 25u);
    std::string sends;
    // A trailing space follows every SEND, which is why the expected string ends in one.
    for (const DtcRecord& d : cat.dtc) sends += d.SEND + " ";
    EXPECT_EQ(sends, "40 41 45 46 71 ");
    ASSERT_NE(cat.locateTest("8"), nullptr);
    EXPECT_EQ(cat.locateTest("8")->SEND, "FC,FA");
    // Raw coolant 135 reads 18 degC; the curve ends at -59.
    EXPECT_EQ(cat.functions.lookup("COOLANT", 135), 18);
    // Function names are matched regardless of case: COOLANT and coolant find the same table.
    EXPECT_EQ(cat.functions.lookup("coolant", 255), -59);
    EXPECT_EQ(cat.functions.lookup("intake_air", 0), 184);

    std::ostringstream dump;
    DumpDatabase(file, kTestPassword, dump);
    // The dump's header count for Data_ECU must agree with the number of records the catalog
    // loaded.
    EXPECT_NE(dump.str().find("== Data_ECU (" + std::to_string(cat.data.size()) + " records) =="),
              std::string::npos);
    EXPECT_NE(dump.str().find("Fault memory reset"), std::string::npos);
}

TEST(CheckDatabase, ReportsEachBrokenReferenceAndText) {
    TempDir dir;
    // ENGINE's NUM_DATA lists 7 with no Data_ECU row, NUM_DTC lists 9 with no DTC row, and
    // NUM_TEST '4`1' has no trailing backtick, yet it still yields 4 as missing and 1 as present.
    // Data rows 1 to 5 then test formulas, bit descriptions and a function reference, and the one
    // DTC row tests its entry count and entry form.
    const std::string file = BuildFixture(dir, R"sql(
INSERT INTO setup (OscRate) VALUES (10);
INSERT INTO ID_ECU (ID, NUM_DTC, NUM_DATA, NUM_TEST) VALUES ('ENGINE', '1`9`', '1`2`3`4`5`7`', '4`1');
INSERT INTO Data_ECU (NUM, SEND, CALC) VALUES (1, '21', '0.5*[value]');
INSERT INTO Data_ECU (NUM, SEND, CALC) VALUES (2, '21', '([value]*2');
INSERT INTO Data_ECU (NUM, SEND, CALC, BIT_PARAM) VALUES (3, '02', '0,0,0,ON,0,0,0,=OFF', 'OFF=0,ON=1');
INSERT INTO Data_ECU (NUM, SEND, CALC, BIT_PARAM) VALUES (4, '02', '0,0,0,ON,0,0,0,0,=OFF', 'OFF=0,ON');
INSERT INTO Data_ECU (NUM, SEND, CALC) VALUES (5, '07', '@nosuch');
INSERT INTO DTC_ECU VALUES ('1', '40', 'a,b,c,d,e,f,g', '@12h - x,zz - y');
INSERT INTO Test_ECU (NUM, SEND) VALUES (1, 'D8');
INSERT INTO functions VALUES ('00', 5);
)sql");
    struct Expected {
        const char* table;
        const char* key;
        const char* text;
        const char* problem;
    } expected[] = {
        {"ID_ECU", "ENGINE", "1`2`3`4`5`7`", "parameter 7 has no record"},
        {"ID_ECU", "ENGINE", "1`9`", "'9' has no record in DTC_ECU"},
        {"ID_ECU", "ENGINE", "4`1", "'4' has no record in Test_ECU"},
        {"Data_ECU", "2", "([value]*2", "formula does not compute"},
        {"Data_ECU", "3", "0,0,0,ON,0,0,0,=OFF", "bit description"},
        {"Data_ECU", "4", "OFF=0,ON", "item 'ON'"},
        {"Data_ECU", "5", "@nosuch", "function table 'nosuch'"},
        {"DTC_ECU", "1", "a,b,c,d,e,f,g", "exactly 8 entries, this one has 7"},
        {"DTC_ECU", "1", "@12h - x,zz - y", "entry 'zz - y'"},
    };
    const std::vector<CheckIssue> issues = CheckDatabase(file, kTestPassword);
    // The whole list must match in order: ID_ECU first (NUM_DATA, NUM_DTC, NUM_TEST), then
    // Data_ECU by NUM, then DTC_ECU, English text before Russian.
    ASSERT_EQ(issues.size(), std::size(expected));
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_EQ(issues[i].table, expected[i].table) << i;
        EXPECT_EQ(issues[i].key, expected[i].key) << i;
        EXPECT_EQ(issues[i].text, expected[i].text) << i;
        EXPECT_NE(issues[i].problem.find(expected[i].problem), std::string::npos)
            << i << ": " << issues[i].problem;
    }
}

// A database built elsewhere (or edited after its build) may hold what the build refuses;
// the check names it, and the tables a session cannot start without, left empty.
TEST(CheckDatabase, ReportsCodeOnWriteAndEmptyTables) {
    TempDir dir;
    // With only the schema, just setup, ID_ECU and Data_ECU are reported, so the other tables may
    // be left empty.
    const std::string empty = BuildFixture(dir, "", "empty.abs");
    std::vector<std::string> problems;
    for (const CheckIssue& i : CheckDatabase(empty, kTestPassword))
        problems.push_back(i.table + ": " + i.problem);
    EXPECT_EQ(
        problems,
        (std::vector<std::string>{
            "setup: the table setup is empty: a session cannot start without its rows",
            "ID_ECU: the table ID_ECU is empty: a session cannot start without its rows",
            "Data_ECU: the table Data_ECU is empty: a session cannot start without its rows"}));

    // The minimal database a session can start from: empty NUM_DTC and NUM_TEST lists are
    // accepted, and NUM_DATA points at the one Data_ECU row.
    const std::string file = BuildFixture(dir, R"sql(
INSERT INTO setup (OscRate) VALUES (10);
INSERT INTO ID_ECU (ID, NUM_DTC, NUM_DATA, NUM_TEST) VALUES ('ENGINE', '', '1`', '');
INSERT INTO Data_ECU (NUM, SEND) VALUES (1, '21');
)sql");
    ASSERT_TRUE(CheckDatabase(file, kTestPassword).empty());
    {
        // The file is opened directly with the key in the form the module uses (the built password
        // with its fillers removed), so that a trigger and a view can be added after the build,
        // which would refuse them.
        Connection conn =
            OpenKeyed(file, RemoveFillers(PasswordBuilder(kTestPassword).RunToCompletion()),
                      Connection::Mode::ReadWrite);
        conn.exec("CREATE TRIGGER wipe AFTER UPDATE ON setup BEGIN DELETE FROM ID_ECU; END");
        conn.exec("CREATE VIEW params AS SELECT * FROM Data_ECU");
    }
    const std::vector<CheckIssue> issues = CheckDatabase(file, kTestPassword);
    // The trigger is reported under the table it fires on, keyed by its name, with its body as the
    // text; the view comes second.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].table, "setup");
    EXPECT_EQ(issues[0].key, "wipe");
    EXPECT_NE(issues[0].problem.find("the trigger 'wipe' runs code when the table is written"),
              std::string::npos);
    EXPECT_NE(issues[0].text.find("DELETE FROM ID_ECU"), std::string::npos);
    EXPECT_NE(issues[1].problem.find("the view 'params'"), std::string::npos);
}

// Each problem with a NUM_DATA item carries the whole list: past ten of them one line counts
// the rest, so the report of a long list of missing numbers stays linear in its length.
TEST(CheckDatabase, LongListOfMissingNumbersIsReportedInBoundedLines) {
    TempDir dir;
    std::string list;
    for (int i = 1000; i < 21000; ++i) list += std::to_string(i) + "`";
    // The list holds 1, which exists, then 1000 to 20999, none of which exist, then x, which is
    // not an integer: 20001 bad items. Ten are reported one per issue (1000 to 1009) and one more
    // issue counts the rest, 20001 - 10 = 19991.
    const std::string file = BuildFixture(dir, R"sql(
INSERT INTO setup (OscRate) VALUES (10);
INSERT INTO ID_ECU (ID, NUM_DTC, NUM_DATA, NUM_TEST) VALUES ('ENGINE', '', '1`)sql" +
                                                   list + R"sql(x`', '');
INSERT INTO Data_ECU (NUM, SEND) VALUES (1, '21');
)sql");
    const std::vector<CheckIssue> issues = CheckDatabase(file, kTestPassword);
    ASSERT_EQ(issues.size(), 11u);
    EXPECT_NE(issues[0].problem.find("parameter 1000 has no record"), std::string::npos);
    EXPECT_NE(issues[9].problem.find("parameter 1009 has no record"), std::string::npos);
    EXPECT_EQ(issues[10].problem,
              "NUM_DATA: 19991 more items that are not integers or have no record in Data_ECU");
}

TEST(BuildDatabase, SqlErrorNamesFileAndLineAndKeepsTheOldDatabase) {
    TempDir dir;
    const std::string out = BuildFixture(dir, "INSERT INTO setup (OscRate) VALUES (10);");
    const std::string bad = dir.write("bad.sql",
                                      "-- header\n"
                                      "CREATE TABLE a (x INTEGER);\n"
                                      "\n"
                                      "INSERT INTO a VALUES (1);\n"
                                      "INSERT INTO nowhere\n"
                                      "  VALUES (2);\n");
    try {
        BuildDatabase(bad, out, kTestPassword);
        FAIL() << "the build must fail";
    } catch (const DatabaseError& e) {
        // The message must start the location with the source path and the line on which the
        // failing statement begins.
        EXPECT_NE(std::string(e.what()).find(bad + ":5:"), std::string::npos) << e.what();
    }
    // The failed build leaves the earlier database loadable with its value of 10, and no .tmp file
    // remains.
    EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 10);
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

// The build tool keeps a database and its key file a pair: a failed build leaves the old key,
// a good one puts the new key in place beside the new database.
TEST(BuildTool, KeyFileFollowsTheDatabaseOnlyWhenItIsBuilt) {
    TempDir dir;
    const std::string out = BuildFixture(dir, "INSERT INTO setup (OscRate) VALUES (10);");
    dir.write("vex.key", std::string(kTestPassword) + "\n");
    const std::string newKey = dir.write("new.key", "Other987\n");
    const std::string bad = dir.write("bad.sql", "INSERT INTO nowhere VALUES (2);\n");
    const std::string good = dir.write("good.sql", std::string(testing::kSchema));
    // Runs the build program through the shell and returns its raw status; only zero or non-zero
    // is checked.
    auto build = [&](const std::string& sql) {
        return std::system((std::string(DARVEX_DBBUILD) + " --key-from '" + newKey + "' '" + sql +
                            "' '" + out + "' 2>/dev/null")
                               .c_str());
    };
    EXPECT_NE(build(bad), 0);
    // ReadKeyFile returns the key without the trailing newline written at the start of the test.
    EXPECT_EQ(ReadKeyFile(dir.file("vex.key")), kTestPassword);
    EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 10);
    EXPECT_FALSE(std::filesystem::exists(dir.file("vex.key.new")));
    // A key that cannot be written (a folder stands in its way) leaves the old pair as well.
    std::filesystem::create_directory(dir.file("vex.key.new"));
    EXPECT_NE(build(good), 0);
    EXPECT_EQ(ReadKeyFile(dir.file("vex.key")), kTestPassword);
    EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 10);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("vex.key.new")));  // not ours to remove
    std::filesystem::remove(dir.file("vex.key.new"));
    // good.sql holds only the schema, so once the blocking directory is gone the build succeeds,
    // and the database then opens only with the new key.
    EXPECT_EQ(build(good), 0);
    EXPECT_EQ(ReadKeyFile(dir.file("vex.key")), "Other987");
    EXPECT_NO_THROW(LoadCatalog(out, "Other987"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("vex.key.new")));
}

TEST(CheckDatabase, FlagsWhatTheSessionWouldTripOver) {
    TempDir dir;
    std::string many;
    // 120 entries of "1`" make NUM_DTC list 120 numbers, more than the 99 a session reads.
    for (int i = 1; i <= 120; ++i) many += "1`";
    std::string longCalc = "[value]";
    // "[value]" has 7 characters and each "+1" adds 2, so the formula has 7 + 150 * 2 = 307
    // characters, over the limit of 255.
    for (int i = 0; i < 150; ++i) longCalc += "+1";
    // Each row trips something a session would fail on: an empty or non-hex SEND, a SEND longer
    // than its two-character field, an odd number of digits, division by the raw value 0, extreme
    // MIN and SING values, badly formed DTC entries, and test requests that are too many, odd or
    // empty.
    const std::string file = BuildFixture(dir, R"sql(
INSERT INTO setup (OscRate) VALUES (10);
INSERT INTO ID_ECU (ID, NUM_DTC, NUM_DATA, NUM_TEST) VALUES ('ENGINE', ')sql" +
                                                   many + R"sql(', '1`', '1`');
INSERT INTO Data_ECU (NUM, SEND, CALC) VALUES (1, '', '100/[value]');
INSERT INTO Data_ECU (NUM, SEND, SING, MIN) VALUES (2, '2G', 1e300, -1e300);
INSERT INTO Data_ECU (NUM, SEND, CALC) VALUES (3, '2102', ')sql" +
                                                   longCalc + R"sql(');
INSERT INTO Data_ECU (NUM, SEND) VALUES (4, '123');
INSERT INTO DTC_ECU VALUES ('1', 'ZZ', '@7h - one digit,12345678h - too long,12h - fine', '');
INSERT INTO Test_ECU (NUM, SEND) VALUES (1, 'D8,FC,FA');
INSERT INTO Test_ECU (NUM, SEND) VALUES (2, 'D,FC');
INSERT INTO Test_ECU (NUM, SEND) VALUES (3, '');
)sql");
    const struct {
        const char* key;
        const char* problem;
    } expected[] = {
        {"ENGINE", "NUM_DTC lists 120 numbers; a session reads 99"},
        {"1", "SEND '' is empty"},
        {"1", "does not compute for the raw value 0"},
        {"2", "SEND '2G' is not hexadecimal"},
        {"2", "MIN is out of the range of a 32-bit integer"},
        {"2", "SING is not a number of decimals from 0 to 255"},
        {"3", "SEND '2102' is longer than its field of 2 characters"},
        {"3", "CALC has 307 characters; a session takes at most 255"},
        {"4", "SEND '123' has an odd number of digits"},
        {"1", "SEND 'ZZ' is not hexadecimal"},
        {"1", "entry '7h - one digit'"},
        {"1", "entry '12345678h - too long'"},
        {"1", "SEND lists 3 requests; a test sends one or two"},
        {"2", "the request 'D' has an odd number of digits"},
        {"3", "SEND is empty"},
    };
    const std::vector<CheckIssue> issues = CheckDatabase(file, kTestPassword);
    // Order matters: within Data_ECU row 2 the SEND problem comes first, then MIN, then SING.
    ASSERT_EQ(issues.size(), std::size(expected));
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_EQ(issues[i].key, expected[i].key) << i;
        EXPECT_NE(issues[i].problem.find(expected[i].problem), std::string::npos)
            << i << ": " << issues[i].problem;
    }
}

TEST(BuildDatabase, RefusesEachBadSourceAndKeepsTheOldDatabase) {
    TempDir dir;
    const std::string out = BuildFixture(dir, "INSERT INTO setup (OscRate) VALUES (10);");
    const std::string schema = testing::kSchema;
    std::string noCalc = schema;
    // Removes " CALC VARCHAR(90),", exactly 18 characters, so Data_ECU lacks the CALC field.
    noCalc.replace(noCalc.find(" CALC VARCHAR(90),"), 18, "");
    std::string setupView = schema;
    const std::size_t setupAt = setupView.find("CREATE TABLE setup");
    setupView.replace(setupAt, setupView.find(';', setupAt) - setupAt,
                      "CREATE VIEW setup AS SELECT 1 AS Default_scheme, 1 AS OscRate, 0 AS "
                      "OscTypePoint, 0 AS OscTypeSquare, '' AS language, '' AS allid");
    const struct {
        std::string source;  // file name of a source written below, or a path as it is
        std::string text;
        std::string problem;
    } cases[] = {
        {"nul.sql", "CREATE TABLE a (x);\nSELECT 1;\n" + std::string(1, '\0'),
         "nul.sql:3: a NUL byte"},
        {"empty.sql", "", "holds no statements"},
        {"comments.sql", "-- nothing but a comment\n", "holds no statements"},
        {dir.file(""), "", "is a folder"},
        {"/dev/zero", "", "is not a file"},
        {dir.file("missing.sql"), "", "was not found"},
        {"drop.sql", schema + "DROP TABLE Data_ECU;", "the table Data_ECU is missing"},
        {"nocalc.sql", noCalc, "the table Data_ECU lacks the field CALC"},
        {"view.sql", setupView, "view.sql:2: a view is refused"},
        {"trigger.sql",
         schema + "\nCREATE TRIGGER t AFTER UPDATE ON setup BEGIN DELETE FROM ID_ECU; END;",
         "a trigger is refused: the database may not run code when it is written"},
        {"temptrigger.sql",
         schema + "CREATE TEMP TRIGGER t AFTER INSERT ON setup BEGIN SELECT 1; END;",
         "a trigger is refused"},
        {"otherview.sql", schema + "CREATE VIEW v AS SELECT * FROM ID_ECU;", "a view is refused"},
        {"virtual.sql", schema + "CREATE VIRTUAL TABLE v USING fts5(x);",
         "a virtual table is refused"},
        {"rekey.sql", schema + "PRAGMA rekey = 'Other123';", "not authorized"},
        {"attach.sql", schema + "ATTACH 'other.db' AS o;", "not authorized"},
        {"rollback.sql", schema + "ROLLBACK;", "ROLLBACK cannot be used"},
    };
    for (const auto& c : cases) {
        // A source containing '/' is used as the path it is (the temp folder itself, /dev/zero, a
        // missing file); any other source is written into the temp folder first.
        const std::string sql =
            c.source.find('/') == std::string::npos ? dir.write(c.source, c.text) : c.source;
        try {
            BuildDatabase(sql, out, kTestPassword);
            ADD_FAILURE() << c.source << " built";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
        EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 10) << c.source;
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp")) << c.source;
    }
    // The ATTACH is refused before it can create other.db.
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.db")));

    // A byte-order mark and the source's own transaction are fine.
    const std::string bom =
        dir.write("bom.sql",
                  "\xEF\xBB\xBF"
                  "BEGIN TRANSACTION;\n" +
                      schema + "INSERT INTO setup (OscRate) VALUES (20);\nCOMMIT;\n");
    // The byte-order mark is skipped and the source's own BEGIN and COMMIT are accepted, replacing
    // the database with OscRate 20.
    BuildDatabase(bom, out, kTestPassword);
    EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 20);

    // Asked to stop: nothing replaced, nothing left behind.
    std::atomic<bool> stop{true};
    // The stop flag is already true when the build starts, so it throws, the database built with
    // OscRate 20 stays in place and no .tmp file is left.
    EXPECT_THROW(BuildDatabase(DARVEX_SAMPLE_SQL, out, kTestPassword, &stop), DatabaseError);
    EXPECT_EQ(LoadCatalog(out, kTestPassword).setup.OscRate, 20);
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace
}  // namespace darvex
