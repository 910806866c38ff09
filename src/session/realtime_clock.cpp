#include "session/realtime_clock.h"

#include <QMetaObject>
#include <algorithm>

namespace darvex {

namespace {
constexpr int64_t kNsPerMs = 1000000;
}

RealtimeClock::RealtimeClock(Session& session, Advance advance, Mode mode, Fine fine)
    : session_(session),
      advance_(std::move(advance)),
      mode_(mode),
      fine_(std::move(fine)),
      ticks_([this] { QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection); }),
      alarm_([this] { QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection); }) {
    // Something clocked with the session whose receptions the clock cannot foresee must be
    // advanced every millisecond.
    if (advance_ && !fine_.nextDueNs) mode_ = Mode::PerMillisecond;
}

RealtimeClock::~RealtimeClock() {
    stop();
}

void RealtimeClock::start() {
    if (mode_ == Mode::PerMillisecond) {
        ticks_.start();
        return;
    }
    startNs_ = MonotonicNs();
    startMs_ = session_.now();
    ran_ = 0;
    session_.setInputHook([this] { onInput(); });
    alarm_.start();
    arm();
}

void RealtimeClock::stop() {
    ticks_.stop();
    alarm_.stop();
    if (mode_ == Mode::Waking) session_.setInputHook(nullptr);
}

uint64_t RealtimeClock::wakeups() const {
    return mode_ == Mode::PerMillisecond ? ticks_.produced() : alarm_.wakeups();
}

void RealtimeClock::tickOnce() {
    if (advance_) advance_(session_.now() + 1);
    session_.clockTick();
    ++ran_;
    if (afterTick_) afterTick_();
}

void RealtimeClock::drain() {
    if (mode_ == Mode::PerMillisecond) {
        for (uint64_t n = ticks_.takePending(); n > 0; --n) tickOnce();
        return;
    }
    catchUp();
    // What is clocked at finer than a millisecond gets to the present moment: a reception due
    // between two ticks arrives now.
    if (fine_.advanceNs) {
        const int64_t elapsed = std::min(MonotonicNs() - startNs_, (ran_ + 1) * kNsPerMs - 1);
        fine_.advanceNs(startMs_ * kNsPerMs + elapsed);
    }
    arm();
}

// Runs every tick whose millisecond has passed.
void RealtimeClock::catchUp() {
    if (catching_) return;
    catching_ = true;
    const int64_t due = (MonotonicNs() - startNs_) / kNsPerMs;
    while (ran_ < due) tickOnce();
    catching_ = false;
}

void RealtimeClock::arm() {
    armQueued_ = false;
    const int64_t quiet = std::min(session_.quietTicks(), kLongestSleepMs - 1);
    int64_t deadline = startNs_ + (ran_ + 1 + quiet) * kNsPerMs;
    if (fine_.nextDueNs) {
        const int64_t due = fine_.nextDueNs();
        if (due != INT64_MAX) deadline = std::min(deadline, startNs_ + due - startMs_ * kNsPerMs);
    }
    alarm_.setDeadline(deadline);
}

// Bytes or a command arrive: the ticks due run before them, and once they are handled the
// alarm is set again, as the session may now have work sooner.
void RealtimeClock::onInput() {
    catchUp();
    if (armQueued_) return;
    armQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { arm(); }, Qt::QueuedConnection);
}

}  // namespace darvex
