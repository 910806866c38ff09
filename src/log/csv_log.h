#pragma once
// The CSV log of polled values: a header with names and units, then one row per polling
// cycle. The file is made new beside the target and takes the target's place with its first
// row (ReplacingFile: a link there is replaced, an old file replaced whole); every row is
// written whole or not at all, so an interrupted log or a full disk loses at most the row
// being written and never leaves part of one. Each row goes to the system as it is written:
// a killed program leaves every finished row.

#include <string>
#include <vector>

#include "files/replacing_file.h"

namespace darvex {

class CsvLog {
public:
    struct Column {
        std::string name;
        std::string unit;
    };
    // `markers`: a last column "Marker" carries a marker's number on its row.
    CsvLog(std::string path, std::vector<Column> columns, bool markers = false);

    // Writes one row: the time and one cell per column (empty for no value this cycle), and
    // with a marker column `marker` (0: none). Returns false, with `error` set, when the file
    // cannot be written.
    bool row(double seconds, const std::vector<std::string>& cells, std::string& error,
             int marker = 0);
    int rows() const { return rows_; }
    const std::string& path() const { return file_.target(); }

    static std::string Quote(const std::string& cell);

private:
    std::vector<Column> columns_;
    bool markers_;
    ReplacingFile file_;
    int rows_ = 0;
};

}  // namespace darvex
