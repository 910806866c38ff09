// Reading and clearing the trouble codes through the request queue.

#include "diagnostics/dtc_decode.h"
#include "session/session.h"

namespace darvex {

namespace {
constexpr int kClearPauseMs = 10;
// After the clear command the unit's echo and answers are let in and dropped before the
// read starts, so they cannot be taken for the first trouble-code answer.
constexpr int kClearSettleMs = 150;
}  // namespace

bool Session::sessionReady() const {
    return timerRunning() && s_.FlowActive && catalog_ &&
           (s_.DriverState == kKeepAlive ||
            (s_.DriverState >= kDtcRequest && s_.DriverState <= kDataReply));
}

bool Session::refusedWhileBusy(bool testMayRun) {
    if (!timerRunning()) return false;
    const bool testRunning = s_.DriverState >= kTestRequest && s_.DriverState <= kTestContinueReply;
    if (testRunning && !testMayRun) {
        MWarn(tr(msg::Warning), tr(msg::TestRunning));
        return true;
    }
    if (pending(Group::Clear)) {
        MWarn(tr(msg::Warning), tr(msg::ClearRunning));
        return true;
    }
    return false;
}

void Session::fillSlots(const std::vector<std::string>& requests) {
    const std::size_t n = requests.size();
    for (std::size_t i = 0; i < n; ++i)
        s_.RequestSlots[static_cast<int>(i)] = TECU{requests[i], {}, 0, 0};
    s_.RequestSlots[static_cast<int>(n)] = TECU{"", {}, 1, 1};
    s_.SlotIndex = 0;
}

void Session::readCodes() {
    const Entry entry(*this);
    // A read while one runs restarts it; while a test runs or the clear is on the line the
    // read is refused with the reason (the buttons stay enabled meanwhile).
    if (refusedWhileBusy()) return;
    if (!sessionReady()) return;
    dtcLineCount_ = 0;
    emit(ev::DtcCleared{});
    guarded([this] { ReadDTCPro(); });
}

void Session::ReadDTCPro() {
    bool overflow = false;
    const uint16_t n = GetSubStrings("`", s_.DtcList, SubStrings, &overflow);
    // A read that does not start cannot judge a clear either.
    if (n == 0) {
        s_.ClearRequested = false;
        Info(tr(msg::ObdOnly));
        emit(ev::DtcDone{0, false, false});
        return;
    }
    if (n >= kSlotCount || overflow) {
        s_.ClearRequested = false;
        MErr(Format(tr(msg::TooManyRequests), "NUM_DTC"));
        emit(ev::DtcDone{0, false, false});
        return;
    }
    // Numbers without a record, and records whose request is not hexadecimal, are left out
    // of the queue instead of sending whatever an earlier queue left in their slot.
    std::vector<std::string> requests;
    for (int i = 0; i < n; ++i) {
        const DtcRecord* rec = catalog_->locateDtcByNum(SubStrings[i]);
        if (!rec) {
            MErr(tr(msg::CodeNotFound));
        } else if (!IsRequestText(rec->SEND)) {
            MErr(Format(tr(msg::NotHex), rec->SEND));
        } else {
            requests.push_back(rec->SEND);
        }
    }
    fillSlots(requests);
    dtcReadComplete_ = true;
    s_.DriverState = kDtcRequest;
}

void Session::DecodeAndFinishDtc() {
    std::vector<TECU> slots;
    for (int i = 0; i < kSlotCount && !s_.RequestSlots[i].theend; ++i)
        slots.push_back(s_.RequestSlots[i]);
    const DtcDecodeResult result = DecodeDTC(slots, catalog_->dtc, s_.CurrentLanguage);
    for (const std::string& line : result.lines)
        emit(ev::DtcLine{DtcLineNumber(++dtcLineCount_), line});
    if (result.bitmatrixIncomplete) MWarn(tr(msg::BitmatrixCaption), tr(msg::BitmatrixNotFull));
    dtcReadComplete_ = !result.bitmatrixIncomplete;
    // A read that found nothing says so in the memo: an empty list alone could also mean the
    // read never happened.
    if (noCodeFound()) emit(ev::InfoMemo{tr(msg::NoCodesStored)});
    emit(ev::DtcDone{dtcLineCount_, true, dtcReadComplete_});
    postOutcome(Outcome::ClearJudged);
    s_.DriverState = kKeepAlive;
}

void Session::clearCodes() {
    const Entry entry(*this);
    if (refusedWhileBusy()) return;
    if (!sessionReady()) return;
    // The driver keeps quiet while the command is on the line.
    s_.DriverState = kIdle;
    // A read that ended just before still has its (silent) outcome pending; carried out after
    // the request is raised it would judge the clear by the codes read before it.
    if (s_.MessageCode == static_cast<uint16_t>(Outcome::ClearJudged)) s_.MessageCode = 0;
    discardReceptions_ = true;
    schedule(kClearPauseMs, Group::Clear, [this] {
        s_.ClearRequested = true;
        transmit({0xFE});
        schedule(kClearPauseMs, Group::Clear, [this] {
            transmit({0xFF});
            schedule(kClearSettleMs, Group::Clear, [this] {
                discardReceptions_ = false;
                s_.EchoAwaited.clear();
                s_.DriverState = kKeepAlive;
                readCodes();
            });
        });
    });
}

}  // namespace darvex
