#pragma once
// The rows a report prints, copied from the window's lists at the moment of the command, and
// the choice of report by the page the user is looking at. No widgets here: the main window
// and darvex-cli hand over what their lists show.

#include <string>
#include <vector>

namespace darvex {

// One record of the print data set.
struct PrintRecord {
    int dtc_id = 0;         // running record number, from 1
    std::string dtc_name;   // at most kNameLength characters
    std::string dtc_value;  // at most kValueLength characters
    std::string dtc_unit;   // at most kValueLength characters
};

inline constexpr int kNameLength = 255;
inline constexpr int kValueLength = 24;

// The in-memory data set the report reads: refilled from scratch for every report.
class PrintDataSet {
public:
    void Close() { open_ = false; }
    void Empty() { records_.clear(); }
    void Open() { open_ = true; }
    // Appends a record with the next number; the texts are cut to their field lengths.
    void Append(const std::string& name, const std::string& value = "",
                const std::string& unit = "");
    // Structure and all records of `other`.
    void CopyFrom(const PrintDataSet& other) { records_ = other.records_; }

    bool isOpen() const { return open_; }
    const std::vector<PrintRecord>& records() const { return records_; }

private:
    bool open_ = false;
    std::vector<PrintRecord> records_;
};

// The first `length` characters of a UTF-8 text (characters, not bytes: a Cyrillic letter is
// never split).
std::string CutText(const std::string& text, int length);

// A row of the polled list as the window shows it: caption, value text, unit text.
struct PrintParamRow {
    std::string name;
    std::string value;
    std::string unit;
};

// What the print command prints on the main window's page `activePage`: the trouble codes
// on the main page (0), the polled parameters on the data-stream page (1), nothing on the
// graph page (2) or any other.
enum class ReportKind { None, Dtc, Params };
ReportKind ReportForPage(int activePage);

}  // namespace darvex
