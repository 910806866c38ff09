// The 1 ms tick: silence counting, the SCI countdowns, the time-outs and the driver step.

#include <algorithm>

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
            switch (profile() ? profile()->errorProcedure : WakeupErrorProcedure::None) {
                case WakeupErrorProcedure::Engine:
                    InitEngineError();
                    break;
                case WakeupErrorProcedure::At:
                    InitATError();
                    break;
                case WakeupErrorProcedure::None:
                    // No outcome says so, but the wake-up failed all the same.
                    diagnose(Failure::Wakeup);
                    break;
            }
        }
        return;
    }
    if (s_.IdleTicks > s_.ReplyTimeout + 500) {
        s_.IdleTicks = 0;
        s_.DriverState = kIdle;
        s_.FlowActive = false;
        postOutcome(Outcome::NoCommunication);
        return;
    }
    if (fastPolling_ && (s_.DriverState == kDataRequest || s_.DriverState == kDataReply))
        fastPollStep();
    if (s_.DividerCount > 0) {
        --s_.DividerCount;
        return;
    }
    s_.DividerCount = Setup_Divider();
    CallDriver();
    ++s_.StepCounter;
    emit(ev::DriverSteps{s_.StepCounter});
}

int64_t Session::quietTicks() const {
    // Far enough to save nearly every wake-up, near enough to stay cheap to reason about.
    int64_t quiet = 1000;
    if (!scheduled_.empty()) quiet = std::min(quiet, scheduled_.begin()->first - now_ - 1);
    // The outcome procedure acts every 250 ms, and only on a waiting outcome.
    if (s_.MessageCode != 0) quiet = std::min(quiet, 249 - now_ % 250);
    if (s_.TimerHandle != 0 && s_.FlowActive) {
        const int64_t idle = s_.IdleTicks;
        switch (s_.DriverState) {
            case kWakeupAnswer:
                quiet = std::min(quiet, int64_t(s_.ReplyTimeout) - idle);
                if (answerAwaitedSince_ >= 0)
                    quiet = std::min(quiet, answerAwaitedSince_ + s_.ReplyTimeout - now_);
                break;
            case kSciQuiet:
            case kSciAttempts:
            case kSciPause:
                quiet = 0;  // the SCI countdowns: every tick may act
                break;
            case kDataRequest:
            case kDataReply:
                if (fastPolling_) {
                    // A request goes out at the next tick, or when the time of the one awaited
                    // (the data request's, or the answer to the request before) runs out.
                    if (s_.DriverState == kDataReply)
                        quiet = std::min(quiet, pollSentAt_ + kFastRetryMs - now_ - 1);
                    else if (lineBusy())
                        quiet = std::min(quiet, lastSentAt_ + kFastRetryMs - now_ - 1);
                    else
                        quiet = 0;
                }
                [[fallthrough]];
            default:
                quiet = std::min(quiet, int64_t(s_.ReplyTimeout) + 500 - idle);
                quiet = std::min(quiet, int64_t(s_.DividerCount));
                break;
        }
    }
    return std::max<int64_t>(0, quiet);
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
                    postOutcome(Outcome::NoCommunication);
                }
            }
            break;
        case kSciPause:
            if (s_.DelayCount <= 0) {
                s_.DriverState = kSecondIdHalf;
                WriteBytes({0xFF});
            }
            break;
        default:
            break;
    }
}

}  // namespace darvex
