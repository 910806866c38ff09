// Outcomes: the tick and the receiver post one; the 250 ms procedure carries it out.
//
// An information window left open (the main window keeps it until the user closes it) does
// not hold an outcome back: its action is carried out at once and its text goes into the
// open window, so the window always shows the latest outcome.

#include "session/session.h"

namespace darvex {

void Session::LongTimeProcedure() {
    const uint16_t number = s_.MessageCode;
    s_.MessageCode = 0;
    const Outcome code = static_cast<Outcome>(number);
    auto done = [&](const std::string& text, bool cleared = false) {
        emit(ev::Outcome{code, text, cleared});
    };
    switch (code) {
        case Outcome::ListsSetUp:
            // Only the fact is published: the lists were loaded with the identification, and a
            // read or a parameter asked for since then is already under way.
            if (!timerRunning() || !s_.FlowActive) break;
            done("");
            break;
        case Outcome::TestAccepted:
            if (!testProgressVisible_) {
                testProgressVisible_ = true;
                emit(ev::TestProgress{true, selectedTestName()});
            }
            emit(ev::TestState{selectedTestName(), TestStateKind::Accepted});
            done("");
            break;
        case Outcome::TestRefused:
            Info(tr(msg::BlockDenied), code);
            endTest();
            emit(ev::TestState{selectedTestName(), TestStateKind::Refused});
            done(tr(msg::BlockDenied));
            break;
        case Outcome::AdapterNotConnected:
        case Outcome::InvalidLength:
        case Outcome::WrongAnswer: {
            const Msg& m = code == Outcome::AdapterNotConnected ? msg::AdapterNotConnected
                           : code == Outcome::InvalidLength     ? msg::InvalidLength
                                                                : msg::WrongAnswer;
            diagnose(Failure::Wakeup);
            Info(tr(m), code);
            StopFlow();
            done(tr(m));
            break;
        }
        case Outcome::ClearJudged:
            if (!s_.ClearRequested) break;
            {
                // A read cut short proves nothing: the codes it did not decode may still be set.
                const bool cleared = noCodeFound();
                const std::string text = tr(cleared ? msg::Cleared : msg::NotCleared);
                Info(text, code);
                s_.ClearRequested = false;
                done(text, cleared);
            }
            break;
        case Outcome::NoCommunication:
        case Outcome::ConnectionOk:
        case Outcome::LineNoise: {
            const Msg& m = code == Outcome::NoCommunication ? msg::NoCommunication
                           : code == Outcome::ConnectionOk  ? msg::ConnectionOk
                                                            : msg::LineNoise;
            if (code != Outcome::ConnectionOk)
                diagnose(code == Outcome::LineNoise ? Failure::LineNoise
                                                    : Failure::NoCommunication);
            stop();
            Info(tr(m), code);
            done(tr(m));
            break;
        }
        case Outcome::TestReset: {
            endTest();
            const std::string text = Format(tr(msg::TestReset), selectedTestName());
            Info(text, code);
            emit(ev::TestState{selectedTestName(), TestStateKind::Reset});
            done(text);
            break;
        }
        case Outcome::TestCompleted:
            closeTestProgress();
            endTest();
            Info(tr(msg::TestCompleted), code);
            emit(ev::TestState{selectedTestName(), TestStateKind::Completed});
            done(tr(msg::TestCompleted));
            break;
        case Outcome::None:
            break;
    }
}

// Nothing heard, a wrong key byte, a wrong length: the first that holds is the outcome.
void Session::explainWakeup(const UnitProfile& p) {
    const Bytes& r = s_.SyncReply;
    const std::size_t key = std::size_t(p.keyBytePos);
    if (r.empty())
        postOutcome(Outcome::AdapterNotConnected);
    else if (r.size() <= key || r[key] != 0x55)
        postOutcome(Outcome::WrongAnswer);
    else if (r.size() != p.answerLength)
        postOutcome(Outcome::InvalidLength);
}

void Session::InitEngineError() {
    explainWakeup(Profile(kEngine));
}

void Session::InitATError() {
    explainWakeup(Profile(kAt));
}

bool Session::OneByteTest() {
    const TECU& answered = s_.RequestSlots[s_.SlotIndex > 0 ? s_.SlotIndex - 1 : 0];
    if (answered.rxbyte == Bytes{0x00}) {
        transmit({0xF9});
        s_.DriverState = kTestContinueReply;
        postOutcome(Outcome::TestAccepted);
        return true;
    }
    s_.DriverState = s_.SavedState;
    postOutcome(Outcome::TestRefused);
    return false;
}

bool Session::TwoByteTest() {
    s_.DriverState = s_.SavedState;
    postOutcome(Outcome::TestReset);
    return true;
}

bool Session::OneByteTestContinue() {
    if (s_.RequestSlots[s_.SlotIndex].rxbyte == Bytes{0xFF}) return false;
    s_.DriverState = s_.SavedState;
    postOutcome(Outcome::TestCompleted);
    return false;
}

}  // namespace darvex
