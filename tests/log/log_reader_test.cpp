// Reading a log back: Darvex's CSV and other loggers', bad rows skipped and counted, bad files
// refused with the file and the line; a log written by the window's path reads back whole.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "log/log_parts.h"
#include "log/log_reader.h"
#include "log/value_log.h"
#include "log_channels.h"

namespace darvex {
namespace {

// A channel's values as text, "-" for an empty cell, a state by its name.
std::string Column(const LogData& log, std::size_t c) {
    // Joins the values with spaces, using "-" for an empty (NaN) cell and ValueText otherwise,
    // which prints a state by its name.
    std::string s;
    for (float v : log.channels[c].values)
        s += (s.empty() ? "" : " ") + (v != v ? std::string("-") : ValueText(log.channels[c], v));
    return s;
}
std::string Times(const LogData& log) {
    std::string s;
    // Times go through ValueText as floats, so a written 0.250 shows as 0.25.
    for (double t : log.times) s += (s.empty() ? "" : " ") + ValueText(LogChannel{}, float(t));
    return s;
}

TEST(LogReader, ReadsTheKindsOfCsvLoggersWrite) {
    const struct {
        const char* what;
        std::string text;
        const char* times;
        const char* first;  // the first channel's values
        const char* name;   // and its name and unit
        const char* unit;
    } cases[] = {
        {"Darvex", "time_s,Engine speed (rpm),Idle switch\n0.250,781.25,ON\n0.500,790,OFF\n",
         "0.25 0.5", "781.25 790", "Engine speed", "rpm"},
        {"semicolons, decimal comma, ms", "Time (ms);Boost (bar);x\n250;1,5;2\n500;-0,25;3\n",
         "0.25 0.5", "1.5 -0.25", "Boost", "bar"},
        {"tabs, seconds in brackets", "time [sec]\tTPS\n1\t10\n2\t11\n", "1 2", "10 11", "TPS", ""},
        {"BOM and CR line ends", "\xEF\xBB\xBFtime_s,RPM\r\n1,800\r\n2,900\r\n", "1 2", "800 900",
         "RPM", ""},
        {"quoted cells, a quote and a line end inside",
         "time_s,\"Coolant, engine (\xC2\xB0\x43)\",Note\n1,86.5,\"say \"\"hi\"\"\"\n"
         "2,87,\"two\nlines\"\n",
         "1 2", "86.5 87", "Coolant, engine", "\xC2\xB0\x43"},
        {"a text cell in a numeric column is empty", "time_s,MAF\n1,12\n2,ERR\n3,14\n", "1 2 3",
         "12 - 14", "MAF", ""},
        {"an empty line is no row", "time_s,MAF\n1,12\n\n2,13\n", "1 2", "12 13", "MAF", ""},
        {"a last line without a line end", "time_s,MAF\n1,12\n2,13", "1 2", "12 13", "MAF", ""},
        {"equal times", "t_ms,MAF\n1000,12\n1000,13\n", "1 1", "12 13", "MAF", ""},
    };
    // Each variant must read without error. A millisecond header scales 250 to 0.25 s, and the
    // semicolon separator lets 1,5 be a decimal comma. A unit in round brackets is split from the
    // name, and quoted cells keep commas, doubled quotes and line ends.
    for (const auto& c : cases) {
        LogData log;
        const LogReadResult r = ParseLog(c.text, "", "x.csv", log);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        EXPECT_EQ(Times(log), c.times) << c.what;
        ASSERT_FALSE(log.channels.empty()) << c.what;
        EXPECT_EQ(Column(log, 0), c.first) << c.what;
        EXPECT_EQ(log.channels[0].name, c.name) << c.what;
        EXPECT_EQ(log.channels[0].unit, c.unit) << c.what;
        // A text cell in a numeric column, such as ERR, becomes empty but does not count as a bad
        // row.
        EXPECT_EQ(log.badRows, 0) << c.what;
    }
}

TEST(LogReader, TimeUnitsFromTheHeader) {
    const struct {
        const char* header;
        TimeUnit unit;
    } cases[] = {
        {"time_s", TimeUnit::Seconds},         {"Time (s)", TimeUnit::Seconds},
        {"time [sec]", TimeUnit::Seconds},     {"TIME_SEC", TimeUnit::Seconds},
        {"Time (ms)", TimeUnit::Milliseconds}, {"t_msec", TimeUnit::Milliseconds},
        {"time", TimeUnit::Unknown},           {"Timestamp", TimeUnit::Unknown},
        {"times", TimeUnit::Unknown},
    };
    // Seconds and milliseconds are found in any case, after brackets or an underscore. Plain
    // "time", "Timestamp" and "times" name no unit.
    for (const auto& c : cases) EXPECT_EQ(TimeUnitOfHeader(c.header), c.unit) << c.header;

    // Without a unit the caller is asked, and then gives it.
    LogData log;
    const std::string text = "Time,RPM\n1500,800\n2500,900\n";
    LogReadResult r = ParseLog(text, "", "x.csv", log);
    // Without a unit the read stops with UnitUnknown and hands back the header, so the caller can
    // ask and read again: given milliseconds, 1500 becomes 1.5 s.
    EXPECT_EQ(r.status, LogReadResult::UnitUnknown);
    EXPECT_EQ(r.timeHeader, "Time");
    LogReadOptions o;
    o.unit = TimeUnit::Milliseconds;
    r = ParseLog(text, "", "x.csv", log, o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Times(log), "1.5 2.5");
    // A unit in the header wins over the one given.
    ASSERT_TRUE(ParseLog("time_s,RPM\n1,800\n", "", "x.csv", log, o).ok());
    EXPECT_EQ(Times(log), "1");
}

TEST(LogReader, StateColumnsInTheSidecarsOrderOrAsTheyCome) {
    const std::string text =
        "time_s,Idle switch,Speed,Marker\n1,ON,10,\n2,OFF,,1\n3,ON,12,\n4,,13,2\n";
    LogData log;
    // The Marker column becomes markers, not a channel, so two channels remain. Without a sidecar,
    // states are numbered as first seen (ON 0, OFF 1), and an empty state cell stays empty.
    ASSERT_TRUE(ParseLog(text, "", "x.csv", log).ok());
    ASSERT_EQ(log.channels.size(), 2u);
    EXPECT_TRUE(log.channels[0].states);
    EXPECT_EQ(log.channels[0].stateNames, (std::vector<std::string>{"ON", "OFF"}));
    EXPECT_EQ(log.channels[0].values[0], 0.0f);
    EXPECT_EQ(Column(log, 0), "ON OFF ON -");
    EXPECT_FALSE(log.channels[1].states);
    EXPECT_EQ(Column(log, 1), "10 - 12 13");
    ASSERT_EQ(log.markers.size(), 2u);
    EXPECT_EQ(log.markers[0].number, 1);
    // A marker takes its number from the cell and its time from the row: 1 at 2 s, 2 at 4 s.
    EXPECT_EQ(log.markers[0].seconds, 2);
    EXPECT_EQ(log.markers[1].seconds, 4);

    const std::string sidecar = R"({"start": "2026-12-13T15:20:07Z", "unit": "E43A",
        "program": "darvex 1.0", "columns": [
          {"name": "Idle switch", "unit": "", "kind": "states", "states": ["OFF", "ON"]},
          {"name": "Speed", "unit": "km/h", "kind": "number"}]})";
    // The sidecar's state list sets the numbering, so ON becomes 1 while the printed names stay
    // the same. The sidecar also supplies the speed's unit, the unit id and the start time.
    ASSERT_TRUE(ParseLog(text, sidecar, "x.csv", log).ok());
    EXPECT_EQ(log.channels[0].stateNames, (std::vector<std::string>{"OFF", "ON"}));
    EXPECT_EQ(log.channels[0].values[0], 1.0f);
    EXPECT_EQ(Column(log, 0), "ON OFF ON -");
    EXPECT_EQ(log.channels[1].unit, "km/h");
    EXPECT_EQ(log.unitId, "E43A");
    EXPECT_EQ(log.startUtc, "2026-12-13T15:20:07Z");
    EXPECT_TRUE(log.notes.empty());

    // A sidecar of other columns is passed over, with a note.
    ASSERT_TRUE(ParseLog(text, R"({"columns": [{"name": "Other"}]})", "x.csv", log).ok());
    EXPECT_EQ(log.channels[0].stateNames, (std::vector<std::string>{"ON", "OFF"}));
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_NE(log.notes[0].find("does not match"), std::string::npos);
    EXPECT_TRUE(log.unitId.empty());
}

TEST(LogReader, BadRowsAreSkippedAndCounted) {
    const struct {
        const char* what;
        std::string text;
        const char* times;
        int bad;
        int line;  // of the first bad row
        const char* reason;
    } cases[] = {
        {"rows of other lengths", "time_s,A,B\n1,2,3\n2,3\n3,4,5,6\n4,5,6\n", "1 4", 2, 3,
         "2 cells where the header has 3"},
        {"time going back", "time_s,A\n1,1\n3,1\n2,1\n4,1\n", "1 3 4", 1, 4, "goes back"},
        {"a time that is no number", "time_s,A\n1,1\nabc,2\n,3\n2,4\n", "1 2", 2, 3,
         "'abc' is no number"},
        {"the line of a row after a quoted line end", "time_s,A\n1,\"x\ny\"\n2\n", "1", 1, 4,
         "1 cells"},
        {"a row cut mid-way at the end", "time_s,A,B\n1,2,3\n2,3", "1", 1, 3, "unfinished"},
    };
    for (const auto& c : cases) {
        LogData log;
        const LogReadResult r = ParseLog(c.text, "", "x.csv", log);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        EXPECT_EQ(Times(log), c.times) << c.what;
        EXPECT_EQ(log.badRows, c.bad) << c.what;
        EXPECT_EQ(log.firstBadLine, c.line) << c.what;
        EXPECT_NE(log.firstBadReason.find(c.reason), std::string::npos)
            << c.what << ": " << log.firstBadReason;
    }
}

TEST(LogReader, FilesThatAreNoLogAreRefusedWithTheFileAndTheLine) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "x.csv: line 1: it is empty"},
        {"not CSV", "{\"scenario\": true}\n", "x.csv: line 1: it is not a CSV log"},
        {"binary", std::string("PK\x03\x04,\0\0,x\n", 11), "x.csv: line 1: it is not a CSV file"},
        {"no time column", "RPM,TPS\n800,1\n", "x.csv: line 1: its first column 'RPM' is no time"},
        {"a header only", "time_s,RPM\n", "x.csv: line 2: it has a header but no rows"},
        {"no row readable", "time_s,RPM\n1\n2\n", "x.csv: line 2: no row could be read"},
    };
    for (const auto& c : cases) {
        LogData log;
        const LogReadResult r = ParseLog(c.text, "", "x.csv", log);
        EXPECT_EQ(r.status, LogReadResult::Failed) << c.what;
        // rfind at position 0 checks that the error starts with the expected text.
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.what << ": " << r.error;
    }
}

// The same refusals and bad rows in Russian: still the file and the line first.
TEST(LogReader, MessagesAreInTheAskedLanguage) {
    const struct {
        std::string text;
        const char* message;  // the error's start, or the first bad row's reason
    } cases[] = {
        {"", "x.csv: строка 1: файл пуст"},
        {"{\"scenario\": true}\n", "x.csv: строка 1: это не журнал CSV"},
        {std::string("PK\x03\x04,\0\0,x\n", 11), "x.csv: строка 1: это не файл CSV"},
        {"RPM,TPS\n800,1\n", "x.csv: строка 1: его первый столбец 'RPM' не является столбцом"},
        {"time_s,RPM\n", "x.csv: строка 2: в нём есть заголовок, но нет строк"},
        {"time_s,A,B\n1,2,3\n2,3\n", "ячеек: 2, а в заголовке их 3"},
        {"time_s,A\n1,1\n0,1\n", "время идёт назад"},
        {"time_s,A\n1,1\nabc,2\n", "время 'abc' не является числом"},
        {"time_s,A,B\n1,2,3\n2,3", "последняя строка не окончена"},
    };
    LogReadOptions ru;
    ru.language = "ru";
    for (const auto& c : cases) {
        LogData log;
        const LogReadResult r = ParseLog(c.text, "", "x.csv", log, ru);
        // A refused file is judged by its error, a read one by its first bad row's reason.
        const std::string said = r.ok() ? log.firstBadReason : r.error;
        EXPECT_EQ(said.rfind(c.message, 0), 0u) << said;
    }
    LogData log;
    ASSERT_TRUE(
        ParseLog("time_s,A\n1,2\n", R"({"columns": [{"name": "B"}]})", "x.csv", log, ru).ok());
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_EQ(log.notes[0],
              "описание x.csv.meta.json не соответствует столбцам журнала и не учтено");
}

TEST(LogReader, AFileTooLargeIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.csv").toStdString();
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("time_s,A\n1,2\n");
    // Resizing past kMaxLogBytes makes a sparse file, so the size check is met without writing it.
    // The read must fail before any progress is reported.
    ASSERT_TRUE(f.resize(kMaxLogBytes + 1));  // sparse: no disk taken
    f.close();
    LogData log;
    bool progressed = false;
    LogReadOptions o;
    o.progress = [&](double) { progressed = true; };
    const LogReadResult r = ReadLog(path, log, o);
    EXPECT_EQ(r.status, LogReadResult::Failed);
    EXPECT_NE(r.error.find("2.0 GB"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    EXPECT_FALSE(progressed);
    LogReadOptions ru;
    ru.language = "ru";
    EXPECT_EQ(ReadLog(path, log, ru).error,
              path + ": его размер 2.0 ГБ; журналы больше 2 ГБ не читаются");

    // Many short rows: refused by the rows the first block promises.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    std::string rows = "time_s,A\n";
    // The first MiB holds four-byte rows, and the file is then stretched to 5 × kMaxLogRows bytes.
    // At that rate it would hold about 1.25 × kMaxLogRows rows, past the limit.
    for (int i = 0; rows.size() < (1u << 20); ++i) rows += "1,2\n";
    f.write(rows.data(), qint64(rows.size()));
    ASSERT_TRUE(f.resize(int64_t(kMaxLogRows) * 5));
    f.close();
    const LogReadResult many = ReadLog(path, log, o);
    EXPECT_EQ(many.status, LogReadResult::Failed);
    EXPECT_NE(many.error.find("million rows"), std::string::npos) << many.error;
}

TEST(LogReader, ACancelledReadEndsEmpty) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.csv").toStdString();
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("time_s,A\n");
    for (int i = 0; i < 300000; ++i) f.write(QByteArray::number(i) + ",1\n");
    f.close();
    std::atomic<bool> cancel{false};
    LogReadOptions o;
    o.cancel = &cancel;
    // The first progress report sets cancel. The cancelled read then leaves the log with no times
    // at all, not the rows already read.
    o.progress = [&](double) { cancel = true; };
    LogData log;
    EXPECT_EQ(ReadLog(path, log, o).status, LogReadResult::Cancelled);
    EXPECT_TRUE(log.times.empty());
}

TEST(LogReader, AWindowLogReadsBackWithItsValuesAndMarkers) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("car.csv").toStdString();
    // The writer takes the path, the start time, the unit id and the program; the unit id is read
    // back later.
    ValueLog writer(path, {"2026-12-13T15:20:07Z", "E43A", "darvex 1.0"});
    const auto speed = Channel(1, "Engine speed", "rpm");
    const auto idle = Channel(2, "Idle switch", "", "OFF=0,ON=1");
    const auto coolant = Channel(3, "Coolant, engine", "\xC2\xB0\x43");
    writer.setChannels({speed, idle});
    std::string error;
    struct Row {
        int64_t ms;
        double speed;
        const char* idle;
        bool mark;
    };
    // Rows a quarter second apart from 1000 ms. The second and fourth are marked, and the third
    // has no idle state.
    const Row first[] = {{1000, 781.25, "ON", false},
                         {1250, 790.5, "OFF", true},
                         {1500, 801, "", false},
                         {1750, 812.125, "ON", true}};
    for (const Row& r : first) {
        // mark is called before the row's values, so the marker lands on that row's time.
        if (r.mark) writer.mark();
        writer.take({0, 1, "", 0, r.speed, std::to_string(r.speed), "", false});
        if (*r.idle) writer.take({0, 2, "", 0, 1, r.idle, "", true});
        // cycleDone closes a row at its millisecond time. The file's times start at the first row,
        // so 1000 ms reads back as 0.
        ASSERT_TRUE(writer.cycleDone(r.ms, error)) << error;
    }
    // Coolant joins: the second part.
    writer.setChannels({speed, coolant});
    writer.mark();
    writer.take({0, 3, "", 0, 86.5, "86.5", "", false});
    ASSERT_TRUE(writer.cycleDone(2000, error)) << error;

    LogData log;
    LogReadResult r = ReadLog(path, log);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Times(log), "0 0.25 0.5 0.75");
    ASSERT_EQ(log.channels.size(), 2u);
    EXPECT_EQ(log.channels[0].unit, "rpm");
    EXPECT_EQ(Column(log, 0), "781.25 790.5 801 812.125");
    EXPECT_TRUE(log.channels[1].states);
    EXPECT_EQ(log.channels[1].stateNames, (std::vector<std::string>{"OFF", "ON"}));
    EXPECT_EQ(Column(log, 1), "ON OFF - ON");
    ASSERT_EQ(log.markers.size(), 2u);
    EXPECT_EQ(log.markers[0].number, 1);
    EXPECT_EQ(log.markers[0].seconds, 0.25);
    EXPECT_EQ(log.markers[1].number, 2);
    EXPECT_EQ(log.markers[1].seconds, 0.75);
    EXPECT_EQ(log.unitId, "E43A");
    EXPECT_TRUE(log.notes.empty());

    r = ReadLog(ValueLog::PartPath(path, 2), log);
    ASSERT_TRUE(r.ok()) << r.error;
    // Part two's time is counted from the first part's start: 2000 - 1000 ms gives 1 s.
    EXPECT_EQ(Times(log), "1");
    ASSERT_EQ(log.channels.size(), 2u);
    EXPECT_EQ(log.channels[1].name, "Coolant, engine");
    EXPECT_EQ(log.channels[1].unit, "\xC2\xB0\x43");
    EXPECT_EQ(Column(log, 1), "86.5");
    ASSERT_EQ(log.markers.size(), 1u);
    EXPECT_EQ(log.markers[0].number, 3);

    // The two parts as one log, from either file: the times go on, a channel missing from a
    // part is empty over its rows.
    for (const std::string& chosen : {path, ValueLog::PartPath(path, 2)}) {
        int parts = 0;
        r = ReadLogParts(chosen, log, {}, &parts);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(parts, 2);
        EXPECT_EQ(log.path, path);
        EXPECT_EQ(Times(log), "0 0.25 0.5 0.75 1");
        ASSERT_EQ(log.channels.size(), 3u);
        EXPECT_EQ(Column(log, 0), "781.25 790.5 801 812.125 -");
        EXPECT_EQ(Column(log, 1), "ON OFF - ON -");
        EXPECT_EQ(Column(log, 2), "- - - - 86.5");
        ASSERT_EQ(log.markers.size(), 3u);
        EXPECT_EQ(log.markers[2].seconds, 1);
        EXPECT_EQ(log.unitId, "E43A");
    }
}

TEST(LogReader, ALogCutMidRowKeepsEveryFinishedRow) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cut.csv").toStdString();
    std::string text = "time_s,Engine speed (rpm),Idle switch,Marker\n";
    // 5000 finished rows, i from 0 to 4999, so the last value kept is 800 + 4999 = 5799.
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + ".000," + std::to_string(800 + i) + ",ON,\n";
    // Cut at every place within the last row but its end: 4999 rows stay.
    const std::string lastRow = "5000.000,5800,ON,";
    // cut runs from 0 to 16, every prefix of the 17-character row short of the whole row.
    for (std::size_t cut = 0; cut < lastRow.size(); ++cut) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string body = text + lastRow.substr(0, cut);
        f.write(body.data(), qint64(body.size()));
        f.close();
        LogData log;
        const LogReadResult r = ReadLog(path, log);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(log.times.size(), 5000u) << cut;
        EXPECT_EQ(log.channels[0].values.back(), 5799.0f) << cut;
        // With a cut of 0 the file ends on a full row, so nothing is bad; any partial row counts
        // as one bad row.
        EXPECT_EQ(log.badRows, cut == 0 ? 0 : 1) << cut;
    }
}

}  // namespace
}  // namespace darvex
