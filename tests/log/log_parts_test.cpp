// A log in parts read as one: which files are parts of it, and how their rows and channels
// join (states by name, a part that goes back in time or cannot be read ends the log).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "log/log_parts.h"

namespace darvex {
namespace {

class LogPartsTest : public ::testing::Test {
public:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return path;
    }
    std::string names(const std::vector<std::string>& paths) {
        std::string s;
        for (const std::string& p : paths)
            s += (s.empty() ? "" : " ") + p.substr(p.find_last_of('/') + 1);
        return s;
    }
    QTemporaryDir dir_;
};

TEST_F(LogPartsTest, ThePartsOfALog) {
    for (const char* f : {"run.csv", "run-2.csv", "run-3.csv", "run-5.csv", "other-2.csv",
                          "x-1.csv", "x.csv", "trip-2026.csv"})
        write(f, "time_s,A\n1,1\n");
    const struct {
        const char* chosen;
        const char* parts;
    } cases[] = {
        {"run.csv", "run.csv run-2.csv run-3.csv"},  // run-5 follows a gap
        {"run-3.csv", "run.csv run-2.csv run-3.csv"},
        {"run-5.csv", "run-5.csv"},
        {"other-2.csv", "other-2.csv"},  // no other.csv
        {"x.csv", "x.csv"},              // x-1.csv is no part name
        {"trip-2026.csv", "trip-2026.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(LogParts(dir_.filePath(c.chosen).toStdString())), c.parts) << c.chosen;
}

TEST_F(LogPartsTest, StatesJoinByNameAndABadPartEndsTheLog) {
    const std::string path = write("a.csv", "time_s,Idle,Fan,Marker\n0,ON,OFF,\n1,OFF,OFF,1\n");
    write("a-2.csv", "time_s,Fan,Speed (rpm),Idle,Marker\n2,ON,800,OFF,2\n3,OFF,900,ON,\n");
    write("a-3.csv", "time_s,Idle,Marker\n2.5,ON,\n");  // goes back
    write("a-4.csv", "time_s,Idle,Marker\n9,ON,\n");
    LogData log;
    int parts = 0;
    const LogReadResult r = ReadLogParts(path, log, {}, &parts);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(parts, 2);
    ASSERT_EQ(log.channels.size(), 3u);
    auto column = [&](std::size_t c) {
        std::string s;
        for (float v : log.channels[c].values)
            s += (s.empty() ? "" : " ") + (v != v ? "-" : ValueText(log.channels[c], v));
        return s;
    };
    EXPECT_EQ(column(0), "ON OFF OFF ON");
    EXPECT_EQ(column(1), "OFF OFF ON OFF");
    EXPECT_EQ(log.channels[2].name, "Speed");
    EXPECT_EQ(column(2), "- - 800 900");
    EXPECT_EQ(log.channels[2].levels.min.size(), log.channels[0].levels.min.size());
    ASSERT_EQ(log.markers.size(), 2u);
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_NE(log.notes[0].find("a-3.csv starts before"), std::string::npos) << log.notes[0];

    // A later part that is no log is left out with its reason; the first part's failure fails.
    write("a-3.csv", "garbage");
    ASSERT_TRUE(ReadLogParts(path, log, {}, &parts).ok());
    EXPECT_EQ(parts, 2);
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_NE(log.notes[0].find("the part a-3.csv was left out: "), std::string::npos)
        << log.notes[0];
    write("a.csv", "");
    EXPECT_EQ(ReadLogParts(path, log).status, LogReadResult::Failed);
}

}  // namespace
}  // namespace darvex
