// Outcomes: the tick and the receiver post a code; the 250 ms procedure carries it out.
//
// An information window left open (the main window keeps it until the user closes it) does
// not hold an outcome back: its action is carried out at once and its text goes into the
// open window, so the window always shows the latest outcome.

#include "session/session.h"

namespace darvex {

void Session::LongTimeProcedure() {
    const uint16_t code = s_.MessageCode;
    s_.MessageCode = 0;
    if (code == 0) return;
    auto done = [&](const std::string& text) { emit(ev::Outcome{code, text}); };
    switch (code) {
    case 1:
        // The set-up's second run belongs to a running session only.
        if (!timerRunning() || !s_.FlowActive) break;
        if (Setup_EngineMUT()) done("");
        break;
    case 2:
        if (!testProgressVisible_) {
            testProgressVisible_ = true;
            emit(ev::TestProgress{true, selectedTestName()});
        }
        emit(ev::TestState{selectedTestName(), TestStateKind::Accepted});
        done("");
        break;
    case 3:
        Info(tr(msg::BlockDenied), code);
        enable(Widget::ComboSelTest, true);
        emit(ev::TestState{selectedTestName(), TestStateKind::Refused});
        done(tr(msg::BlockDenied));
        break;
    case 4:
    case 5:
    case 6: {
        const Msg& m = code == 4 ? msg::AdapterNotConnected : code == 5 ? msg::InvalidLength : msg::WrongAnswer;
        Info(tr(m), code);
        StopFlow();
        done(tr(m));
        break;
    }
    case 7:
        if (!s_.ClearRequested) break;
        {
            // A read cut short proves nothing: the codes it did not decode may still be set.
            const std::string text = tr(dtcLineCount_ == 0 && dtcReadComplete_ ? msg::Cleared : msg::NotCleared);
            Info(text, code);
            s_.ClearRequested = false;
            done(text);
        }
        break;
    case 8:
    case 12:
    case 13: {
        const Msg& m = code == 8 ? msg::NoCommunication : code == 12 ? msg::ConnectionOk : msg::LineNoise;
        ButtonEndClick();
        enable(Widget::ComboSelTest, true);
        Info(tr(m), code);
        done(tr(m));
        break;
    }
    case 9: {
        enable(Widget::ComboSelTest, true);
        const std::string text = Format(tr(msg::TestReset), selectedTestName());
        Info(text, code);
        emit(ev::TestState{selectedTestName(), TestStateKind::Reset});
        done(text);
        break;
    }
    case 10:
        testProgressVisible_ = false;
        emit(ev::TestProgress{false, selectedTestName()});
        enable(Widget::ComboSelTest, true);
        Info(tr(msg::TestCompleted), code);
        emit(ev::TestState{selectedTestName(), TestStateKind::Completed});
        done(tr(msg::TestCompleted));
        break;
    default:
        break;
    }
}

// Nothing heard, a wrong key byte, a wrong length: the first that holds is the outcome.
void Session::explainWakeup(const UnitProfile& p) {
    const Bytes& r = s_.SyncReply;
    const std::size_t key = std::size_t(p.keyBytePos);
    if (r.empty()) s_.MessageCode = 4;
    else if (r.size() <= key || r[key] != 0x55) s_.MessageCode = 6;
    else if (r.size() != p.answerLength) s_.MessageCode = 5;
}

void Session::InitEngineError() { explainWakeup(Profile(kEngine)); }

void Session::InitATError() { explainWakeup(Profile(kAt)); }

bool Session::OneByteTest() {
    const TECU& answered = s_.RequestSlots[s_.SlotIndex > 0 ? s_.SlotIndex - 1 : 0];
    if (answered.rxbyte == Bytes{0x00}) {
        s_.EchoCount = 1;
        check(port_.writeByte(0xF9));
        emit(ev::Line{true, {0xF9}});
        s_.DriverState = kTestContinueReply;
        s_.MessageCode = 2;
        return true;
    }
    s_.DriverState = s_.SavedState;
    s_.MessageCode = 3;
    return false;
}

bool Session::TwoByteTest() {
    s_.DriverState = s_.SavedState;
    s_.MessageCode = 9;
    return true;
}

bool Session::OneByteTestContinue() {
    if (s_.RequestSlots[s_.SlotIndex].rxbyte == Bytes{0xFF}) return false;
    s_.DriverState = s_.SavedState;
    s_.MessageCode = 10;
    return false;
}

}  // namespace darvex
