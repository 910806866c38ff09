/*
 * Runs LogTrigger's three states: Armed keeps a sliding window of rows, the first row that holds
 * moves it to Logging and hands out that window, and Logging passes rows through until the post
 * time after the last holding row runs out. From then on, in Done, every row is dropped.
 */
#include "log/log_trigger.h"

#include <cmath>

namespace darvex {

// Seconds become whole milliseconds, rounded: 2.5 s is 2500 ms.
LogTrigger::LogTrigger(double preSeconds, double postSeconds)
    : preMs_(std::llround(preSeconds * 1000)), postMs_(std::llround(postSeconds * 1000)) {}

std::vector<LogTrigger::Row> LogTrigger::take(Row row, bool holds) {
    std::vector<Row> out;
    switch (state_) {
        case State::Armed:
            buffer_.push_back(std::move(row));
            // Only what lies within `pre` of the newest row stays, and never more than the bound.
            while (buffer_.size() > kMaxBufferedRows ||
                   (buffer_.size() > 1 && buffer_.back().ms - buffer_.front().ms > preMs_))
                buffer_.pop_front();
            if (!holds) break;
            state_ = State::Logging;
            triggeredAt_ = lastHeld_ = buffer_.back().ms;
            origin_ = buffer_.front().ms;
            out.assign(std::make_move_iterator(buffer_.begin()),
                       std::make_move_iterator(buffer_.end()));
            buffer_.clear();
            break;
        case State::Logging:
            if (holds) lastHeld_ = row.ms;
            // The row that ends it is not given out: with postMs_ 1000 and the last hold at 5000,
            // a row at 6000 is written and one at 6001 moves to Done.
            if (row.ms - lastHeld_ > postMs_) {
                state_ = State::Done;
                break;
            }
            out.push_back(std::move(row));
            break;
        case State::Done:
            break;
    }
    return out;
}

}  // namespace darvex
