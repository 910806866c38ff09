// Session commands: the port, the family choice, Start and Stop, leaving the program.

#include "session/session.h"

#include <cstdint>

#include "link/wakeup_patterns.h"  // kWakeupIdleMs, kRtsSettleMs
#include "session/diagnosis_texts.h"

namespace darvex {

namespace {
constexpr int kSciPauseMs = 500;
const char* const kAppTitle = "Darvex";
}  // namespace

Session::Session(Port& port, EventSink sink) : port_(port), sink_(std::move(sink)) {
    port_.setListener(this);
}

Session::~Session() {
    port_.setListener(nullptr);
}

void Session::setCatalog(std::shared_ptr<const Catalog> catalog) {
    catalog_ = std::move(catalog);
    family_ = catalog_ && !catalog_->families.empty() ? 0 : -1;
    s_.DividerBase = 70;
    selectFamily(comboSelEcu_);
}

void Session::setLanguage(const std::string& code) {
    s_.CurrentLanguage = code;
}

// ---------------------------------------------------------------- messages

void Session::MErr(const std::string& text) {
    emit(ev::MessageBox{MsgKind::Error, kAppTitle, text});
}

void Session::MWarn(const std::string& title, const std::string& text) {
    emit(ev::MessageBox{MsgKind::Warning, title, text});
}

void Session::MInfo(const std::string& text) {
    emit(ev::MessageBox{MsgKind::Info, tr(msg::Information), text});
}

void Session::Info(const std::string& text, Outcome outcome) {
    emit(ev::InfoWindow{text, outcome});
}

void Session::setPhase(SessionPhase p) {
    if (p == phase_) return;
    phase_ = p;
    emit(ev::Phase{p});
}

void Session::publishPort() {
    portShownOpen_ = port_.isOpen();
    emit(ev::PortState{port_.deviceName(), portShownOpen_});
}

// ---------------------------------------------------------------- scheduling

void Session::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Abort&) {
        // Already reported once by the port; the command just ends.
    }
}

void Session::schedule(int64_t delayMs, Group g, std::function<void()> fn) {
    scheduled_.emplace(now_ + delayMs, Job{g, std::move(fn)});
}

void Session::cancel(Group g) {
    for (auto it = scheduled_.begin(); it != scheduled_.end();)
        it = it->second.group == g ? scheduled_.erase(it) : std::next(it);
}

bool Session::pending(Group g) const {
    for (const auto& [due, job] : scheduled_)
        if (job.group == g) return true;
    return false;
}

void Session::clockTick() {
    const Entry entry(*this, false);
    ++now_;
    while (!scheduled_.empty() && scheduled_.begin()->first <= now_) {
        Job job = std::move(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
        guarded(job.fn);
    }
    if (s_.TimerHandle != 0) guarded([this] { TickProc(); });
    if (now_ % 250 == 0) guarded([this] { LongTimeProcedure(); });
}

// ---------------------------------------------------------------- port

bool Session::openPort(const std::string& name) {
    const Entry entry(*this);
    bool ok = false;
    guarded([&] {
        if (!port_.isOpen()) port_.setDeviceName(name);
        check(port_.setBaudRate(kKLineBaud));
        check(port_.open());
        if (fastPolling_) port_.setLowLatency(true);
        emit(ev::IdentifierText{"", IdColour::Plain});
        ok = true;
    });
    publishPort();
    return ok;
}

void Session::closePort() {
    const Entry entry(*this);
    underWay_ = false;
    // Nothing open and nothing under way: nothing to close, and no closed port of no name to
    // publish over the device the user chose.
    if (!port_.isOpen() && !timerRunning() && !pending(Group::Start)) return;
    // No session work may follow a closed port, so a running session ends here as well.
    if (timerRunning() || pending(Group::Start)) stop();
    s_.FlowActive = false;
    s_.DriverState = kIdle;
    closeOwnPort();
    emit(ev::IdentifierText{"", IdColour::Plain});
    publishPort();
}

void Session::ComPortError(const PortFailure& failure) {
    const Entry entry(*this);
    // A port without an RTS or DTR line (a pseudo-terminal, some Bluetooth links) can still
    // carry the K-line: said once, and the work goes on.
    if (failure.noSuchLine && port_.isOpen()) {
        if (!toldLineMissing_)
            MWarn(tr(msg::Warning), Format(tr(msg::NoControlLine), failure.message));
        toldLineMissing_ = true;
        lineMissing_ = true;
        return;
    }
    emit(ev::PortError{failure.code(), failure.message});
    // A refused port says what would let the user in, in the same one box; a port failure that
    // ends a session (the adapter gone, or a Start that could not begin) says what to check there
    // too. One the session outlives (a failed break) leaves that to the session's own end.
    const bool refused = failure.kind == PortFailure::Kind::Permission;
    std::string advice = refused ? "\n" + tr(msg::PortPermission) : "";
    if (underWay_ && (!port_.isOpen() || !(timerRunning() || busy()))) {
        const bool lost = failure.lineLost() || (watch_.portOpenAtStart() && !port_.isOpen());
        const Failure f = lost ? Failure::PortLost : Failure::PortFailed;
        diagnose(f);
        for (const DiagnosisCheck& c : Diagnose({}, f).checks)
            advice += "\n" + CheckLine(c, s_.CurrentLanguage);
    }
    MErr(tr(msg::Error) + std::to_string(failure.code()) + ": " + failure.message + advice);
    // An adapter that went away takes the session with it.
    if (!port_.isOpen() && (timerRunning() || busy())) stop();
}

void Session::ComPortAfterOpen() {
    s_.PortClosing = false;
    toldLineMissing_ = false;
}

bool Session::lineDone(bool ok) {
    const bool missing = lineMissing_;
    lineMissing_ = false;
    return ok || missing;
}

void Session::ComPortBeforeClose() {
    // A port that closes by itself (the serial port closes a dead handle before it reports the
    // loss) is an input like any other: the ticks that have come due run first.
    const Entry entry(*this);
    s_.PortClosing = true;
    // The port closes under a running session: the adapter went away (a port reports the loss
    // before or after closing). The session ends here, without touching the dying port, so
    // the loss shows one message and no later write fails a second time.
    if (closingPort_) return;
    if (timerRunning() || busy()) {
        breakOn_ = false;
        stopSession();
    }
    // Once it has closed, the front ends learn that it is closed, ready to be opened again.
    schedule(0, Group::Port, [this] {
        if (!port_.isOpen()) {
            emit(ev::IdentifierText{"", IdColour::Plain});
            publishPort();
        }
    });
}

// The session's own closes, which are no loss of the adapter.
void Session::closeOwnPort() {
    closingPort_ = true;
    port_.close();
    closingPort_ = false;
}

void Session::OutDTR(bool flag) {
    if (!port_.isOpen()) return;
    if (!lineDone(port_.setDtr(flag))) {
        MErr("DTR output error");
        throw Abort{};
    }
}

// ---------------------------------------------------------------- family

void Session::selectFamily(int index) {
    const Entry entry(*this);
    comboSelEcu_ = index;
    const UnitProfile* p = profile();
    if (!p) {
        emit(ev::FamilyChosen{-1, false});
        return;
    }
    s_.ReplyTimeout = p->replyTimeoutMs;
    if (catalog_) {
        const FamilyRecord* f = catalog_->locateFamily(p->key);
        if (f) family_ = static_cast<int>(f - catalog_->families.data());
    }
    emit(ev::FamilyChosen{index, index == kSci});
    if (index == kSci) sciBaudIndex_ = *SciBaudIndex(p->baud);
}

void Session::selectSciRate(int index) {
    const Entry entry(*this);
    if (index >= 0 && index < int(kSciBauds.size())) sciBaudIndex_ = index;
}

// ---------------------------------------------------------------- start and stop

void Session::start() {
    const Entry entry(*this);
    if (timerRunning() || pending(Group::Start)) return;
    // Without the database no unit can be identified nor any list loaded, and the family's
    // reply time-out is unknown: a wake-up would end at once in a time-out blaming the adapter.
    if (!catalog_) {
        MErr(tr(msg::NoCatalog));
        return;
    }
    guarded([this] {
        emit(ev::InfoMemo{""});  // a new session's log begins with its first stage
        const UnitProfile* p = profile();
        underWay_ = true;
        // Waking from Start on: Stop works, and a second Start is not offered, while RTS settles.
        setPhase(SessionPhase::Waking);
        watch_.begin(port_.deviceName(), port_.isOpen(), comboSelEcu_,
                     p ? (p->family == kSci ? kSciBauds[sciBaudIndex_] : p->baud) : 0,
                     p ? int(p->answerLength) : 0, now_);
        check(lineDone(port_.setRts(true)));
        emit(ev::Stage{WakeStage::RtsWait});
        schedule(kRtsSettleMs, Group::Start, [this] { startAfterRts(); });
    });
}

void Session::startAfterRts() {
    s_.FlowActive = false;
    s_.TimerHandle = 1;
    s_.DividerCount = Setup_Divider();
    s_.SyncReply.clear();
    // An echo the last session waited for in vain must not eat the wake-up answer, nor its
    // line faults count against this one.
    s_.EchoAwaited.clear();
    s_.EchoSpoiled = false;
    s_.LineFaults = 0;
    answerAwaitedSince_ = -1;
    askDeveloperShown_ = false;
    s_.IdleTicks = 0;
    s_.FlowActive = true;
    emit(ev::IdentifierText{"", IdColour::Plain});
    formulaErrorsShown_.clear();
    monitor_.restart();
    // The wake-up runs on the clock, so the restart counter is zeroed before it, not after.
    s_.RestartCount = 0;
    wakeUp();
}

void Session::wakeUp() {
    const UnitProfile* p = profile();
    if (!p) {
        MErr(tr(msg::NoInitProcedure));
    } else if (p->wakeup.empty()) {
        sciReopen();
    } else {
        // A K-line unit answers at its rate, also after an SCI session left the port slow.
        if (port_.baudRate() != p->baud) check(port_.setBaudRate(p->baud));
        OutDTR(false);
        s_.DriverState = kWakeupAnswer;
        runPattern(p->wakeup);
    }
}

void Session::runPattern(const std::vector<int>& stretches) {
    emit(ev::Stage{WakeStage::Pattern});
    int64_t at = kWakeupIdleMs;
    bool level = true;  // break first
    for (int ms : stretches) {
        schedule(at, Group::Wakeup, [this, level] {
            if (!port_.setBreak(level)) {
                cancel(Group::Wakeup);
                throw Abort{};
            }
            breakOn_ = level;
        });
        at += ms;
        level = !level;
    }
    if (!level) {  // the last stretch was a break: release the line
        schedule(at, Group::Wakeup, [this] {
            breakOn_ = false;
            answerAwaitedSince_ = now_;
            watch_.addressSent(now_);
            check(port_.setBreak(false));
            emit(ev::Stage{WakeStage::AnswerAwaited});
        });
    }
}

void Session::sciReopen() {
    emit(ev::Stage{WakeStage::SciReopen});
    closeOwnPort();
    schedule(kSciPauseMs, Group::Sci, [this] {
        check(port_.setBaudRate(kSciBauds[sciBaudIndex_]));
        check(port_.open());
        schedule(kSciPauseMs, Group::Sci, [this] {
            OutDTR(true);
            check(port_.clearInput());
            check(port_.clearOutput());
            schedule(kSciPauseMs, Group::Sci, [this] {
                s_.DriverState = kSciQuiet;
                s_.RequestSlots[s_.SlotIndex]._count = 10;
                s_.DelayCount = 3000;
                emit(ev::Stage{WakeStage::SciAttempts});
            });
        });
    });
}

void Session::stop() {
    const Entry entry(*this);
    underWay_ = false;  // what follows a stop is no failure of the session
    if (port_.isOpen()) {
        // Stop takes effect at once, also in the middle of a wake-up: leave the line released.
        if (breakOn_) port_.setBreak(false);
        lineDone(port_.setRts(false));
    }
    breakOn_ = false;
    stopSession();
}

void Session::diagnose(Failure failure) {
    if (!underWay_) return;
    underWay_ = false;
    DiagnosisSeen seen = watch_.at(now_, port_.isOpen());
    seen.wakeupAnswer = s_.SyncReply;
    const UnitProfile* p = profile();
    const std::size_t key = p && p->keyBytePos >= 0 ? std::size_t(p->keyBytePos) : SIZE_MAX;
    seen.keyByte = key < seen.wakeupAnswer.size() && seen.wakeupAnswer[key] == 0x55;
    seen.identified = phase_ == SessionPhase::Identified || phase_ == SessionPhase::Ready ||
                      phase_ == SessionPhase::Testing || phase_ == SessionPhase::Scanning;
    const Verdict v = Diagnose(seen, failure);
    emit(ev::Diagnosis{v.stage, seen, v.checks});
}

void Session::StopFlow() {
    stopSession();
}

void Session::stopSession() {
    scheduled_.clear();  // every scheduled job belongs to the session
    receiverHeld_ = false;
    discardReceptions_ = false;
    s_.FlowActive = false;
    s_.TimerHandle = 0;
    // What was pending belongs to the ended session: an outcome posted a moment ago (the
    // set-up's "complete") and a clear that will never be judged.
    s_.MessageCode = 0;
    s_.ClearRequested = false;
    // A pass finished a moment ago would be drawn at the next session's first reception.
    s_.CycleDone = false;
    rowDue_ = false;
    restartRate(true);
    answerAwaitedSince_ = -1;
    // A test cannot go on without its session: its progress window closes with it.
    closeTestProgress();
    endScan(false);  // a capture cut short says how far it came
    setPhase(SessionPhase::Idle);
    s_.DriverState = kIdle;
    emit(ev::SourceRows{});
    emit(ev::PollRows{});
    // A stop in the middle of the SCI reopen, or a reopen that failed, leaves the port closed:
    // the front ends must not go on showing it open.
    if (portShownOpen_ && !port_.isOpen()) publishPort();
}

void Session::exit() {
    const Entry entry(*this);
    underWay_ = false;
    if (timerRunning() || busy()) stop();
    if (port_.isOpen()) {
        port_.writeByte(0x00);
        closeOwnPort();
        // A window whose close is refused stays up with the port closed.
        emit(ev::IdentifierText{"", IdColour::Plain});
        publishPort();
    }
}

}  // namespace darvex
