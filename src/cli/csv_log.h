#pragma once
// The CSV log of polled values: a header with names and units, then one row per polling
// cycle. The file appears with its first row and every row is flushed as it is written, so an
// interrupted log loses at most the row being written.

#include <fstream>
#include <string>
#include <vector>

namespace darvex {

class CsvLog {
public:
    struct Column {
        std::string name;
        std::string unit;
    };
    CsvLog(std::string path, std::vector<Column> columns);

    // Writes one row: the time and one cell per column (empty for no value this cycle).
    // Returns false, with `error` set, when the file cannot be written.
    bool row(double seconds, const std::vector<std::string>& cells, std::string& error);
    int rows() const { return rows_; }

    static std::string Quote(const std::string& cell);

private:
    std::string path_;
    std::vector<Column> columns_;
    std::ofstream file_;
    int rows_ = 0;
};

}  // namespace darvex
