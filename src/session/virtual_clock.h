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
    VirtualClock(Session& session, Advance advance = nullptr)
        : session_(session), advance_(std::move(advance)) {}

    void step() {
        if (advance_) advance_(session_.now() + 1);
        session_.clockTick();
    }
    void run(int64_t ms) {
        for (int64_t i = 0; i < ms; ++i) step();
    }
    // Steps until `done` holds (checked after every step) or `maxMs` have passed.
    bool runUntil(const std::function<bool()>& done, int64_t maxMs) {
        for (int64_t i = 0; i < maxMs; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }

private:
    Session& session_;
    Advance advance_;
};

}  // namespace darvex
