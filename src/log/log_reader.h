#pragma once
// Reading a log back: Darvex's CSV (with its sidecar NAME.csv.meta.json when there is one) and
// other loggers' CSV with a header row. The first column is the time; each further column a
// channel, numeric or of states (texts such as "ON"/"OFF"); a last column "Marker" carries the
// markers. Values are kept as floats, NaN for an empty cell, so a million rows of twenty
// channels fit in about 90 MB. A bad row (wrong number of cells, a time that cannot be read or
// goes backwards) is skipped and counted; a file that is no CSV log at all is an error naming the
// file and the line. Reading can run on a worker thread, with progress and a cancel flag.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_decimation.h"

namespace darvex {

enum class TimeUnit { Unknown, Seconds, Milliseconds };

// The unit a time column's header names: "time_s", "Time (s)", "time [sec]" are seconds,
// "Time (ms)", "t_msec" milliseconds; a header without one is Unknown.
TimeUnit TimeUnitOfHeader(const std::string& header);

constexpr int64_t kMaxLogBytes = int64_t(2) << 30;  // 2 GB
constexpr int64_t kMaxLogRows = 20000000;

// An empty cell's value.
inline constexpr float kEmptyCell = std::numeric_limits<float>::quiet_NaN();

struct LogChannel {
    std::string name;  // "Engine speed"
    std::string unit;  // "rpm" (from "Engine speed (rpm)"), may be empty
    bool states = false;
    std::vector<std::string> stateNames;  // a state column's value k is stateNames[k]
    std::vector<float> values;            // one per row; NaN: an empty cell
    MinMaxLevels levels;                  // for drawing (log_decimation.h)
};

struct LogMarker {
    int number = 0;
    double seconds = 0;
};

struct LogData {
    std::string path;
    std::string timeHeader;     // the first header cell, as the file has it
    std::vector<double> times;  // seconds, never decreasing; one per row
    std::vector<LogChannel> channels;
    std::vector<LogMarker> markers;  // in time order
    // Rows skipped, and the first of them: its line number (1-based, the header is line 1) and
    // why, for the message.
    int64_t badRows = 0;
    int64_t firstBadLine = 0;
    std::string firstBadReason;
    // From the sidecar, when there is one that matches the file.
    std::string startUtc, unitId, program;
    // What the reader passed over that a user may want to know ("the sidecar ... was ignored").
    std::vector<std::string> notes;
};

struct LogReadOptions {
    // The time's unit when its header names none (the window asks the user).
    TimeUnit unit = TimeUnit::Unknown;
    std::function<void(double fraction)> progress;  // 0..1, now and then
    const std::atomic<bool>* cancel = nullptr;      // checked between blocks
    std::string language;  // of the messages: "ru", else English (messages.h)
};

struct LogReadResult {
    enum Status { Ok, UnitUnknown, Cancelled, Failed };
    Status status = Failed;
    std::string error;       // Failed: what is wrong, naming the file and the line
    std::string timeHeader;  // UnitUnknown: the header to ask about
    bool ok() const { return status == Ok; }
};

// Reads the file at `path` and its sidecar `path`.meta.json when present. A file over 2 GB or
// of more than 20 million rows is refused before it is read, with its size in the message.
LogReadResult ReadLog(const std::string& path, LogData& out, const LogReadOptions& options = {});

// The same on a file's text and its sidecar's (empty: none); `name` stands for the file in
// messages.
LogReadResult ParseLog(std::string_view text, std::string_view sidecar, const std::string& name,
                       LogData& out, const LogReadOptions& options = {});

// A value as the log shows it: a state's name, or the number.
std::string ValueText(const LogChannel& channel, float value);

}  // namespace darvex
