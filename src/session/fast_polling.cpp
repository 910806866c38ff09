// Fast polling: each data-stream request follows the answer to the one before it at once.

#include "session/session.h"

namespace darvex {

void Session::setFastPolling(bool on) {
    const Entry entry(*this);
    if (on == fastPolling_) return;
    fastPolling_ = on;
    // A request the schedule sent may be waiting for its answer: it gets its full time.
    pollSentAt_ = now_;
    if (port_.isOpen()) port_.setLowLatency(on);
}

// Every tick while the data stream runs in fast mode: a request that waits for its answer too
// long goes out again; one that is due goes out now.
void Session::fastPollStep() {
    if (s_.DriverState == kDataReply) {
        if (now_ - pollSentAt_ < kFastRetryMs) return;
        ++s_.RestartCount;
        s_.DriverState = kDataRequest;
        emit(ev::Restarts{s_.RestartCount});
    }
    sendPoll();
}

void Session::sendPoll() {
    if (s_.PollCount == 0) {  // the poll list was emptied: back to the keep-alive
        DriverInitiate();
        return;
    }
    if (s_.PollIndex < 1 || s_.PollIndex > s_.PollCount) {
        s_.PollIndex = 1;
        s_.CycleDone = true;
    }
    s_.WaitSteps = 0;
    s_.DriverState = kDataReply;
    pollSentAt_ = now_;
    askPollRow();
}

}  // namespace darvex
