#include "session/realtime_clock.h"

#include <QMetaObject>

namespace darvex {

RealtimeClock::RealtimeClock(Session& session, Advance advance)
    : session_(session),
      advance_(std::move(advance)),
      ticks_([this] { QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection); }) {}

RealtimeClock::~RealtimeClock() { ticks_.stop(); }

void RealtimeClock::start() { ticks_.start(); }

void RealtimeClock::stop() { ticks_.stop(); }

void RealtimeClock::drain() {
    for (uint64_t n = ticks_.takePending(); n > 0; --n) {
        if (advance_) advance_(session_.now() + 1);
        session_.clockTick();
        if (afterTick_) afterTick_();
    }
}

}  // namespace darvex
