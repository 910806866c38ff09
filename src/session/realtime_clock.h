#pragma once
// Real time. Two ways to drive the session's 1 ms ticks on its own thread:
// - per millisecond: a tick thread wakes every millisecond and the session's thread runs every
//   tick that has come due (also the ones a late wake-up missed), one at a time;
// - waking (the default): a thread sleeps until the next millisecond at which the session has
//   work (a driver step, a time-out, a scheduled job, see Session::quietTicks), or until the
//   virtual ECU's next reception; bytes and commands that arrive first wake the session's
//   thread anyway. Either way the ticks that have come due run first, in one go, so every
//   count, time-out and step falls on the same millisecond as with a tick every millisecond.

#include <QObject>
#include <functional>

#include "session/tick_source.h"
#include "session/virtual_clock.h"
#include "session/wake_alarm.h"

namespace darvex {

class RealtimeClock : public QObject {
    Q_OBJECT
public:
    enum class Mode { PerMillisecond, Waking };
    // What is clocked with the session at finer than a millisecond (the virtual ECU): advance
    // to a moment, in nanoseconds of the session's time, and the moment of its next reception.
    struct Fine {
        std::function<void(int64_t ns)> advanceNs;
        std::function<int64_t()> nextDueNs;
    };

    // Lives in the thread that creates it: the session's thread. A waking clock with an
    // `advance` but no `fine.nextDueNs` ticks every millisecond: it could not foresee receptions.
    RealtimeClock(Session& session, Advance advance = nullptr, Mode mode = Mode::Waking,
                  Fine fine = {});
    ~RealtimeClock() override;

    void start();
    void stop();
    // Called after every millisecond run, for front ends that watch the session.
    void setAfterTick(std::function<void()> fn) { afterTick_ = std::move(fn); }
    // Times the tick thread has woken the session's thread.
    uint64_t wakeups() const;

    // The longest a waking clock sleeps: front ends that watch the session look this often.
    static constexpr int64_t kLongestSleepMs = 100;

    // Runs every due tick; the tick thread wakes it by name, so that no closure of ours
    // crosses threads inside Qt's queue (ThreadSanitizer cannot see Qt's hand-over).
    Q_INVOKABLE void drain();

private:
    void tickOnce();
    void catchUp();
    void arm();
    void onInput();

    Session& session_;
    Advance advance_;
    Mode mode_;
    Fine fine_;
    std::function<void()> afterTick_;
    TickSource ticks_;
    WakeAlarm alarm_;
    int64_t startNs_ = 0;
    int64_t startMs_ = 0;  // the session's time at start
    int64_t ran_ = 0;      // ticks run since start
    bool catching_ = false;
    bool armQueued_ = false;
};

}  // namespace darvex
