#pragma once
// Real time: the 1 ms tick thread wakes the session's own thread, which runs every tick
// that has come due (also the ones a late wake-up missed), one at a time.

#include <QObject>
#include <functional>

#include "session/tick_source.h"
#include "session/virtual_clock.h"

namespace darvex {

class RealtimeClock : public QObject {
    Q_OBJECT
public:
    // Lives in the thread that creates it: the session's thread.
    RealtimeClock(Session& session, Advance advance = nullptr);
    ~RealtimeClock() override;

    void start();
    void stop();
    // Called after every millisecond run, for front ends that watch the session.
    void setAfterTick(std::function<void()> fn) { afterTick_ = std::move(fn); }

    // Runs every due tick; the tick thread wakes it by name, so that no closure of ours
    // crosses threads inside Qt's queue (ThreadSanitizer cannot see Qt's hand-over).
    Q_INVOKABLE void drain();

private:

    Session& session_;
    Advance advance_;
    std::function<void()> afterTick_;
    TickSource ticks_;
};

}  // namespace darvex
