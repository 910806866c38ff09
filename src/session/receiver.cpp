// The reply receiver: everything the unit says, echo removed, moves the step machine on.

#include <algorithm>

#include "diagnostics/value_conversion.h"
#include "session/session.h"

namespace darvex {

namespace {
constexpr int kIdentifierPauseMs = 100;
// More than any family's wake-up answer: enough to tell a long answer from a right one.
constexpr std::size_t kSyncReplyMax = 16;
}  // namespace

void Session::portReadyRead() {
    const Entry entry(*this);
    guarded([this] { ComPortRxChar(); });
    ComPortAfterRead();
}

void Session::ComPortRxChar() {
    if (s_.PortClosing) return;
    // Inside one of the receiver's pauses the bytes stay in the port, as they would while
    // the original handler slept; the pause's end reads them.
    if (receiverHeld_) return;
    Bytes rx = port_.readAll();
    if (rx.empty()) return;
    emit(ev::Line{false, rx});
    watch_.received(rx, pending(Group::Wakeup), now_);
    if (discardReceptions_) {  // the clear command's own echo and answers
        s_.IdleTicks = 0;
        return;
    }
    if (!takeEcho(rx)) return;
    answerHeard_ = true;
    s_.IdleTicks = 0;
    if (comboSelEcu_ == kSci) {
        SciAnswer(rx);
        return;
    }
    handleReception(std::move(rx));
}

// The adapter hears the tester's own bytes before the unit's answer. What has arrived of them
// must be what was sent; the rest may still come in the next reception. Anything else on the
// line (noise, bytes the unit did not send in answer) makes the exchange worthless: taken as
// the answer it would be logged as a value.
bool Session::takeEcho(Bytes& rx) {
    if (s_.EchoSpoiled) return false;  // nothing is an answer until the next request
    Bytes& awaited = s_.EchoAwaited;
    if (awaited.empty()) return true;
    const std::size_t n = std::min(rx.size(), awaited.size());
    if (!std::equal(rx.begin(), rx.begin() + std::ptrdiff_t(n), awaited.begin())) {
        watch_.echoSpoiled();
        lineFault();
        return false;
    }
    watch_.echoHeard(n);
    awaited.erase(awaited.begin(), awaited.begin() + std::ptrdiff_t(n));
    rx.erase(rx.begin(), rx.begin() + std::ptrdiff_t(n));
    if (awaited.empty()) {
        s_.LineFaults = 0;
        // A capture's byte whose echo came back whole: the adapter and the line are there. An
        // unanswered byte is a result of the capture, not a sign that the unit has gone; a
        // line that stops echoing still ends the session by silence.
        if (s_.DriverState == kScanReply) s_.IdleTicks = 0;
    }
    return !rx.empty();
}

// Counted as a restart. A data request goes out again at the next step; every other request
// waits as for an answer that never came, so a line that stays bad falls silent for the session.
// A run of them is a line that carries no communication.
void Session::lineFault() {
    s_.EchoAwaited.clear();
    s_.EchoSpoiled = true;
    ++s_.RestartCount;
    emit(ev::Restarts{s_.RestartCount});
    if (s_.DriverState == kDataReply) {
        s_.WaitSteps = 0;
        s_.DriverState = kDataRequest;
    }
    if (++s_.LineFaults < kLineFaultLimit) return;
    s_.LineFaults = 0;
    s_.IdleTicks = 0;
    s_.DriverState = kIdle;
    s_.FlowActive = false;
    postOutcome(Outcome::NoCommunication);
}

void Session::handleReception(Bytes rx) {
    switch (s_.DriverState) {
        case kWakeupAnswer: {
            // Kept bounded: noise on the line would otherwise grow it without end. What is kept
            // still tells a wrong key byte or a too long answer.
            const std::size_t room = kSyncReplyMax - std::min(kSyncReplyMax, s_.SyncReply.size());
            s_.SyncReply.insert(s_.SyncReply.end(), rx.begin(),
                                rx.begin() + std::ptrdiff_t(std::min(room, rx.size())));
            const std::size_t expected = profile() ? profile()->answerLength : 0;
            if (expected == 0 && !askDeveloperShown_) {
                askDeveloperShown_ = true;
                MInfo(tr(msg::AskDeveloper));
            }
            if (s_.SyncReply.size() == expected) {
                s_.DriverState = kFirstIdHalf;
                transmit({0xFE});
                emit(ev::Stage{WakeStage::IdentifierRequested});
            }
            break;
        }
        case kFirstIdHalf:
        case kSecondIdHalf: {
            const bool first = s_.DriverState == kFirstIdHalf;
            receiverHeld_ = true;
            schedule(kIdentifierPauseMs, Group::Receiver, [this, first, rx] {
                receiverHeld_ = false;
                if (first)
                    receiveIdentifierHalf1(rx);
                else
                    receiveIdentifierHalf2(rx);
                ComPortRxChar();  // whatever came during the pause
            });
            break;
        }
        case kDtcReply:
        case kTestReply:
            s_.RequestSlots[s_.SlotIndex].rxbyte = rx;
            if (s_.SlotIndex < kSlotCount - 1) ++s_.SlotIndex;
            s_.DriverState = s_.DriverState == kDtcReply ? kDtcRequest : kTestRequest;
            break;
        case kDataReply:
            convertPollAnswer(rx);
            break;
        case kScanReply:
            scanJudged(true, rx);
            break;
        case kTestContinueReply:
            s_.RequestSlots[s_.SlotIndex].rxbyte = rx;
            s_.DriverState = kTestContinue;
            break;
        default:
            break;
    }
}

void Session::receiveIdentifierHalf1(const Bytes& rx) {
    s_.EcuId1 = StringToHex(rx);
    s_.DriverState = kSecondIdHalf;
    transmit({0xFF});
    emit(ev::IdentifierText{s_.EcuId1 + s_.EcuId2, IdColour::Plain});
}

void Session::receiveIdentifierHalf2(const Bytes& rx) {
    s_.EcuId2 = StringToHex(rx);
    emit(ev::IdentifierText{s_.EcuId1 + s_.EcuId2, IdColour::Plain});
    identify();
}

void Session::identify() {
    const std::string id = s_.EcuId1 + s_.EcuId2;
    const bool known = ECU_request();
    emit(ev::Identified{id, known});
    if (scanning_) {
        beginScan(id, known);
        return;
    }
    if (known) {
        watch_.identifier(id);
        emit(ev::IdentifierText{id, IdColour::Known});
        setPhase(SessionPhase::Identified);
        if (!Setup_EngineMUT()) return;
        postOutcome(Outcome::ListsSetUp);
        emit(ev::InfoMemo{tr(msg::IdFound)});
    } else {
        emit(ev::IdentifierText{id, IdColour::Unknown});
        watch_.identifier(id);
        diagnose(Failure::UnknownId);
        stop();
        emit(ev::InfoMemo{tr(msg::IdNotFound)});
    }
}

void Session::convertPollAnswer(const Bytes& rx) {
    if (s_.PollIndex < 1 || s_.PollIndex > s_.PollCount) return;
    // The answer to a request sent before the poll list changed: dropped, the pass begins.
    if (pollAnswerStale_) {
        pollAnswerStale_ = false;
        s_.DriverState = kDataRequest;
        if (fastPolling_) sendPoll();
        return;
    }
    const int row = s_.PollIndex;
    PollChannel& r = s_.PollParams[row];
    const uint8_t b = rx[0];
    static const FunctionTables kNoTables;
    std::string why;
    const Conversion c = ConvertAnswer(r, b, catalog_ ? catalog_->functions : kNoTables, &why);
    if (c == Conversion::EvaluatorFailed || c == Conversion::BitDescriptionBad) {
        // One message per parameter and session: the same answer keeps coming many times a second.
        if (formulaErrorsShown_.insert(r.Id).second)
            MErr(c == Conversion::EvaluatorFailed ? Format(tr(msg::FormulaFailed), why)
                                                  : tr(msg::BitDescriptionError));
        // A value that cannot be computed is shown empty and the polling goes on: waiting
        // for this parameter to compute would stop every other channel.
        if (c == Conversion::EvaluatorFailed) r.Result.clear();
    }
    r.Shown = r.Result;
    emit(ev::Value{row - 1, r.Id, r.D_en, b, r.LastVal, r.Result, r.Measure,
                   KindOfCalc(r.Calc) == CalcKind::Bits});
    watchAnswer(r, b, c == Conversion::Converted);
    countValue(r.Id);
    s_.PollIndex = nextPollRow();
    s_.DriverState = kDataRequest;
    if (fastPolling_) sendPoll();
}

void Session::SciAnswer(const Bytes& rx) {
    switch (s_.DriverState) {
        case kSciQuiet:
            s_.DelayCount = 0;
            s_.DriverState = kIdle;
            postOutcome(Outcome::LineNoise);
            break;
        case kSciAttempts:
            s_.EcuId1 = StringToHex(rx);
            s_.DelayCount = 200;
            s_.DriverState = kSciPause;
            break;
        case kSecondIdHalf:
            s_.EcuId2 = StringToHex(rx);
            emit(ev::IdentifierText{s_.EcuId1 + s_.EcuId2, IdColour::Plain});
            emit(ev::Identified{s_.EcuId1 + s_.EcuId2, false});
            s_.DelayCount = 0;
            s_.DriverState = kIdle;
            postOutcome(Outcome::ConnectionOk);
            break;
        default:
            break;
    }
}

void Session::ComPortAfterRead() {
    if (s_.CycleDone) {
        ev::CycleDone done;
        done.at = now_;
        for (int i = 1; i <= s_.PollCount; ++i)
            done.values.push_back({s_.PollParams[i].LastVal, s_.PollParams[i].Result});
        derivedPass(done);
        s_.CycleDone = false;
        emit(done);
        // Without priorities a pass is a log row; with them the answers of the highest say when.
        if (!weighted()) rowDue_ = true;
    }
    if (rowDue_) {
        rowDue_ = false;
        emit(ev::LogRow{now_});
    }
}

}  // namespace darvex
