/*
 * Reads a log split into numbered part files as one log. LogParts finds the first part and each
 * later one in sequence. ReadLogParts reads the first with ReadLog, then reads each later part
 * separately and merges it with AppendLogPart, which aligns channels by name, pads absent ones
 * with empty cells and renumbers bit states. Progress is scaled by file size across all parts. A
 * later part that fails or goes back in time stops the merge with a note, keeping the parts
 * already merged, and min/max levels are rebuilt once at the end.
 */
#include "log/log_parts.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

#include "log/log_messages.h"
#include "log/value_log.h"

namespace darvex {

namespace {

// stat follows links, so a link to a regular file counts as a file.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t SizeOf(const std::string& path) {
    struct stat st {};
    // A size of 0 when stat fails means a vanished part adds nothing to the progress total.
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

std::string FileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// "NAME-3.csv" -> "NAME.csv" and 3, when it is a later part by its name; else the path, 1.
std::pair<std::string, int> FirstPartOf(const std::string& path) {
    // The extension is taken only after the last slash, so a dot in a directory name is ignored.
    // Example: "/logs/run-3.csv" gives part 3 and "/logs/run.csv", provided PartPath of those
    // gives the same path back.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const std::size_t end =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    const std::size_t dash = path.find_last_of('-', end);
    // A name is rejected when it has no dash in the file name, nothing between the dash and the
    // extension, or more than five digits.
    if (dash == std::string::npos || (slash != std::string::npos && dash < slash) ||
        dash + 1 >= end || end - dash > 6)
        return {path, 1};
    int part = 0;
    for (std::size_t i = dash + 1; i < end; ++i) {
        if (path[i] < '0' || path[i] > '9') return {path, 1};
        part = part * 10 + (path[i] - '0');
    }
    const std::string first = path.substr(0, dash) + path.substr(end);
    // A number below 2, as in "run-1.csv", or a name PartPath would not produce, leaves the file a
    // log of its own.
    if (part < 2 || ValueLog::PartPath(first, part) != path) return {path, 1};
    return {first, part};
}

}  // namespace

std::vector<std::string> LogParts(const std::string& path) {
    std::string first = FirstPartOf(path).first;
    // When the derived first part is not a file, the given path is taken as the first part.
    if (first != path && !IsFile(first)) first = path;
    std::vector<std::string> parts{first};
    // Later parts are sought only when a later part was given or part 2 exists. The scan stops at
    // the first missing number, so parts 2, 3 and 5 yield only 2 and 3.
    if (first != path || IsFile(ValueLog::PartPath(first, 2)))
        for (int k = 2; IsFile(ValueLog::PartPath(first, k)); ++k)
            parts.push_back(ValueLog::PartPath(first, k));
    // A later part given whose earlier parts are not all there: that file alone.
    if (std::find(parts.begin(), parts.end(), path) == parts.end()) return {path};
    return parts;
}

void AppendLogPart(LogData& all, LogData&& part, const std::string& partName) {
    const std::size_t before = all.times.size(), rows = part.times.size();
    // filled marks the log's channels that got this part's rows; the rest are padded below, so
    // every channel keeps one value per time.
    std::vector<bool> filled(all.channels.size(), false);
    for (LogChannel& pc : part.channels) {
        auto it = std::find_if(all.channels.begin(), all.channels.end(),
                               [&](const LogChannel& c) { return c.name == pc.name; });
        if (it == all.channels.end()) {
            LogChannel c;
            c.name = pc.name;
            c.unit = pc.unit;
            c.states = pc.states;
            // A channel new in this part gets an empty cell for each earlier row.
            c.values.assign(before, kEmptyCell);
            all.channels.push_back(std::move(c));
            filled.push_back(false);
            it = all.channels.end() - 1;
        }
        LogChannel& c = *it;
        filled[std::size_t(it - all.channels.begin())] = true;
        if (c.states != pc.states) {  // a column of another kind here: nothing comparable
            c.values.insert(c.values.end(), rows, kEmptyCell);
            continue;
        }
        if (!c.states) {
            c.values.insert(c.values.end(), pc.values.begin(), pc.values.end());
            continue;
        }
        // The part's states as the log's: the same name, the same number.
        std::vector<float> map;
        // Each part state index maps to the log's index for the same name, and names the log lacks
        // are appended. Example: log {off, on} and part {on, fault} give map {1, 2}, and the log
        // becomes {off, on, fault}.
        for (const std::string& s : pc.stateNames) {
            auto at = std::find(c.stateNames.begin(), c.stateNames.end(), s);
            if (at == c.stateNames.end()) at = c.stateNames.insert(c.stateNames.end(), s);
            map.push_back(float(at - c.stateNames.begin()));
        }
        for (float v : pc.values) {
            const std::size_t k = std::size_t(v);
            // NaN, negative or out-of-range state values become empty cells.
            c.values.push_back(v == v && v >= 0 && k < map.size() ? map[k] : kEmptyCell);
        }
    }
    for (std::size_t c = 0; c < all.channels.size(); ++c)
        if (!filled[c])
            all.channels[c].values.insert(all.channels[c].values.end(), rows, kEmptyCell);
    all.times.insert(all.times.end(), part.times.begin(), part.times.end());
    all.markers.insert(all.markers.end(), part.markers.begin(), part.markers.end());
    // Only the whole log's first bad row is kept, prefixed with its part's name.
    if (part.badRows > 0 && all.badRows == 0) {
        all.firstBadLine = part.firstBadLine;
        all.firstBadReason = partName + ": " + part.firstBadReason;
    }
    all.badRows += part.badRows;
    all.notes.insert(all.notes.end(), part.notes.begin(), part.notes.end());
}

LogReadResult ReadLogParts(const std::string& path, LogData& out, const LogReadOptions& options,
                           int* parts) {
    const std::vector<std::string> files = LogParts(path);
    // *parts stays 1 until the merge ends, so every early return reports one part.
    if (parts) *parts = 1;
    if (files.size() == 1) return ReadLog(path, out, options);

    int64_t total = 0, done = 0;
    for (const std::string& f : files) total += SizeOf(f);
    LogReadOptions o = options;
    // Each part's progress maps into its share of the total. Example: parts of 100 and 300 bytes,
    // with the second half read, report (100 + 150) / 400 = 0.625. start and size are captured by
    // value because done moves on.
    auto partOptions = [&](const std::string& f) {
        const int64_t start = done, size = SizeOf(f);
        if (options.progress && total > 0)
            o.progress = [&options, start, size, total](double fraction) {
                options.progress((double(start) + fraction * double(size)) / double(total));
            };
        done += size;
        return o;
    };
    LogReadResult r = ReadLog(files[0], out, partOptions(files[0]));
    // A failing first part fails the whole read.
    if (!r.ok()) return r;
    int read = 1;
    for (std::size_t k = 1; k < files.size(); ++k) {
        LogData part;
        const LogReadResult pr = ReadLog(files[k], part, partOptions(files[k]));
        // A cancel discards everything, including parts already merged.
        if (pr.status == LogReadResult::Cancelled) {
            out = LogData{};
            return pr;
        }
        if (!pr.ok()) {
            out.notes.push_back(
                LogText(options.language, logmsg::PartFailed, {FileName(files[k]), pr.error}));
            break;
        }
        // A part starting before the merged log's last time is refused, together with all parts
        // after it; equal times pass.
        if (!out.times.empty() && !part.times.empty() && part.times.front() < out.times.back()) {
            out.notes.push_back(
                LogText(options.language, logmsg::PartGoesBack, {files[0], FileName(files[k])}));
            break;
        }
        AppendLogPart(out, std::move(part), FileName(files[k]));
        ++read;
    }
    // The levels are rebuilt once over the merged values, after the last append.
    for (LogChannel& c : out.channels) c.levels = BuildLevels(c.values);
    if (parts) *parts = read;
    // The first part's result is returned even when later parts were dropped; those failures show
    // only as notes.
    return r;
}

}  // namespace darvex
