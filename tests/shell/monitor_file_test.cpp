/*
 * Checks loading and saving of the monitor settings file. A missing file gives the defaults, and a
 * saved file loads back unchanged. An unreadable file is moved aside as .bad with one message. A
 * single refused entry is dropped with one message of its own while the rest are kept. Each test
 * works on monitor.json inside a temporary folder owned by the fixture: write replaces that file's
 * bytes, and read returns a file's bytes or "" when it cannot be opened.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/monitor_file.h"

namespace darvex {
namespace {

class MonitorFileTest : public ::testing::Test {
protected:
    // An ASSERT here ends only this helper when it fails, not the test that called it.
    void write(const std::string& text) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    static std::string read(const std::string& file) {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "";
    }
    QTemporaryDir dir;
    // This is built after dir because members are built in declaration order; it only names the
    // file and does not create it.
    std::string path = dir.filePath("monitor.json").toStdString();
};

TEST_F(MonitorFileTest, MissingGivesNothingAndSavedComesBackAsItWas) {
    MonitorFile none = LoadMonitorFile(path);
    EXPECT_TRUE(none.messages.empty());
    EXPECT_TRUE(none.settings.params.empty() && none.settings.derived.empty());
    // Sound is on when nothing says otherwise.
    EXPECT_TRUE(none.settings.sound);

    MonitorSettings s;
    // operator[] creates the entry, so these lines leave three keys in params: 21, 99 and 7.
    s.params[21].limits.high = 6000;
    s.params[21].priority = 4;
    s.params[99].limits.low = -10.5;
    s.params[7].priority = 10;
    // The fields are in aggregate order: name, unit, formula, the range 0 to 100, and empty limits
    // that are filled next.
    DerivedChannel duty{"Duty", "%", "P12*P1/1200", 0, 100, {}};
    duty.limits.high = 85;
    s.derived = {duty, {"Boost", "kPa", "P3-100", -100, 200, {}}};
    s.sound = false;
    std::string error;
    ASSERT_TRUE(SaveMonitorFile(path, s, error)) << error;

    const MonitorFile back = LoadMonitorFile(path);
    EXPECT_TRUE(back.messages.empty());
    ASSERT_EQ(back.settings.params.size(), 3u);
    EXPECT_EQ(back.settings.params.at(21).limits.high, 6000.0);
    EXPECT_EQ(back.settings.params.at(21).priority, 4);
    EXPECT_EQ(back.settings.params.at(99).limits.low, -10.5);
    // Parameter 99 was given only a low limit, so its priority loads as the default 1.
    EXPECT_EQ(back.settings.params.at(99).priority, 1);
    // alarms() holds the two parameters that have a limit (21 and 99). priorities() holds only 7
    // and 21, whose priorities were set, in key order; 99 is left out because it has the default
    // 1.
    EXPECT_EQ(back.settings.alarms().size(), 2u);
    EXPECT_EQ(back.settings.priorities(), (std::map<int, int>{{7, 10}, {21, 4}}));
    ASSERT_EQ(back.settings.derived.size(), 2u);
    EXPECT_EQ(back.settings.derived[0].formula, "P12*P1/1200");
    EXPECT_EQ(back.settings.derived[0].limits.high, 85.0);
    EXPECT_EQ(back.settings.derived[1].min, -100.0);
    EXPECT_EQ(back.settings.derived[1].max, 200.0);
    EXPECT_EQ(back.settings.derived[1].unit, "kPa");
    EXPECT_FALSE(back.settings.sound);
}

// A file that cannot be read is named once, kept aside as monitor.json.bad (over an older one)
// and the settings start empty; the next save writes a new monitor.json.
TEST_F(MonitorFileTest, UnreadableFileIsNamedOnceAndKeptAsBad) {
    // There are three kinds of unreadable file: JSON cut short, JSON of the wrong shape, and bytes
    // that are not valid text.
    for (const std::string text : {"{\"parameters\": {", "[1, 2]", "\xff\xfe{\0}"}) {
        // An older .bad holding "old" is set up each time, so the last check in the loop proves
        // the new file replaced it.
        QFile::remove(QString::fromStdString(path + ".bad"));
        write("old");
        QFile::rename(QString::fromStdString(path), QString::fromStdString(path + ".bad"));
        write(text);
        const MonitorFile f = LoadMonitorFile(path, "en");
        ASSERT_EQ(f.messages.size(), 1u) << text;
        EXPECT_NE(f.messages[0].find("The monitor settings " + path + " cannot be read"),
                  std::string::npos)
            << f.messages[0];
        EXPECT_NE(f.messages[0].find("kept as " + path + ".bad"), std::string::npos);
        EXPECT_TRUE(f.settings.params.empty() && f.settings.derived.empty());
        // The unreadable file is moved away, not copied, so the next save starts a fresh
        // monitor.json.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
        EXPECT_EQ(read(path + ".bad"), text);
    }
    // The language picks the message text, and the Russian text names the settings too.
    write("nonsense");
    EXPECT_NE(LoadMonitorFile(path, "ru").messages.at(0).find("Настройки наблюдения"),
              std::string::npos);
}

// Each refused entry is left out with a message naming the file and what is wrong where; the
// others are kept.
TEST_F(MonitorFileTest, RefusedEntriesAreLeftOutOneByOne) {
    write(R"({"parameters": {
        "21": {"high": 6000},
        "22": {"low": "abc"},
        "23": {"low": 90, "high": 80},
        "24": {"priority": 11},
        "25": {"priority": 2.5},
        "x7": {"high": 1},
        "26": {"priority": 3}},
      "derived": [
        {"name": "Duty", "formula": "P1"},
        {"name": "", "formula": "P1"},
        {"name": "Duty", "formula": "P2"},
        {"name": "NoFormula"},
        {"name": "Low", "formula": "P1", "low": 5, "high": 1},
        {"name": "Flat", "formula": "P1", "min": 50, "max": 50},
        {"name": "Upside", "formula": "P1", "min": 200},
        {"name": "Words", "formula": "P1", "max": "high"}],
      "sound": "yes"})");
    // No language is passed here, and the messages checked are the English ones.
    const MonitorFile f = LoadMonitorFile(path);
    // Each part comes after the file-name prefix. "Upside" gives only a minimum, so it is compared
    // with the default maximum 100 and refused because 200 is not below it.
    const std::vector<std::string> expected = {
        "parameter 22: the limit \"abc\" is not a number",
        "parameter 23: the low limit 90 is above the high limit 80",
        "parameter 24: the priority 11 is not a whole number from 1 to 10",
        "parameter 25: the priority 2.5 is not a whole number from 1 to 10",
        "\"x7\" is not a parameter number",
        "Derived channel \"\": write NAME[UNIT]=FORMULA",
        "Derived channel \"Duty\" is defined twice",
        "Derived channel \"NoFormula\": write NAME[UNIT]=FORMULA",
        "\"Low\": the low limit 5 is above the high limit 1",
        "Derived channel \"Flat\": the minimum 50 is not below the maximum 50",
        "Derived channel \"Upside\": the minimum 200 is not below the maximum 100",
        "Derived channel \"Words\": the maximum \"high\" is not a number",
        "\"sound\" is \"yes\", neither true nor false",
    };
    // The counts must match and each part must begin some message, so no extra message can slip
    // through.
    ASSERT_EQ(f.messages.size(), expected.size());
    for (const std::string& part : expected) {
        const bool found =
            std::any_of(f.messages.begin(), f.messages.end(), [&](const std::string& m) {
                return m.find("The monitor settings " + path + ": " + part) == 0;
            });
        EXPECT_TRUE(found) << part;
    }
    // Only 21 and 26 are left. 23 is refused whole and not kept in part, and of the two "Duty"
    // channels only the first stays.
    EXPECT_EQ(f.settings.params.size(), 2u);
    EXPECT_EQ(f.settings.params.at(26).priority, 3);
    ASSERT_EQ(f.settings.derived.size(), 1u);
    EXPECT_EQ(f.settings.derived[0].formula, "P1");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));  // a readable file stays
    // A range not given is the default one; a "sound" not understood is on, as without it.
    EXPECT_EQ(f.settings.derived[0].max, 100.0);
    EXPECT_TRUE(f.settings.sound);
}

}  // namespace
}  // namespace darvex
