#pragma once
// The window's log of polled values: a CSV file as darvex-cli writes it (time_s first, the
// same cells) with a last column "Marker", and beside it a sidecar, LOG.csv.meta.json, that
// says when and of what unit it was taken and how each column was read. No file is written
// before the first value. A parameter that joins the poll list starts a new part (NAME-2.csv,
// with its own header and sidecar, its times going on from the first part's); one that leaves
// keeps its column, with empty cells.

#include <memory>
#include <string>
#include <vector>

#include "log/csv_log.h"
#include "log/cycle_cells.h"
#include "session/events.h"

namespace darvex {

struct LogInfo {
    std::string startUtc;  // ISO 8601, "2026-12-13T15:20:07Z"
    std::string unitId;    // the unit's identifier ("E43A")
    std::string program;   // "darvex 1.2.0"
};

class ValueLog {
public:
    ValueLog(std::string path, LogInfo info);

    // The poll list as it is now (every GraphChannels event).
    void setChannels(const std::vector<ev::GraphChannel>& polled);
    void take(const ev::Value& v);
    // A row ended at the session's time `ms` (ev::LogRow): written, when a value came. False with
    // `error` when the file cannot be written; the log is over then.
    bool cycleDone(int64_t ms, std::string& error);
    // The next row carries a new marker; returns its number (1, 2, ...).
    int mark();
    // The log's time of the last cycle, in seconds (0 before the first).
    double seconds() const { return origin_ < 0 ? 0.0 : double(last_ - origin_) / 1000.0; }

    int rows() const { return rows_; }  // in all parts
    const std::string& path() const { return path_; }
    // The part being written, or to be written next.
    std::string partPath() const;
    static std::string PartPath(const std::string& path, int part);
    static std::string SidecarPath(const std::string& csv) { return csv + ".meta.json"; }

private:
    bool writeSidecar(std::string& error) const;

    std::string path_;
    LogInfo info_;
    std::vector<ev::GraphChannel> columns_;
    std::unique_ptr<CsvLog> csv_;  // the part being written, from its first row
    int part_ = 1;
    CycleCells cycle_;
    int64_t origin_ = -1;  // the session time of the log's time 0, from the first cycle
    int64_t last_ = -1;
    int rows_ = 0;
    int markers_ = 0;
    int pendingMarker_ = 0;
};

}  // namespace darvex
