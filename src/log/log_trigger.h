#pragma once
// A log that waits for a condition and keeps the last seconds before it: rows are held in a
// bounded buffer while armed; when the condition holds, the buffer's rows are given out, then
// every row while it holds and for `post` seconds after it last held. The log's time 0 is the
// first row given out, the oldest one kept. What the condition is ("21>6000", any alarm raised)
// is the caller's: it says with each row whether it holds.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace darvex {

class LogTrigger {
public:
    // At most this many rows wait before the trigger, whatever `pre` says: with 20 channels of
    // about 16 characters each, some 25 MB. At the fastest polling (a few hundred rows a
    // second) that is a few minutes.
    static constexpr std::size_t kMaxBufferedRows = 50000;
    static constexpr double kMaxPreSeconds = 600;
    static constexpr double kMaxPostSeconds = 600;

    struct Row {
        int64_t ms;  // the session's time
        std::vector<std::string> cells;
        int marker = 0;  // the window's log: the marker this row carries (0: none)
    };
    enum class State { Armed, Logging, Done };

    LogTrigger(double preSeconds, double postSeconds);

    // A row at `row.ms`, and whether the condition holds with it. Returns the rows to write
    // now, oldest first.
    std::vector<Row> take(Row row, bool holds);

    State state() const { return state_; }
    // When the condition first held, and the time 0 of the rows given out (valid once logging).
    int64_t triggeredAt() const { return triggeredAt_; }
    int64_t origin() const { return origin_; }

private:
    int64_t preMs_, postMs_;
    State state_ = State::Armed;
    std::deque<Row> buffer_;
    int64_t triggeredAt_ = 0;
    int64_t origin_ = 0;
    int64_t lastHeld_ = 0;
};

}  // namespace darvex
