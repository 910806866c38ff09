// Fast polling: each data-stream request follows the answer to the one before it at once, in the
// order the priorities give.

#include <algorithm>

#include "session/poll_round.h"
#include "session/session.h"

namespace darvex {

namespace {
constexpr int64_t kRateSpanMs = 1000;  // values per second are counted over this much
}  // namespace

void Session::setFastPolling(bool on) {
    const Entry entry(*this);
    if (on == fastPolling_) return;
    fastPolling_ = on;
    // A request the schedule sent may be waiting for its answer: it gets its full time.
    pollSentAt_ = now_;
    // The pass under way ends with that answer: the next is ordered by the new mode.
    round_.clear();
    roundAt_ = 0;
    restartRate(!on);
    if (port_.isOpen()) port_.setLowLatency(on);
}

void Session::setPriority(int num, int weight) {
    const Entry entry(*this);
    int checked = 1;
    const std::string where = Say(s_.CurrentLanguage, msg::ParameterLabel, {std::to_string(num)});
    if (const Refusal r = CheckPriority(where, weight, checked)) {
        MErr(r.text(s_.CurrentLanguage));
        return;
    }
    if (weight == priority(num)) return;
    if (weight == 1)
        priorities_.erase(num);
    else
        priorities_[num] = weight;
    // The pass under way ends with the answer awaited; the next is ordered by the new weights.
    round_.clear();
    roundAt_ = 0;
}

int Session::priority(int num) const {
    const auto it = priorities_.find(num);
    return it == priorities_.end() ? 1 : it->second;
}

std::vector<int> Session::pollWeights() const {
    std::vector<int> weights;
    for (int i = 1; i <= s_.PollCount; ++i) weights.push_back(priority(s_.PollParams[i].Id));
    return ReducedWeights(std::move(weights));
}

// Priorities that are all the same order nothing: the requests go round the list as without.
bool Session::weighted() const {
    if (!fastPolling_) return false;
    const std::vector<int> w = pollWeights();
    return std::any_of(w.begin(), w.end(), [](int x) { return x != 1; });
}

int Session::firstPollRow() {
    const int previous = roundAt_ > 0 ? round_[roundAt_ - 1] - 1 : -1;
    round_.clear();
    roundAt_ = 0;
    if (!weighted()) return 1;
    for (int i : PollRound(pollWeights(), previous)) round_.push_back(i + 1);
    roundAt_ = 1;
    return round_.front();
}

int Session::nextPollRow() {
    if (!weighted()) {
        round_.clear();
        roundAt_ = 0;
        return s_.PollIndex + 1;
    }
    return roundAt_ < round_.size() ? round_[roundAt_++] : s_.PollCount + 1;
}

void Session::restartRate(bool takeBack) {
    rateFrom_ = now_;
    rateValues_ = 0;
    if (!takeBack || !rateShown_) return;
    rateShown_ = false;
    emit(ev::ValueRate{0});
}

void Session::countValue(int num) {
    if (!fastPolling_) return;
    // With priorities that differ, each answer of a highest-priority parameter ends a log row.
    if (weighted()) {
        int top = 1;
        for (int i = 1; i <= s_.PollCount; ++i) top = std::max(top, priority(s_.PollParams[i].Id));
        if (priority(num) == top) rowDue_ = true;
    }
    ++rateValues_;
    const int64_t span = now_ - rateFrom_;
    if (span < kRateSpanMs) return;
    emit(ev::ValueRate{double(rateValues_) * 1000.0 / double(span)});
    rateShown_ = true;
    rateFrom_ = now_;
    rateValues_ = 0;
}

// Every tick while the data stream runs in fast mode: a request that waits for its answer too
// long goes out again; one that is due goes out now, once the unit has answered the request
// before it (the keep-alive's, one whose echo was spoiled) or that request's time has run out:
// a request sent on top of an answer still coming would take that answer, and every later
// answer would land one request late.
void Session::fastPollStep() {
    if (s_.DriverState == kDataReply) {
        if (now_ - pollSentAt_ < kFastRetryMs) return;
        ++s_.RestartCount;
        s_.DriverState = kDataRequest;
        emit(ev::Restarts{s_.RestartCount});
    } else if (lineBusy()) {
        return;
    }
    sendPoll();
}

bool Session::lineBusy() const {
    return !answerHeard_ && now_ - lastSentAt_ < kFastRetryMs;
}

void Session::sendPoll() {
    if (s_.PollCount == 0) {  // the poll list was emptied: back to the keep-alive
        DriverInitiate();
        return;
    }
    if (s_.PollIndex < 1 || s_.PollIndex > s_.PollCount) {
        s_.PollIndex = firstPollRow();
        s_.CycleDone = true;
    }
    s_.WaitSteps = 0;
    s_.DriverState = kDataReply;
    pollSentAt_ = now_;
    askPollRow();
}

}  // namespace darvex
