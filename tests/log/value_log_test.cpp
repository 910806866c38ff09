// The window's log: the cells darvex-cli writes, a marker column, a part per added parameter,
// a sidecar per part, and no file without a value.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "log/value_log.h"
#include "log_channels.h"

namespace darvex {
namespace {

std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

ev::Value Number(int num, double v) {
    return {0, num, "", 0, v, std::to_string(v), "", false};
}
ev::Value State(int num, const std::string& text) {
    return {0, num, "", 0, 1, text, "", true};
}
ev::Value NotComputed(int num) {
    return {0, num, "", 0, 0, "", "", false};
}

TEST(ValueLog, RowsMarkersPartsAndSidecars) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("car.csv").toStdString();
    ValueLog log(path, {"2026-12-13T15:20:07Z", "E43A", "darvex 1.0"});
    const auto speed = Channel(1, "Engine speed", "rpm");
    const auto idle = Channel(2, "Idle switch", "", "bits");
    const auto coolant = Channel(3, "Coolant, engine", "°C");
    log.setChannels({speed, idle});
    std::string error;

    // A cycle without a value (none came, or none could be computed) writes nothing at all.
    log.take(NotComputed(1));
    ASSERT_TRUE(log.cycleDone(1000, error)) << error;
    EXPECT_FALSE(QFile::exists(dir.filePath("car.csv")));
    EXPECT_EQ(log.rows(), 0);

    log.take(Number(1, 781.25));
    log.take(State(2, "ON"));
    ASSERT_TRUE(log.cycleDone(1250, error)) << error;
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
    EXPECT_EQ(log.partPath(), dir.filePath("car-2.csv").toStdString());
    log.take(Number(3, 86.5));
    EXPECT_EQ(log.mark(), 2);
    ASSERT_TRUE(log.cycleDone(2500, error));
    EXPECT_EQ(ReadAll(dir.filePath("car-2.csv").toStdString()),
              "time_s,Engine speed (rpm),\"Coolant, engine (°C)\",Marker\n"
              "1.500,,86.5,2\n");
    EXPECT_EQ(log.rows(), 4);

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
    ValueLog log(path, {});
    log.setChannels({Channel(1, "Engine speed", "rpm")});
    log.take(Number(1, 800));
    std::string error;
    EXPECT_FALSE(log.cycleDone(0, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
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
    for (const auto& c : cases)
        EXPECT_EQ(ValueLog::PartPath(c.path, c.part), c.expected) << c.path << " " << c.part;
}

}  // namespace
}  // namespace darvex
