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

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ValueLog::ValueLog(std::string path, LogInfo info)
    : path_(std::move(path)), info_(std::move(info)) {}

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
    const bool added = std::any_of(polled.begin(), polled.end(), [this](const ev::GraphChannel& c) {
        return !Has(columns_, c.num);
    });
    if (!csv_) {
        columns_ = polled;  // nothing written in this part yet: its header is still open
    } else if (added) {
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
    if (origin_ < 0) origin_ = ms;
    last_ = ms;
    if (cycle_.empty()) return true;
    std::vector<int> nums;
    for (const auto& c : columns_) nums.push_back(c.num);
    if (!csv_) {
        std::vector<CsvLog::Column> header;
        for (const auto& c : columns_) header.push_back({c.name, c.unit});
        csv_ = std::make_unique<CsvLog>(partPath(), std::move(header), /*markers=*/true);
    }
    if (!csv_->row(double(ms - origin_) / 1000.0, cycle_.row(nums), error, pendingMarker_))
        return false;
    if (csv_->rows() == 1 && !writeSidecar(error)) return false;
    ++rows_;
    pendingMarker_ = 0;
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
    const QJsonObject meta{{"start", Q(info_.startUtc)},
                           {"unit", Q(info_.unitId)},
                           {"program", Q(info_.program)},
                           {"part", part_},
                           {"time", "s"},
                           {"columns", columns},
                           {"marker_column", "Marker"}};
    const std::string sidecar = SidecarPath(partPath());
    std::string why;
    if (ReplacingFile::Replace(sidecar, QJsonDocument(meta).toJson().toStdString(), why))
        return true;
    error = "cannot write the log's description " + sidecar + ": " + why;
    return false;
}

}  // namespace darvex
