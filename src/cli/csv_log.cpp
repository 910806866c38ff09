/*
 * Opens and truncates the file only when the first row is written, heading it with time_s and each
 * column's name, plus its unit in parentheses when there is one; every row is flushed and counted
 * only if the stream is still good.
 */
#include "cli/csv_log.h"

#include <cstdio>

namespace darvex {

CsvLog::CsvLog(std::string path, std::vector<Column> columns)
    : path_(std::move(path)), columns_(std::move(columns)) {}

std::string CsvLog::Quote(const std::string& cell) {
    // A cell with no comma, quote, CR or LF is written as it is; any other is quoted with inner
    // quotes doubled, so a"b becomes "a""b".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string q = "\"";
    for (char c : cell) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

bool CsvLog::row(double seconds, const std::vector<std::string>& cells, std::string& error) {
    if (!file_.is_open()) {
        file_.open(path_, std::ios::out | std::ios::trunc);
        if (!file_) {
            error = "cannot write the log file " + path_;
            return false;
        }
        file_ << "time_s";
        for (const auto& c : columns_) file_ << ',' << Quote(c.unit.empty() ? c.name : c.name + " (" + c.unit + ")");
        file_ << '\n';
    }
    char t[32];
    // Three decimals, so 1.5 seconds is written as 1.500.
    std::snprintf(t, sizeof t, "%.3f", seconds);
    file_ << t;
    for (const auto& c : cells) file_ << ',' << Quote(c);
    file_ << '\n' << std::flush;
    if (!file_) {
        error = "writing the log file " + path_ + " failed";
        return false;
    }
    ++rows_;
    return true;
}

}  // namespace darvex
