// The driver step machine and the transmit helpers: what the tester says, and when.

#include "session/session.h"

namespace darvex {

void Session::CallDriver() {
    bool sentData = false;
    switch (s_.DriverState) {
        case kKeepAlive:
            transmit({0xFD});
            break;
        case kDtcRequest:
            if (!sendCurrentSlot(kDtcReply)) DecodeAndFinishDtc();
            break;
        case kDataRequest:
            if (fastPolling_) break;  // the fast steps send, every tick
            s_.WaitSteps = 0;
            if (s_.PollIndex > s_.PollCount) {
                s_.PollIndex = firstPollRow();
                s_.CycleDone = true;
            } else {
                askPollRow();
                s_.DriverState = kDataReply;
                sentData = true;
            }
            break;
        case kDataReply:
            if (fastPolling_) break;  // the fast steps time the answer
            if (++s_.WaitSteps > 1) {
                s_.WaitSteps = 0;
                ++s_.RestartCount;
                s_.DriverState = kDataRequest;
            }
            break;
        case kTestRequest:
            if (sendCurrentSlot(kTestReply)) break;
            if (s_.TestParts == 1)
                OneByteTest();
            else if (s_.TestParts == 2)
                TwoByteTest();
            break;
        case kScanRequest:
            scanAsk();
            break;
        case kScanReply:
            // No answer by the next step but one: judged unanswered, and the next byte goes
            // out in this step.
            if (++s_.WaitSteps > 1) {
                scanJudged(false, {});
                scanAsk();
            }
            break;
        case kTestContinue:
            transmit({0xF9});
            s_.DriverState = kTestContinueReply;
            if (s_.TestParts == 1) OneByteTestContinue();
            break;
        default:
            break;
    }
    if (!sentData) emit(ev::Restarts{s_.RestartCount});
}

bool Session::sendCurrentSlot(uint16_t replyState) {
    const TECU& slot = s_.RequestSlots[s_.SlotIndex];
    if (slot.theend != 0) return false;
    SendHex(slot.txbyte);
    // The queue's answers are taken after one echo byte, whatever the request's length: the
    // decoders expect the rest of a longer request's echo in front of the answer.
    if (s_.EchoAwaited.size() > 1) s_.EchoAwaited.resize(1);
    s_.DriverState = replyState;
    return true;
}

void Session::WriteBytes(const Bytes& bytes) {
    s_.SyncReply.clear();
    transmit(bytes);
}

void Session::transmit(const Bytes& line) {
    s_.EchoAwaited = line;
    s_.EchoSpoiled = false;
    lastSentAt_ = now_;
    answerHeard_ = false;
    watch_.sent(line.size(), now_);
    for (uint8_t b : line) check(port_.writeByte(b));
    emit(ev::Line{true, line});
}

int32_t Session::SendHex(const std::string& shex) {
    if (!port_.isOpen()) return -1;
    // Request texts are checked where they enter the session; one that is not hexadecimal
    // still sends nothing here.
    const auto bytes = HexToBytes(shex);
    if (!bytes) return -1;
    const int32_t n = static_cast<int32_t>(bytes->size());
    if (n == 0) return 0;
    // Last pair first: "2102" goes out as 02 21.
    transmit(Bytes(bytes->rbegin(), bytes->rend()));
    return n;
}

// Sends the request of poll row PollIndex: the answer awaited from now on is its answer.
void Session::askPollRow() {
    pollAnswerStale_ = false;
    SendHex(s_.PollParams[s_.PollIndex].Send);
}

// Every edit of the poll list starts a fresh pass: a pass finished before the edit would
// otherwise be drawn with the new rows' values, which were never read. A request still
// waiting for its answer keeps waiting, and its answer, which no row of the new list asked
// for, is dropped: a request sent now would take that answer, and with fast polling every
// later answer would land one row late.
void Session::DriverInitiate() {
    s_.CycleDone = false;
    round_.clear();  // its rows were of the list before
    roundAt_ = 0;
    restartRate(s_.PollCount == 0);
    if (s_.PollCount > 0) {
        s_.PollIndex = firstPollRow();
        if (s_.DriverState == kDataReply)
            pollAnswerStale_ = true;
        else
            s_.DriverState = kDataRequest;
    } else {
        s_.DriverState = kKeepAlive;
    }
}

// Every channel starts a new sweep: the graph, which draws them, keeps the sweeps.
void Session::SynchZero() {
    emit(ev::SynchZero{});
}

}  // namespace darvex
