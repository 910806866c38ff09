// The window's log: the cells darvex-cli writes, a marker column, a part per added parameter,
// a sidecar per part, and no file without a value.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <set>

#include "log/value_log.h"
#include "log_channels.h"

namespace darvex {
namespace {

// Yields "<missing>" when the file cannot be opened, so a comparison fails visibly instead of
// matching an empty file.
std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// The text is std::to_string's six-place form, yet the expected rows show 781.25, so numeric cells
// are written from the number and not from this text.
ev::Value Number(int num, double v) {
    return {0, num, "", 0, v, std::to_string(v), "", false};
}
// With the last flag set, the text ("ON") is what lands in the cell.
ev::Value State(int num, const std::string& text) {
    return {0, num, "", 0, 1, text, "", true};
}
// Empty text and no flag: a cycle holding only such values writes no row and creates no file.
ev::Value NotComputed(int num) {
    return {0, num, "", 0, 0, "", "", false};
}

TEST(ValueLog, RowsMarkersPartsAndSidecars) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("car.csv").toStdString();
    // The three strings come back in each part's sidecar as start, unit and program.
    ValueLog log(path, {"2026-12-13T15:20:07Z", "E43A", "darvex 1.0"});
    const auto speed = Channel(1, "Engine speed", "rpm");
    const auto idle = Channel(2, "Idle switch", "", "bits");
    const auto coolant = Channel(3, "Coolant, engine", "°C");
    log.setChannels({speed, idle});
    std::string error;

    // A cycle without a value (none came, or none could be computed) writes nothing at all.
    log.take(NotComputed(1));
    // This cycle writes nothing, yet later times count from it: the row finished at 1250 ms shows
    // 0.250.
    ASSERT_TRUE(log.cycleDone(1000, error)) << error;
    EXPECT_FALSE(QFile::exists(dir.filePath("car.csv")));
    EXPECT_EQ(log.rows(), 0);

    log.take(Number(1, 781.25));
    log.take(State(2, "ON"));
    ASSERT_TRUE(log.cycleDone(1250, error)) << error;
    // mark() numbers markers from 1 and puts each one in the row written by the next cycleDone,
    // which is why 1 is on the 0.500 row.
    EXPECT_EQ(log.mark(), 1);
    log.take(Number(1, 790));
    ASSERT_TRUE(log.cycleDone(1500, error));
    // The idle switch leaves the list: its column stays, empty.
    log.setChannels({speed});
    log.take(Number(1, 800));
    ASSERT_TRUE(log.cycleDone(2000, error));
    EXPECT_EQ(ReadAll(path),
              "time_s,Engine speed (rpm),Idle switch,Marker\n"
              "0.250,781.25,ON,\n"
              "0.500,790,,1\n"
              "1.000,800,,\n");

    // Coolant joins: a new part with its own header; the times go on.
    log.setChannels({speed, coolant});
    // partPath() moves to the new part as soon as setChannels adds a channel, before any row is
    // written to it.
    EXPECT_EQ(log.partPath(), dir.filePath("car-2.csv").toStdString());
    log.take(Number(3, 86.5));
    EXPECT_EQ(log.mark(), 2);
    ASSERT_TRUE(log.cycleDone(2500, error));
    // The name with a comma is quoted in the header, and time_s goes on from the first part's
    // origin: 2500 ms gives 1.500.
    EXPECT_EQ(ReadAll(dir.filePath("car-2.csv").toStdString()),
              "time_s,Engine speed (rpm),\"Coolant, engine (°C)\",Marker\n"
              "1.500,,86.5,2\n");
    // rows() counts written rows over all parts: three in the first part and one in the second.
    EXPECT_EQ(log.rows(), 4);

    // Each part has its own sidecar at its path plus .meta.json, listing that part's columns by
    // name without units, and its part number.
    for (const auto& [file, part, names] :
         {std::tuple{path, 1, QStringList{"Engine speed", "Idle switch"}},
          std::tuple{dir.filePath("car-2.csv").toStdString(), 2,
                     QStringList{"Engine speed", "Coolant, engine"}}}) {
        const QJsonObject meta =
            QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(file + ".meta.json")))
                .object();
        EXPECT_EQ(meta["start"].toString(), "2026-12-13T15:20:07Z");
        EXPECT_EQ(meta["unit"].toString(), "E43A");
        EXPECT_EQ(meta["program"].toString(), "darvex 1.0");
        EXPECT_EQ(meta["part"].toInt(), part);
        const QJsonArray columns = meta["columns"].toArray();
        ASSERT_EQ(columns.size(), names.size()) << file;
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].toObject()["name"].toString(), names[i]);
        EXPECT_EQ(columns[0].toObject()["request"].toString(), "21");
        EXPECT_EQ(columns[0].toObject()["formula"].toString(), "x*1");
    }
}

TEST(ValueLog, AFileThatCannotBeWrittenEndsTheLogWithItsName) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("no/folder/car.csv").toStdString();
    // The parent folders do not exist, so the first cycleDone with a value cannot create the file
    // and must report its full path.
    ValueLog log(path, {});
    log.setChannels({Channel(1, "Engine speed", "rpm")});
    log.take(Number(1, 800));
    std::string error;
    EXPECT_FALSE(log.cycleDone(0, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// Rows every 100 ms from 1 s of session time with the speed's `values`, an alarm raised in the
// rows `alarmed`; with `joinAt`, the coolant joins the poll list before that row.
TEST(ValueLog, ATriggeredLogWritesFromTheRowsKeptBeforeItsTriggerToPostSecondsAfter) {
    struct Case {
        const char* what;
        LogStart::How how;
        const char* condition;
        const char* pre;
        const char* post;
        std::vector<double> values;
        std::set<std::size_t> alarmed;
        int joinAt;
        std::string csv;  // empty: no file
        double triggerS;
        bool done;
    };
    using H = LogStart::How;
    // In the first case, 1100 and 1200 ms are the 0.2 s kept before 60 holds at 1300. So time_s is
    // 0 on the first written row and the trigger is at 0.2. The 40 at 1500 ms is the 0.1 s after,
    // and the 80 at 1700 ms starts nothing.
    const Case cases[] = {
        {"the last 0.2 s kept, 0.1 s after it clears",
         H::Condition,
         "1>50",
         "0.2",
         "0.1",
         {10, 20, 30, 60, 70, 40, 30, 80},
         {},
         -1,
         "time_s,Engine speed (rpm),Marker\n0.000,20,\n0.100,30,\n0.200,60,\n0.300,70,\n"
         "0.400,40,\n",
         0.2,
         true},
        {"an alarm, nothing kept",
         H::Alarm,
         "",
         "0",
         "0",
         {10, 10, 11, 12, 13},
         {2, 4},
         -1,
         "time_s,Engine speed (rpm),Marker\n0.000,11,\n",
         0,
         true},
        {"never holds: no file", H::Condition, "1<5", "10", "10", {10, 20}, {1}, -1, "", 0, false},
        {"a parameter joining empties the rows kept",
         H::Condition,
         "1>50",
         "1",
         "1",
         {10, 20, 30, 60, 5},
         {},
         2,
         "time_s,Engine speed (rpm),\"Coolant, engine (°C)\",Marker\n0.000,30,,\n0.100,60,,\n"
         "0.200,5,,\n",
         0.1,
         false},
    };
    const auto speed = Channel(1, "Engine speed", "rpm");
    const auto coolant = Channel(3, "Coolant, engine", "°C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string path = dir.filePath("car.csv").toStdString();
        LogStart start;
        // The refusal is false when the fields are taken; start then carries them into the
        // ValueLog.
        ASSERT_FALSE(ReadLogStart(c.how, c.condition, c.pre, c.post, {speed}, start));
        ValueLog log(path, {}, start);
        log.setChannels({speed});
        // A log given a LogStart is armed from the outset and creates no file until its trigger.
        EXPECT_TRUE(log.armed());
        std::string error;
        int64_t ms = 1000;
        for (std::size_t i = 0; i < c.values.size(); ++i, ms += 100) {
            // Coolant joining at row 2 (1200 ms) drops the rows kept at 1000 and 1100 ms, so the
            // file starts at 1200 ms and the trigger at 1300 ms is 0.100. The 1 s post has not run
            // out, so done() stays false.
            if (int(i) == c.joinAt) log.setChannels({speed, coolant});
            log.take(Number(1, c.values[i]));
            // The alarm is set after the value and before cycleDone, so it counts for the row
            // being finished. A Condition start ignores it, as in the third case.
            log.setAlarmRaised(c.alarmed.count(i) > 0);
            ASSERT_TRUE(log.cycleDone(ms, error)) << error;
        }
        EXPECT_EQ(log.done(), c.done);
        if (c.csv.empty()) {
            EXPECT_TRUE(log.armed());
            EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
            continue;
        }
        EXPECT_EQ(ReadAll(path), c.csv);
        const QJsonObject trigger =
            QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(path + ".meta.json")))
                .object()["trigger"]
                .toObject();
        // The sidecar records "alarm" for an alarm start and the condition text otherwise.
        EXPECT_EQ(trigger["condition"].toString().toStdString(),
                  c.how == H::Alarm ? "alarm" : c.condition);
        EXPECT_DOUBLE_EQ(trigger["time_s"].toDouble(), c.triggerS);
    }
}

// The start dialog's fields: each refusal names the field or the condition and what is wrong.
TEST(ValueLog, ALogStartIsRefusedWithWhatIsWrongAndWhere) {
    // Engine speed has number 21 and Duty has -1. The cases show that a condition may name Duty
    // but must give Engine speed by its number.
    const std::vector<ev::GraphChannel> polled{Channel(21, "Engine speed", "rpm"),
                                               Channel(-1, "Duty", "%")};
    struct Case {
        LogStart::How how;
        const char* condition;
        const char* pre;
        const char* post;
        const char* refused;  // empty: taken
    };
    using H = LogStart::How;
    // AtOnce reads no field and Alarm skips the condition, so nonsense there is taken. The seconds
    // fields accept 0 to 600 inclusive.
    const Case cases[] = {
        {H::Condition, "21>6000", "10", "600", ""},
        {H::Condition, "Duty < 20.5", "0", "0", ""},
        {H::AtOnce, "nonsense", "x", "-1", ""},  // nothing else is read
        {H::Alarm, "nonsense", "2.5", "1", ""},
        {H::Condition, "", "10", "10", "Condition \"\": write NUM>VALUE or NUM<VALUE (21>6000)"},
        {H::Condition, "22>1", "10", "10",
         "Condition \"22>1\": 22 is neither a polled parameter nor a derived channel"},
        {H::Condition, "Engine speed>1", "10", "10",
         "Condition \"Engine speed>1\": Engine speed is neither a polled parameter nor a "
         "derived channel"},
        {H::Condition, "21>fast", "10", "10",
         "Condition \"21>fast\": \"fast\" after the sign is "
         "not a number"},
        {H::Alarm, "", "ten", "10", "Seconds kept before: \"ten\" is not a number from 0 to 600"},
        {H::Alarm, "", "601", "10", "Seconds kept before: \"601\" is not a number from 0 to 600"},
        {H::Condition, "21>1", "1", "-1",
         "Seconds after it clears: \"-1\" is not a number from 0 to 600"},
    };
    for (const Case& c : cases) {
        LogStart start;
        EXPECT_EQ(ReadLogStart(c.how, c.condition, c.pre, c.post, polled, start).text("en"),
                  c.refused)
            << c.condition << " " << c.pre << " " << c.post;
    }
    LogStart start;
    // text() drops the spaces, and the name resolves to the channel's number, -1 for Duty.
    ASSERT_FALSE(ReadLogStart(H::Condition, "Duty < 20.5", "1", "2", polled, start));
    EXPECT_EQ(start.num, -1);
    EXPECT_EQ(start.text(), "Duty<20.5");
    EXPECT_EQ(ReadLogStart(H::Alarm, "", "1", "x", polled, start).text("ru"),
              "Секунд после окончания: \"x\" не число от 0 до 600");
}

TEST(ValueLog, PartPaths) {
    const struct {
        const char* path;
        int part;
        const char* expected;
    } cases[] = {
        {"/logs/car.csv", 1, "/logs/car.csv"},
        {"/logs/car.csv", 2, "/logs/car-2.csv"},
        {"/logs/car.x.csv", 3, "/logs/car.x-3.csv"},
        {"/logs.d/car", 2, "/logs.d/car-2"},
    };
    // Part 1 keeps the path. Later parts put -N before the last extension of the file name, and a
    // dot in a folder name is not taken for one.
    for (const auto& c : cases)
        EXPECT_EQ(ValueLog::PartPath(c.path, c.part), c.expected) << c.path << " " << c.part;
}

}  // namespace
}  // namespace darvex
