// Capturing a unit: after the identification, each request byte of the plan is asked once, one
// per driver step, and each answer (or its absence) is reported. What may be sent is decided by
// PlanScan alone (scan_plan.h); this walks its list and nothing else.

#include "messages/scan_messages.h"
#include "session/session.h"

namespace darvex {

void Session::startScan(const ScanRange& range) {
    const Entry entry(*this);
    if (timerRunning() || pending(Group::Start)) return;
    if (comboSelEcu_ != kEngine && comboSelEcu_ != kAt && comboSelEcu_ != kAbs) {
        MErr(tr(msg::ScanFamilyRefused));
        return;
    }
    if (!catalog_) {
        MErr(tr(msg::NoCatalog));
        return;
    }
    scanPlan_ = PlanScan(*catalog_, range);
    scanIndex_ = 0;
    scanning_ = true;
    start();
    if (!timerRunning() && !pending(Group::Start)) scanning_ = false;  // Start did not begin
}

// Called by the identification instead of the family's set-up: a capture goes on whether the
// identifier is known or not, and loads no lists (no keep-alive, no polling).
void Session::beginScan(const std::string& id, bool known) {
    watch_.identifier(id);
    emit(ev::IdentifierText{id, known ? IdColour::Known : IdColour::Unknown});
    setPhase(SessionPhase::Scanning);
    emit(ev::ScanStarted{id, known, s_.SyncReply, comboSelEcu_, scanPlan_.range, scanPlan_.requests,
                         scanPlan_.skipped});
    check(port_.clearOutput());
    check(port_.clearInput());
    s_.IdleTicks = 0;
    s_.WaitSteps = 0;
    s_.DriverState = kScanRequest;
    s_.FlowActive = true;
}

// At a driver step in kScanRequest: the next byte goes out, or the capture is complete.
void Session::scanAsk() {
    if (scanIndex_ >= scanPlan_.requests.size()) {
        endScan(true);
        return;
    }
    s_.WaitSteps = 0;
    s_.DriverState = kScanReply;
    transmit({scanPlan_.requests[scanIndex_]});
}

// The request was answered (a reception after its echo) or a step went by without an answer.
// Asked once only: a byte whose echo was spoiled by noise is reported unanswered, not resent.
void Session::scanJudged(bool answered, const Bytes& answer) {
    const std::size_t total = scanPlan_.requests.size();
    emit(ev::ScanStep{int(scanIndex_), int(total), scanPlan_.requests[scanIndex_], answered,
                      answered ? answer : Bytes{}});
    ++scanIndex_;
    s_.DriverState = kScanRequest;
}

// Complete, or cut short by Stop, a lost unit or adapter: the session ends either way.
void Session::endScan(bool complete) {
    if (!scanning_) return;
    scanning_ = false;
    emit(ev::ScanDone{int(scanIndex_), int(scanPlan_.requests.size()), complete});
    if (complete) stop();
}

}  // namespace darvex
