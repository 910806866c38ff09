/*
 * Writes the CSV log one row at a time. The first call to row also builds the header and opens the
 * file, then commits it after the header and row are written together; later calls only write.
 * rows_ counts successful rows and decides when a header is due, so after a failed first row the
 * next call tries the header again.
 */
#include "log/csv_log.h"

#include <cstdio>

namespace darvex {

CsvLog::CsvLog(std::string path, std::vector<Column> columns, bool markers)
    : columns_(std::move(columns)), markers_(markers), file_(std::move(path)) {}

std::string CsvLog::Quote(const std::string& cell) {
    // Only cells holding a comma, quote, CR or LF are quoted, with each inner quote doubled: a"b
    // becomes "a""b".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string q = "\"";
    for (char c : cell) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

bool CsvLog::row(double seconds, const std::vector<std::string>& cells, std::string& error,
                 int marker) {
    std::string text;
    const bool first = rows_ == 0;
    if (first) {
        text = "time_s";
        for (const auto& c : columns_)
            text += ',' + Quote(c.unit.empty() ? c.name : c.name + " (" + c.unit + ")");
        if (markers_) text += ",Marker";
        text += '\n';
    }
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", seconds);
    text += t;
    for (const auto& c : cells) text += ',' + Quote(c);
    // A marker of 0 or below leaves the marker cell empty.
    if (markers_) text += marker > 0 ? "," + std::to_string(marker) : std::string(",");
    text += '\n';
    std::string why;
    if (first && !file_.open(why)) {
        error = "cannot write the log file " + file_.target() + ": " + why;
        return false;
    }
    if (!file_.write(text, why) || (first && !file_.commit(why))) {
        error = "writing the log file " + file_.target() + " failed: " + why;
        if (first) file_.close();
        return false;
    }
    ++rows_;
    return true;
}

}  // namespace darvex
