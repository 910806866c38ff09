// The 1 ms tick: silence counting, the SCI countdowns, the time-outs and the driver step.

#include "session/session.h"

namespace darvex {

uint16_t Session::Setup_Divider() {
    if (s_.DividerBase == 0) s_.DividerBase = 20;
    if (s_.PollCount != 0) return static_cast<uint16_t>(s_.DividerBase / s_.PollCount);
    return static_cast<uint16_t>(s_.DividerBase);
}

void Session::TickProc() {
    if (!s_.FlowActive) return;
    ++s_.IdleTicks;
    if (s_.DelayCount > 0) --s_.DelayCount;
    SciStep();

    if (s_.DriverState == kWakeupAnswer) {
        // Silence ends the wait, and so does an answer still incomplete ReplyTimeout after
        // the address byte: a line that never stops carrying bytes never falls silent.
        const bool late = answerAwaitedSince_ >= 0 && now_ - answerAwaitedSince_ > s_.ReplyTimeout;
        if (s_.IdleTicks > s_.ReplyTimeout || late) {
            s_.FlowActive = false;
            if (comboSelEcu_ == kEngine) InitEngineError();
            else if (comboSelEcu_ == kAt || comboSelEcu_ == kAbs) InitATError();
        }
        return;
    }
    if (s_.IdleTicks > s_.ReplyTimeout + 500) {
        s_.IdleTicks = 0;
        s_.DriverState = kIdle;
        s_.FlowActive = false;
        s_.MessageCode = 8;
        return;
    }
    if (s_.DividerCount > 0) {
        --s_.DividerCount;
        return;
    }
    s_.DividerCount = Setup_Divider();
    CallDriver();
    ++s_.StepCounter;
    emit(ev::Status{4, Format(tr(msg::Tact), s_.StepCounter)});
}

void Session::SciStep() {
    switch (s_.DriverState) {
    case kSciQuiet:
        if (s_.DelayCount <= 0) {
            s_.DelayCount = 0;
            s_.DriverState = kSciAttempts;
        }
        break;
    case kSciAttempts:
        if (s_.DelayCount <= 0) {
            s_.DelayCount = 400;
            WriteBytes({0xFE});
            TECU& slot = s_.RequestSlots[s_.SlotIndex];
            if (slot._count > 0) --slot._count;
            if (slot._count == 0) {
                s_.IdleTicks = 0;
                s_.FlowActive = false;
                s_.MessageCode = 8;
            }
        }
        break;
    case kSciPause:
        if (s_.DelayCount <= 0) {
            s_.EchoCount = 1;
            s_.DriverState = kSecondIdHalf;
            WriteBytes({0xFF});
        }
        break;
    default:
        break;
    }
}

}  // namespace darvex
