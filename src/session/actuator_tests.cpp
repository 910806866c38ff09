// Actuator tests: the family's list, and starting one through the request queue.

#include "session/session.h"

namespace darvex {

void Session::SetupTest(const std::string& testseq) {
    const uint16_t n = GetSubStrings("`", testseq, SubStrings);
    for (int i = 0; i < n; ++i) {
        const TestRecord* rec = catalog_->locateTest(SubStrings[i]);
        if (!rec) continue;
        s_.TestRequests[static_cast<int>(testItems_.size())] = rec->SEND;
        testItems_.push_back({rec->NUM, rec->name(s_.CurrentLanguage)});
    }
    if (!testItems_.empty()) selectedTest_ = 0;
}

void Session::selectTest(int index) {
    const Entry entry(*this);
    if (index >= 0 && index < static_cast<int>(testItems_.size())) selectedTest_ = index;
}

// The test list is free again; a session that has ended stays where it is.
void Session::endTest() {
    if (phase_ == SessionPhase::Testing) setPhase(SessionPhase::Ready);
}

// The progress window, if shown, closes: the test ended or was abandoned, or the session ended.
void Session::closeTestProgress() {
    if (!testProgressVisible_) return;
    testProgressVisible_ = false;
    emit(ev::TestProgress{false, selectedTestName()});
}

std::string Session::selectedTestName() const {
    return selectedTest_ >= 0 ? testItems_[static_cast<std::size_t>(selectedTest_)].name
                              : std::string();
}

void Session::runTest() {
    const Entry entry(*this);
    if (selectedTest_ < 0) return;
    // Checked before the readiness, which a running test's states do not meet.
    if (timerRunning() && s_.DriverState >= kTestRequest && s_.DriverState <= kTestContinueReply) {
        MWarn(tr(msg::Warning), tr(msg::TestRunning));
        return;
    }
    if (refusedWhileBusy(true)) return;
    if (!sessionReady()) return;
    const std::string& text = s_.TestRequests[selectedTest_];
    bool overflow = false;
    const uint16_t n = GetSubStrings(",", text, SubStrings, &overflow);
    auto refuse = [this] { emit(ev::TestState{selectedTestName(), TestStateKind::Refused}); };
    if (n == 0) {
        MWarn(tr(msg::Warning), tr(msg::TestEmpty));
        refuse();
        return;
    }
    if (n >= kSlotCount || overflow) {
        MErr(Format(tr(msg::TooManyRequests), text));
        refuse();
        return;
    }
    // A test of one request runs until the unit says it has finished, one of two is a reset;
    // nothing would ever end a test of more requests.
    if (n > 2) {
        MWarn(tr(msg::Warning), Format(tr(msg::TestTooManyParts), text));
        refuse();
        return;
    }
    std::vector<std::string> requests;
    for (int i = 0; i < n; ++i) {
        if (!IsRequestText(SubStrings[i])) {
            MErr(Format(tr(msg::NotHex), SubStrings[i]));
            refuse();
            return;
        }
        requests.push_back(SubStrings[i]);
    }
    // A test started in the middle of a trouble-code read returns to keep-alive: the read's
    // queue is gone.
    const bool inDtcRead = s_.DriverState == kDtcRequest || s_.DriverState == kDtcReply;
    s_.SavedState = inDtcRead ? uint16_t{kKeepAlive} : s_.DriverState;
    setPhase(SessionPhase::Testing);
    s_.TestParts = static_cast<uint8_t>(n);
    fillSlots(requests);
    s_.DriverState = kTestRequest;
}

void Session::stopTest() {
    const Entry entry(*this);
    // After Stop there is no state to return to.
    if (timerRunning()) s_.DriverState = s_.SavedState;
    endTest();
    testProgressVisible_ = false;
    emit(ev::TestProgress{false, selectedTestName()});
}

}  // namespace darvex
