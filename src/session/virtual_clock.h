#pragma once
// Virtual time: the session and whatever is clocked with it (the virtual ECU) advance one
// millisecond per step, as fast as the machine runs and always the same way.

#include <cstdint>
#include <functional>

#include "session/session.h"

namespace darvex {

// Called with the new time before the session's tick of that millisecond.
using Advance = std::function<void(int64_t nowMs)>;

class VirtualClock {
public:
    // Per millisecond: the session ticks every step. Waking: the session's ticks wait, as they
    // would for a clock that sleeps, until the session says one is due or bytes or a command
    // arrive; the waiting ticks then run in one go before the input. Whatever is clocked with
    // the session still advances every millisecond.
    enum class Mode { PerMillisecond, Waking };

    VirtualClock(Session& session, Advance advance = nullptr, Mode mode = Mode::PerMillisecond)
        : session_(session), advance_(std::move(advance)), mode_(mode), time_(session.now()) {
        if (mode_ == Mode::Waking)
            session_.setInputHook([this] {
                catchUp();
                input_ = true;
            });
    }
    ~VirtualClock() {
        if (mode_ == Mode::Waking) session_.setInputHook(nullptr);
    }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void step() {
        ++time_;
        if (advance_) advance_(time_);
        if (mode_ == Mode::PerMillisecond) {
            session_.clockTick();
            return;
        }
        // An input has been handled since the last look: the session may have work sooner.
        if (input_) {
            input_ = false;
            quiet_ = session_.quietTicks();
        }
        if (quiet_ > 0) {  // asleep: this tick waits for the next wake-up or input
            --quiet_;
            ++waiting_;
            return;
        }
        catchUp();
        session_.clockTick();
        ++wakeups_;
        quiet_ = session_.quietTicks();
    }
    void run(int64_t ms) {
        for (int64_t i = 0; i < ms; ++i) step();
        catchUp();
    }
    // Steps until `done` holds (checked after every step) or `maxMs` have passed.
    bool runUntil(const std::function<bool()>& done, int64_t maxMs) {
        for (int64_t i = 0; i < maxMs; ++i) {
            step();
            catchUp();
            input_ = true;  // what `done` sees is the session's state now
            if (done()) return true;
        }
        return false;
    }

    // Runs the ticks that waited; also what an input does first.
    void catchUp() {
        for (; waiting_ > 0; --waiting_) session_.clockTick();
    }

    uint64_t wakeups() const { return wakeups_; }

private:
    Session& session_;
    Advance advance_;
    Mode mode_;
    int64_t time_;
    int64_t quiet_ = 0;
    bool input_ = false;
    int64_t waiting_ = 0;
    uint64_t wakeups_ = 0;
};

}  // namespace darvex
