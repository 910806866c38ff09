/*
 * Writes polled values to CSV parts with JSON sidecars. setChannels fixes the columns, take
 * collects a cycle's values for those columns, and cycleDone turns each finished cycle into a row
 * that goes straight to write or through the LogTrigger. write opens the part's CsvLog on its
 * first row and writes the sidecar after it. Every row's time is its session ms minus origin_,
 * which is never reset between parts, so times go on across them.
 */
#include "log/value_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "files/replacing_file.h"

namespace darvex {

namespace {

bool Has(const std::vector<ev::GraphChannel>& columns, int num) {
    return std::any_of(columns.begin(), columns.end(),
                       [num](const ev::GraphChannel& c) { return c.num == num; });
}

// The column numbers in poll order; comparing two of these also catches a reordered list.
std::vector<int> Nums(const std::vector<ev::GraphChannel>& columns) {
    std::vector<int> nums;
    for (const auto& c : columns) nums.push_back(c.num);
    return nums;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ValueLog::ValueLog(std::string path, LogInfo info, LogStart start)
    : path_(std::move(path)), info_(std::move(info)), start_(std::move(start)) {
    if (start_.how != LogStart::How::AtOnce)
        trigger_ = std::make_unique<LogTrigger>(start_.pre, start_.post);
}

// The suffix is the last dot only when it lies after the last slash: ("/a/log.csv", 2) gives
// "/a/log-2.csv", ("/a.b/log", 3) gives "/a.b/log-3"; part 1 or below is the path as it is.
std::string ValueLog::PartPath(const std::string& path, int part) {
    if (part <= 1) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool suffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = suffix ? path.substr(0, dot) : path;
    return stem + "-" + std::to_string(part) + (suffix ? path.substr(dot) : "");
}

std::string ValueLog::partPath() const {
    return PartPath(path_, part_);
}

void ValueLog::setChannels(const std::vector<ev::GraphChannel>& polled) {
    // Only a channel not yet among the columns counts; one that only leaves the list changes
    // nothing once a part is open, so its column stays and takes no values.
    const bool added = std::any_of(polled.begin(), polled.end(), [this](const ev::GraphChannel& c) {
        return !Has(columns_, c.num);
    });
    if (!csv_) {
        // The rows kept before a trigger have this part's columns: other columns start them
        // again.
        if (armed() && Nums(polled) != Nums(columns_))
            trigger_ = std::make_unique<LogTrigger>(start_.pre, start_.post);
        columns_ = polled;  // nothing written in this part yet: its header is still open
    } else if (added) {
        // The next write then opens the new part's file with the new header and its own sidecar.
        csv_.reset();
        ++part_;
        columns_ = polled;
    }
}

void ValueLog::take(const ev::Value& v) {
    if (Has(columns_, v.num)) cycle_.take(v);
}

int ValueLog::mark() {
    pendingMarker_ = ++markers_;
    return markers_;
}

bool ValueLog::cycleDone(int64_t ms, std::string& error) {
    // Without a trigger, time 0 is the first cycle even if it brings no values; a triggered log
    // takes its origin from the trigger instead.
    if (origin_ < 0 && !trigger_) origin_ = ms;
    last_ = ms;
    // An empty cycle writes nothing, but last_ has moved, so seconds() still advances.
    if (cycle_.empty()) return true;
    const bool holds = trigger_ && triggerHolds();  // before the row takes the cycle's values
    LogTrigger::Row row{ms, cycle_.row(Nums(columns_)), pendingMarker_};
    // The marker goes on this row only, so each marker is written at most once.
    pendingMarker_ = 0;
    if (!trigger_) return write(row, error);
    const bool waited = armed();
    const std::vector<LogTrigger::Row> rows = trigger_->take(std::move(row), holds);
    // Set on the cycle that leaves Armed, before the handed-out rows are written, so the oldest
    // kept row gets time 0.
    if (waited && !armed()) origin_ = trigger_->origin();
    for (const LogTrigger::Row& r : rows)
        if (!write(r, error)) return false;
    return true;
}

bool ValueLog::triggerHolds() const {
    if (start_.how == LogStart::How::Alarm) return alarmRaised_;
    // A row without the channel's value is one where the condition does not hold.
    const auto it = cycle_.values().find(start_.num);
    return it != cycle_.values().end() && start_.condition.holds(it->second.value);
}

bool ValueLog::write(const LogTrigger::Row& row, std::string& error) {
    if (!csv_) {
        std::vector<CsvLog::Column> header;
        for (const auto& c : columns_) header.push_back({c.name, c.unit});
        csv_ = std::make_unique<CsvLog>(partPath(), std::move(header), /*markers=*/true);
    }
    // Times are seconds from origin_: ms 12500 with origin_ 10000 writes 2.5.
    if (!csv_->row(double(row.ms - origin_) / 1000.0, row.cells, error, row.marker)) return false;
    // The sidecar follows the first row of each part, so no sidecar exists for a part without
    // rows.
    if (csv_->rows() == 1 && !writeSidecar(error)) return false;
    ++rows_;
    return true;
}

bool ValueLog::writeSidecar(std::string& error) const {
    QJsonArray columns;
    for (const auto& c : columns_) {
        QJsonObject column{{"name", Q(c.name)},
                           {"unit", Q(c.unit)},
                           {"formula", Q(c.formula)},
                           {"kind", c.bitParam.empty() ? "number" : "states"}};
        // A derived channel is computed, never asked for: it has no request byte.
        if (!c.request.empty()) column["request"] = Q(c.request);
        // A bit parameter's states from its lowest level up, the order the viewer draws them in.
        if (!c.bitParam.empty()) {
            std::vector<BitLine> lines;
            // Labels are read from indices 1 to kBitLinesPerChannel, unlabeled ones skipped; the
            // stable sort keeps lines of equal value in index order.
            for (int j = 1; j <= kBitLinesPerChannel; ++j)
                if (!c.bitLines[j].label.empty()) lines.push_back(c.bitLines[j]);
            std::stable_sort(lines.begin(), lines.end(),
                             [](const BitLine& a, const BitLine& b) { return a.value < b.value; });
            QJsonArray states;
            for (const BitLine& l : lines) states.append(Q(l.label));
            column["states"] = states;
        }
        columns.append(column);
    }
    QJsonObject meta{{"start", Q(info_.startUtc)},
                     {"unit", Q(info_.unitId)},
                     {"program", Q(info_.program)},
                     {"part", part_},
                     {"time", "s"},
                     {"columns", columns},
                     {"marker_column", "Marker"}};
    // What started a triggered log, and when in its time (its time 0 is the first row kept).
    if (trigger_)
        meta["trigger"] =
            QJsonObject{{"condition", Q(start_.text())},
                        {"time_s", double(trigger_->triggeredAt() - origin_) / 1000.0},
                        {"pre_s", start_.pre},
                        {"post_s", start_.post}};
    // On failure the message names the sidecar path and the reason Replace gave.
    const std::string sidecar = SidecarPath(partPath());
    std::string why;
    if (ReplacingFile::Replace(sidecar, QJsonDocument(meta).toJson().toStdString(), why))
        return true;
    error = "cannot write the log's description " + sidecar + ": " + why;
    return false;
}

}  // namespace darvex
