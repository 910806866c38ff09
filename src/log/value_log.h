#pragma once
// The window's log of polled values: a CSV file as darvex-cli writes it (time_s first, the
// same cells) with a last column "Marker", and beside it a sidecar, LOG.csv.meta.json, that
// says when and of what unit it was taken and how each column was read. No file is written
// before the first value. A parameter that joins the poll list starts a new part (NAME-2.csv,
// with its own header and sidecar, its times going on from the first part's); one that leaves
// keeps its column, with empty cells.
//
// A log that starts on a trigger (LogStart) keeps its rows in a LogTrigger until the condition
// holds and writes nothing before; its time 0 is the first row kept, and it is done `post`
// seconds after the condition last held. A change of the poll list while it waits empties the
// rows kept, which have the other columns.

#include <memory>
#include <string>
#include <vector>

#include "log/csv_log.h"
#include "log/cycle_cells.h"
#include "log/log_start.h"
#include "log/log_trigger.h"
#include "session/events.h"

namespace darvex {

struct LogInfo {
    std::string startUtc;  // ISO 8601, "2026-12-13T15:20:07Z"
    std::string unitId;    // the unit's identifier ("E43A")
    std::string program;   // "darvex 1.2.0"
};

class ValueLog {
public:
    ValueLog(std::string path, LogInfo info, LogStart start = {});

    // The poll list as it is now (every GraphChannels event).
    void setChannels(const std::vector<ev::GraphChannel>& polled);
    void take(const ev::Value& v);
    // Whether an alarm of any channel is raised now: a log that starts on one reads it at each
    // row's end.
    void setAlarmRaised(bool raised) { alarmRaised_ = raised; }
    // A row ended at the session's time `ms` (ev::LogRow): written, when a value came (and the
    // trigger allows). False with `error` when the file cannot be written; the log is over then.
    bool cycleDone(int64_t ms, std::string& error);
    // Waiting for the trigger; done after it (the post seconds are over): nothing more is
    // written. A log that starts at once is neither.
    bool armed() const { return trigger_ && trigger_->state() == LogTrigger::State::Armed; }
    bool done() const { return trigger_ && trigger_->state() == LogTrigger::State::Done; }
    const LogStart& start() const { return start_; }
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
    bool write(const LogTrigger::Row& row, std::string& error);
    bool writeSidecar(std::string& error) const;
    bool triggerHolds() const;

    std::string path_;
    LogInfo info_;
    LogStart start_;
    std::unique_ptr<LogTrigger> trigger_;  // unless the log starts at once
    bool alarmRaised_ = false;
    std::vector<ev::GraphChannel> columns_;
    std::unique_ptr<CsvLog> csv_;  // the part being written, from its first row
    int part_ = 1;
    CycleCells cycle_;
    // The session time of the log's time 0: the first cycle, or the first row the trigger kept.
    int64_t origin_ = -1;
    int64_t last_ = -1;
    int rows_ = 0;
    int markers_ = 0;
    int pendingMarker_ = 0;
};

}  // namespace darvex
