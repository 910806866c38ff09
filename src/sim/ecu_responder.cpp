/*
 * Simulates an engine unit that answers the tester's requests. The two identification bytes return
 * the scenario's identifier replies. A test request whose reply is 0x00 starts a test that later
 * 0xF9 polls report on. Other requests are answered from their value source at the given time. The
 * request stream is also watched for the clear command; after it, the clear-zero requests answer
 * 0x00. wokeUp resets the identification watch.
 */
#include "sim/ecu_responder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace darvex {

namespace {
const Bytes kIdFirst{0xFE};
const Bytes kIdSecond{0xFF};
const Bytes kKeepAlive{0xFD};
const Bytes kContinue{0xF9};
constexpr double kPi = 3.14159265358979323846;

// An empty tail never matches, so an empty clear command never sets cleared_.
bool EndsWith(const std::vector<Bytes>& list, const std::vector<Bytes>& tail) {
    return !tail.empty() && list.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), list.end() - std::ptrdiff_t(tail.size()));
}
}  // namespace

void EcuResponder::wokeUp() {
    identified_ = false;
    recent_.clear();
}

// The command counts only as consecutive requests. Keep-alive bytes that the tester's step
// machine slips in between the command bytes are not part of the conversation, so they are
// passed over (unless the command itself uses 0xFD).
void EcuResponder::noteForClear(const Bytes& request) {
    const auto& command = sc_.clearCommand;
    if (request == kKeepAlive &&
        std::find(command.begin(), command.end(), kKeepAlive) == command.end())
        return;
    recent_.push_back(request);
    // The identification pair is consumed once per wake-up, so its bytes never count toward the
    // clear command.
    if (!identified_ && EndsWith(recent_, {kIdFirst, kIdSecond})) {
        identified_ = true;
        recent_.clear();
        return;
    }
    if (EndsWith(recent_, command)) {
        cleared_ = true;
        recent_.clear();
        return;
    }
    // At least two requests are kept, so the identification pair is still found when the command
    // is a single request.
    const std::size_t keep = std::max<std::size_t>(command.size(), 2);
    if (recent_.size() > keep) recent_.erase(recent_.begin(), recent_.end() - std::ptrdiff_t(keep));
}

std::optional<Bytes> EcuResponder::answer(const Bytes& request, int64_t atMs, int64_t atNs) {
    // A negative atNs means no nanosecond time was given, so it is derived from atMs.
    if (atNs < 0) atNs = atMs * 1000000;
    noteForClear(request);
    if (request == kIdFirst) return sc_.id1;
    if (request == kIdSecond) return sc_.id2;
    if (request == kContinue) {
        // While a test runs, each poll answers 0xFF and counts testLeft_ down; the next poll
        // answers 0x00 and ends the test. With running 2, the polls answer 0xFF, 0xFF, 0x00.
        if (!testRunning_) return Bytes{0x00};
        if (testLeft_ > 0) {
            --testLeft_;
            return Bytes{0xFF};
        }
        testRunning_ = false;
        return Bytes{0x00};
    }
    const auto test = sc_.tests.find(request);
    if (test != sc_.tests.end()) {
        if (test->second.reply == Bytes{0x00}) {
            testRunning_ = true;
            testLeft_ = test->second.running;
        }
        return test->second.reply;
    }
    if (cleared_ &&
        std::find(sc_.clearZero.begin(), sc_.clearZero.end(), request) != sc_.clearZero.end())
        return Bytes{0x00};
    const auto it = sc_.requests.find(request);
    if (it == sc_.requests.end()) return std::nullopt;
    return valueOf(request, it->second, atMs, atNs);
}

std::optional<Bytes> EcuResponder::valueOf(const Bytes& request, const ValueSource& src,
                                           int64_t atMs, int64_t atNs) {
    // The phase stays in [0, periodMs) even for a negative atMs: -30 with a 1000 ms period gives
    // 970. periodMs must be positive for every kind, since this line runs first.
    const int64_t phase = ((atMs % src.periodMs) + src.periodMs) % src.periodMs;
    switch (src.kind) {
        case ValueSource::Kind::Constant:
            return src.constant;
        case ValueSource::Kind::Silent:
            return std::nullopt;
        case ValueSource::Kind::Ramp: {
            // lo at the start of the period, hi on its last millisecond
            const int64_t span = src.periodMs > 1 ? src.periodMs - 1 : 1;
            // With lo 10, hi 20 and a period of 1001 ms, phase 500 gives 10 + 10·500/1000 = 15.
            return Bytes{uint8_t(src.lo + (src.hi - src.lo) * phase / span)};
        }
        case ValueSource::Kind::Sine: {
            const double mid = (src.lo + src.hi) / 2.0, amp = (src.hi - src.lo) / 2.0;
            const double v = mid + amp * std::sin(2 * kPi * double(phase) / double(src.periodMs));
            return Bytes{uint8_t(std::lround(v))};
        }
        case ValueSource::Kind::Sequence: {
            // The position is kept per request across calls. Without repeatLast, a used-up
            // sequence answers nothing; with it, the last element repeats.
            std::size_t& pos = sequencePos_[request];
            if (pos >= src.sequence.size() && !src.repeatLast) return std::nullopt;
            const std::size_t i = std::min(pos, src.sequence.size() - 1);
            ++pos;
            return src.sequence[i];
        }
        case ValueSource::Kind::Timed: {
            return src.timed.at(atNs);
        }
    }
    return std::nullopt;
}

}  // namespace darvex
