#pragma once
// The information memo's contents: a log. Each line is headed by the local time it was written
// ("12:03:04 ID ECU found"); only the newest kMaxLines are kept, so a long day's session cannot
// grow the window without end. The time is given by the caller, so the log itself has no clock.

#include <QString>
#include <QTime>
#include <deque>

namespace darvex {

class MemoLog {
public:
    static constexpr int kMaxLines = 200;

    // Appends `text` written at `at`; a text of several lines becomes several log lines, each
    // with the time. The oldest lines go once there are more than kMaxLines.
    void add(const QString& text, const QTime& at);
    void clear() { lines_.clear(); }
    // The lines, oldest first, one a line.
    QString text() const;
    int lineCount() const { return int(lines_.size()); }

private:
    std::deque<QString> lines_;
};

}  // namespace darvex
