/*
 * Opens fixture databases through Tdmm and checks each way an open can fail, the password rules
 * and sources, the typed field readers and the loaded tables. Open hands Tdmm its finished
 * password before connecting, and OpenError turns a thrown DatabaseError into its message.
 * LoadedFixture then covers Locate, the DTC query's order, the colour detail that follows the
 * chosen scheme, and edits that are still pending when the database closes.
 */
#include "database/module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "database/password.h"
#include "database/sqlite_handle.h"
#include "db_fixture.h"

namespace darvex {
namespace {

using testing::BuildFixture;
using testing::kTestPassword;
using testing::TempDir;

// The password must be set before ConnectToBase is called with no callback, because connecting
// with nothing to wait with throws.
void Open(Tdmm& dm, const std::string& file, const std::string& password = kTestPassword) {
    PasswordBuilder builder(password);
    dm.SetPassword(builder.RunToCompletion());
    dm.ConnectToBase(file);
}

// Returns the DatabaseError's message, or "" when the file opens; after any failure the module
// must not be left open.
std::string OpenError(const std::string& file, const std::string& password = kTestPassword) {
    Tdmm dm;
    try {
        Open(dm, file, password);
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(dm.IsOpen());
        return e.what();
    }
    return "";
}

TEST(DatabaseOpen, EachFailureHasItsOwnMessage) {
    TempDir dir;
    const std::string good = BuildFixture(dir, "INSERT INTO setup (OscRate) VALUES (10);");
    {
        Tdmm dm;
        Open(dm, good);
        EXPECT_TRUE(dm.IsOpen());
        EXPECT_EQ(Tdmm::ReadStr(dm.setup(), "OscRate"), "10");
    }
    // A plain SQLite file, not encrypted.
    {
        Connection plain(dir.file("plain.db"), Connection::Mode::Create);
        plain.exec("CREATE TABLE t (x INTEGER)");
    }
    // 2048 bytes is not flagged for its size, so this file gets the same message as a wrong
    // password, while 0, 100 and 1500 bytes are caught by their size first.
    dir.write("notes.txt", std::string(2048, 'x'));
    dir.write("empty.abs", "");
    dir.write("short.abs", std::string(100, 'x'));
    dir.write("ragged.abs", std::string(1500, 'x'));
    struct Case {
        std::string file, password, expected;
    } cases[] = {
        {good, "Wrong123", "database " + good + " does not open: wrong password or damaged file"},
        {dir.file("missing.abs"), kTestPassword,
         "database file " + dir.file("missing.abs") + " was not found"},
        {dir.file("notes.txt"), kTestPassword, "wrong password or damaged file"},
        {dir.file("plain.db"), kTestPassword,
         "is damaged (it is a plain, unencrypted SQLite file)"},
        {dir.file("empty.abs"), kTestPassword, "is damaged (it is empty)"},
        {dir.file("short.abs"), kTestPassword, "is damaged (it is shorter than one page)"},
        {dir.file("ragged.abs"), kTestPassword,
         "is damaged (its size is not a whole number of pages)"},
        {dir.file(""), kTestPassword, "is a folder"},
        {"/dev/zero", kTestPassword, "is not a file"},
    };
    for (const Case& c : cases) {
        const std::string msg = OpenError(c.file, c.password);
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.file << ": " << msg;
        // Every message is searched for the password it was opened with, the good one included, so
        // no failure may print it.
        EXPECT_EQ(msg.find(c.password), std::string::npos) << "the password leaks: " << msg;
    }
}

TEST(DatabaseOpen, WaitsForThePasswordBuiltOneTickAtATime) {
    TempDir dir;
    const std::string file = BuildFixture(dir, "");
    PasswordBuilder builder(kTestPassword);
    Tdmm dm;
    EXPECT_THROW(dm.ConnectToBase(file), DatabaseError);  // nothing to wait with
    int ticks = 0;
    // The callback runs while the open waits for a password: each tick advances the builder one
    // step, and only when Step reports completion is the text handed over. Until then BuildText
    // must still be empty. For the eight-character test password the open takes nine ticks.
    dm.ConnectToBase(file, [&] {
        ++ticks;
        if (builder.Step())
            dm.SetPassword(builder.BuildText());
        else
            EXPECT_EQ(builder.BuildText(), "");
    });
    EXPECT_EQ(ticks, 9);
    EXPECT_TRUE(dm.IsOpen());
}

TEST(PasswordBuilder, InterleavesFillersAndRemovesThem) {
    PasswordBuilder a(kTestPassword), b(kTestPassword);
    a.RunToCompletion();
    b.RunToCompletion();
    // Eight characters come out as sixteen once the fillers are interleaved, and RemoveFillers
    // must give back the password from both builders.
    ASSERT_EQ(a.BuildText().size(), 16u);
    EXPECT_EQ(RemoveFillers(a.BuildText()), kTestPassword);
    EXPECT_EQ(RemoveFillers(b.BuildText()), kTestPassword);
    // Five characters is too few, so the constructor refuses it.
    EXPECT_THROW(PasswordBuilder("short"), DatabaseError);
}

TEST(PasswordBuilder, CountsCharactersNotBytes) {
    const std::string cyrillic = "Пароль12";  // eight characters, fourteen bytes
    PasswordBuilder b(cyrillic);
    EXPECT_EQ(RemoveFillers(b.RunToCompletion()), cyrillic);
    // Nine characters is refused although it fits in few bytes: the length rule counts UTF-8
    // characters, not bytes.
    EXPECT_THROW(PasswordBuilder("Пароль123"), DatabaseError);
}

// The environment is the process's: each case sets or clears the variable itself.
struct ScopedSetting {
    // nullptr clears the variable so that only the key file can supply the password; the
    // destructor always clears it, so no value carries over into the next case or test.
    explicit ScopedSetting(const char* value) {
        if (value)
            setenv(kPasswordVariable, value, 1);
        else
            unsetenv(kPasswordVariable);
    }
    ~ScopedSetting() { unsetenv(kPasswordVariable); }
};

TEST(DatabasePassword, SettingFirstThenTheKeyFileBesideTheDatabase) {
    TempDir dir;
    const std::string db = dir.file("vex.abs");
    std::string msg;
    {
        ScopedSetting none(nullptr);
        try {
            DatabasePassword(db);
        } catch (const DatabaseError& e) {
            msg = e.what();
        }
        // With neither source present, the message names both places the password can come from.
        EXPECT_NE(msg.find(kPasswordVariable), std::string::npos) << msg;
        EXPECT_NE(msg.find(dir.file("vex.key")), std::string::npos) << msg;

        WriteKeyFile(dir.file("vex.key"), "Abcd5678");
        // The key file is created readable and writable by its owner only, with no group or other
        // bits.
        EXPECT_EQ(std::filesystem::status(dir.file("vex.key")).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(DatabasePassword(db), "Abcd5678");
    }
    {
        // The setting wins even though vex.key still holds Abcd5678.
        ScopedSetting set("Wxyz9876");
        EXPECT_EQ(DatabasePassword(db), "Wxyz9876");
    }
    // Refused values, never shown in the message.
    const struct {
        const char* setting;  // nullptr: the key file holds `key`
        const char* key;
        const char* problem;
    } refused[] = {
        {"", nullptr, "is empty"},
        {"toolong-password", nullptr, "must be exactly 8 characters long; it has 16"},
        {nullptr, "Short12\n", "must be exactly 8 characters long; it has 7"},
        {nullptr, "\n", "is empty"},
    };
    for (const auto& c : refused) {
        // vex.key still holds Abcd5678 here, so an empty setting is refused outright rather than
        // passed over for the key file.
        ScopedSetting s(c.setting);
        if (c.key) dir.write("vex.key", c.key);
        try {
            DatabasePassword(db);
            ADD_FAILURE() << "accepted: " << c.problem;
        } catch (const DatabaseError& e) {
            msg = e.what();
            EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
            // Only the value minus its last character is searched: for key-file values that drops
            // the newline, and for toolong-password the search is for toolong-passwor. Values of
            // one character or none are skipped.
            const std::string value = c.setting ? c.setting : c.key;
            if (value.size() > 1) {
                EXPECT_EQ(msg.find(value.substr(0, value.size() - 1)), std::string::npos) << msg;
            }
        }
    }
}

TEST(DatabaseReaders, NullValuesGiveDefaultsAndUnknownFieldsAreErrors) {
    TempDir dir;
    const std::string file = BuildFixture(dir,
                                          "INSERT INTO setup (OscRate) VALUES (NULL);"
                                          "INSERT INTO ID_ECU (ID) VALUES ('AT');");
    Tdmm dm;
    Open(dm, file);
    const DataSet& s = dm.setup();
    // NULL and absent columns read as defaults: false for a boolean, "" for text, integer 0 from
    // ReadVal and 0.0 from ReadDouble and ReadDate.
    EXPECT_FALSE(Tdmm::ReadBool(s, "OscTypePoint"));
    EXPECT_EQ(Tdmm::ReadStr(s, "allid"), "");
    EXPECT_EQ(Tdmm::ReadVal(s, "OscRate"), DbValue{int64_t{0}});
    EXPECT_EQ(Tdmm::ReadDouble(s, "BaudRate"), 0.0);
    EXPECT_EQ(Tdmm::ReadDate(s, "ComPort"), 0.0);
    EXPECT_EQ(Tdmm::ReadStr(dm.idEcu(), "num_test"), "");  // a family without tests
    EXPECT_FALSE(dm.graphFlags().OscTypePoint);
    EXPECT_FALSE(dm.graphFlags().OscTypeSquare);
    EXPECT_EQ(dm.DividerBase(), 70);
    // An unknown field throws instead of returning a default, and the message names the field and
    // the table it was looked up in.
    try {
        Tdmm::ReadStr(s, "NoSuchField");
        FAIL() << "an unknown field must be an error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchField"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("setup"), std::string::npos);
    }
}

TEST(DatabaseReaders, ValuesAndDates) {
    TempDir dir;
    // The values fill every setup column in order, so ComPort holds the date text, OscTypePoint 1
    // and OscTypeSquare 0.
    const std::string file = BuildFixture(
        dir, "INSERT INTO setup VALUES (2, 25, 1, 0, '2000-01-01 12:00', 15625, 'English', 'x');");
    Tdmm dm;
    Open(dm, file);
    EXPECT_TRUE(dm.graphFlags().OscTypePoint);
    EXPECT_FALSE(dm.graphFlags().OscTypeSquare);
    // ReadDate returns a day count with the time of day as its fraction, so noon adds .5.
    EXPECT_DOUBLE_EQ(Tdmm::ReadDate(dm.setup(), "ComPort"), 36526.5);
    // Field names match regardless of case: LANGUAGE reads the column named language.
    EXPECT_EQ(Tdmm::ReadStr(dm.setup(), "LANGUAGE"), "English");
}

class LoadedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The DTC rows go in as 46, 40, 45 so that the query's own ordering shows; scheme One gets
        // one colour row and Two gets two.
        file_ = BuildFixture(
            dir_,
            "INSERT INTO setup (OscRate) VALUES (10);"
            "INSERT INTO ID_ECU (ID, NUM_DATA) VALUES ('ENGINE', '1`');"
            "INSERT INTO ID_ECU (ID) VALUES ('AT');"
            "INSERT INTO DTC_ECU VALUES ('3', '46', 'c', 'c');"
            "INSERT INTO DTC_ECU VALUES ('1', '40', 'a', 'a');"
            "INSERT INTO DTC_ECU VALUES ('2', '45', 'b', 'b');"
            "INSERT INTO colors_scheme (sch_name) VALUES ('One'), ('Two');"
            "INSERT INTO colors_data (id_master, col_bg) VALUES (1, 10), (2, 20), (2, 21);");
        Open(dm_, file_);
    }
    TempDir dir_;
    std::string file_;
    Tdmm dm_;
};

TEST_F(LoadedFixture, LocateIsCaseSensitiveAndStaysPutWhenNothingMatches) {
    DataSet& ecu = dm_.idEcu();
    // Field names ignore case (id finds ID) but values must match exactly, case and trailing space
    // included; a failed Locate leaves the current record where it was.
    ASSERT_TRUE(ecu.Locate("id", std::string("AT")));
    EXPECT_EQ(ecu.recNo(), 1);
    EXPECT_FALSE(ecu.Locate("ID", std::string("engine")));
    EXPECT_FALSE(ecu.Locate("ID", std::string("ENGINE ")));
    EXPECT_EQ(ecu.recNo(), 1);
    EXPECT_TRUE(ecu.Locate("ID", std::string("ENGINE")));
    EXPECT_EQ(ecu.recNo(), 0);
    // A number column is found by its text, as NUM_DTC pieces are.
    EXPECT_TRUE(dm_.dtcQuery().Locate("Num", int64_t{2}));
}

TEST_F(LoadedFixture, DtcQueryIsOrderedBySend) {
    const Catalog cat = dm_.LoadCatalog();
    ASSERT_EQ(cat.dtc.size(), 3u);
    // The catalog lists DTC rows by SEND rather than by insertion, and each Num stays with its own
    // row.
    EXPECT_EQ(cat.dtc[0].SEND, "40");
    EXPECT_EQ(cat.dtc[1].SEND, "45");
    EXPECT_EQ(cat.dtc[2].SEND, "46");
    EXPECT_EQ(cat.dtc[2].Num, "3");
}

TEST_F(LoadedFixture, ColourDetailFollowsTheScheme) {
    // Before any selection the detail holds only scheme 1's row. SelectScheme(2) refilters it to
    // the two rows with id_master 2, and an unknown scheme returns false and leaves the detail as
    // it was.
    ASSERT_EQ(dm_.colorsData().recordCount(), 1);
    EXPECT_EQ(Tdmm::ReadStr(dm_.colorsData(), "col_bg"), "10");
    ASSERT_TRUE(dm_.SelectScheme(2));
    ASSERT_EQ(dm_.colorsData().recordCount(), 2);
    // row[0] is id_master, the first column of colors_data.
    for (const auto& row : dm_.colorsData().rows()) EXPECT_EQ(ValueText(row[0]), "2");
    EXPECT_FALSE(dm_.SelectScheme(7));
    EXPECT_EQ(dm_.colorsData().recordCount(), 2);
}

TEST_F(LoadedFixture, PendingEditIsPostedBeforeClose) {
    // Neither change is posted here: Close itself must write the changed setup field and the
    // appended scheme row.
    dm_.setup().SetValue("OscRate", int64_t{40});
    dm_.colorsScheme().Append();
    dm_.colorsScheme().SetValue("sch_name", std::string("Three"));
    dm_.Close();
    Open(dm_, file_);
    EXPECT_EQ(Tdmm::ReadStr(dm_.setup(), "OscRate"), "40");
    ASSERT_TRUE(dm_.colorsScheme().Locate("sch_name", std::string("Three")));
    // sch_id is AUTOINCREMENT after rows 1 and 2, so the new scheme gets 3.
    EXPECT_EQ(Tdmm::ReadStr(dm_.colorsScheme(), "sch_id"), "3");
    EXPECT_THROW(dm_.dtcQuery().Edit(), DatabaseError);  // queries are read-only
}

}  // namespace
}  // namespace darvex
