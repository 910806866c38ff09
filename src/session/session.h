#pragma once
// The session engine: one owner of the session state. Clock ticks, received bytes and the
// front ends' commands are handled one at a time, in order, on one thread; nothing here
// blocks. Waits (the 400 ms before the tick starts, the wake-up patterns, the receiver's
// 100 ms pauses, the SCI reopen) are scheduled on the clock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/catalog.h"
#include "link/port.h"
#include "monitor/monitor_settings.h"
#include "monitor/watch.h"
#include "session/diagnosis.h"
#include "session/events.h"
#include "protocol/hex_text.h"
#include "protocol/unit_family.h"
#include "session/session_state.h"
#include "messages/messages.h"

namespace darvex {

class Session : public PortListener {
public:
    Session(Port& port, EventSink sink);
    ~Session() override;

    // --- set-up ---
    void setCatalog(std::shared_ptr<const Catalog> catalog);
    void setLanguage(const std::string& code);  // CurrentLanguage: "en" or "ru"

    // --- the clock: one call per millisecond, whether or not a session runs ---
    void clockTick();
    int64_t now() const { return now_; }
    // How many of the coming ticks change nothing that anyone outside sees (no line traffic,
    // no event, no job) as long as no bytes and no command arrive: a clock may sleep through
    // them and run them late, in one go, before the next input.
    int64_t quietTicks() const;
    // Called when bytes or a command arrive from outside, before they are handled, so that a
    // clock that slept can first run the ticks that have come due.
    void setInputHook(std::function<void()> fn) { inputHook_ = std::move(fn); }
    // Events emitted so far: a tick that emits one was not quiet.
    uint64_t eventCount() const { return events_; }

    // --- commands from the front ends ---
    bool openPort(const std::string& name);  // open the port by this device name
    void closePort();                        // close the port (a running session ends)
    void selectFamily(int index);            // UnitFamily (kEngine ... kSci); -1: none
    void selectSciRate(int index);           // index into kSciBauds
    void start();                            // wake the unit up and identify it
    void stop();                             // end the session at once
    void exit();                             // the program ends: stop, one 0x00 byte, close
    void readCodes();                        // read the trouble codes
    void clearCodes();                       // clear them, then read them again
    void poll(int row);                      // offered row -> polled list; -1 for none
    void unpoll(int row);                    // polled row -> offered list
    void unpollAll();                        // every polled row back
    void showData();                         // the data stream is wanted (data or graph page)
    void showMain();                         // the main page is wanted: keep-alive again
    void selectTest(int index);              // an entry of the family's test list
    void runTest();                          // run the selected actuator test
    void stopTest();                         // the test's progress window was closed
    // A capture: wake the unit, identify it (known or not) and ask each request byte of the
    // plan for `range` once (scan_plan.h, which alone decides what may be sent), one per
    // driver step; then the session ends. ENGINE, AT and ABS only.
    void startScan(const ScanRange& range);
    // Fast polling: the next data-stream request goes out as soon as the answer to the last
    // one has been converted, not at the next divider step; a request without an answer for
    // kFastRetryMs is sent again and counts as a restart. Everything else keeps its timing.
    // With an FTDI adapter the port is asked for its low latency while the mode is on.
    void setFastPolling(bool on);
    // Alarm limits of parameters, by number (session/monitoring.cpp). Bit parameters have none.
    void setAlarms(std::map<int, AlarmLimits> alarms);
    // Derived channels, computed at the end of every pass and shown, graphed, alarmed and
    // logged after the polled parameters. Refused with a message (false) past ten, past the
    // graph's 20 channels with the polled ones, or with a parameter's name.
    bool setDerivedChannels(std::vector<DerivedChannel> channels);
    // What setDerivedChannels would refuse in `channels`, asked before they are kept (the
    // window's dialog); none when it would take them.
    Refusal checkDerived(const std::vector<DerivedChannel>& channels) const;
    bool fastPolling() const { return fastPolling_; }
    static constexpr int kFastRetryMs = 25;
    // Priorities in fast polling, by the parameter's number (kept while it leaves and joins the
    // poll list): a parameter of weight W is asked W times as often as one of weight 1, in a
    // weighted round-robin (PollRound); a pass is one round. With priorities that differ, a log
    // row ends after every answer of a parameter of the highest one (ev::LogRow). The schedule
    // without fast polling ignores them. A weight outside 1..kMaxPriority is refused with a
    // message; 1, the default, removes the parameter's priority.
    void setPriority(int num, int weight);
    int priority(int num) const;
    static constexpr int kMaxPriority = kPriorityMax;
    // Echoes in a row that are not what was sent (noise on the line, a line that carries
    // something else) before the session ends with No Communication. Each counts as a restart
    // and its request's answer is not used; at the slowest schedule (one request every 70 ms)
    // ten take about 0.7 s, well inside the silence limit.
    static constexpr int kLineFaultLimit = 10;

    // --- read-only views for tests and benchmarks (front ends use the events) ---
    const SessionState& state() const { return s_; }
    SessionState& mutableState() { return s_; }  // tests only: set up a situation
    bool timerRunning() const { return s_.TimerHandle != 0; }
    bool busy() const { return !scheduled_.empty(); }
    int familyIndex() const { return family_; }
    // The family chosen (kEngine ... kSci), -1 for none.
    int selectedFamily() const { return comboSelEcu_; }

    // Pieces of the engine, public so the tests can drive them one at a time.
    void TickProc();
    void SciStep();
    uint16_t Setup_Divider();
    void CallDriver();
    void WriteBytes(const Bytes& bytes);
    int32_t SendHex(const std::string& shex);
    void ComPortRxChar();
    void LongTimeProcedure();
    void StopFlow();
    void InitEngineError();
    void InitATError();
    bool OneByteTest();
    bool TwoByteTest();
    bool OneByteTestContinue();
    bool ECU_request() const;
    // False when the family's parameter list cannot be used: the session has then ended
    // with one message saying why.
    bool Setup_EngineMUT();
    void DriverInitiate();
    void SynchZero();

    // PortListener: the port's events.
    void portReadyRead() override;
    void portError(const PortFailure& failure) override { ComPortError(failure); }
    void portAfterOpen() override { ComPortAfterOpen(); }
    void portBeforeClose() override { ComPortBeforeClose(); }
    void ComPortError(const PortFailure& failure);
    void ComPortAfterOpen();
    void ComPortBeforeClose();

private:
    // A port operation failed and was reported once: the calling command ends silently.
    struct Abort {};
    void check(bool ok) {
        if (!ok) throw Abort{};
    }
    // Runs a command; a failed port operation inside it ends it without a second message.
    void guarded(const std::function<void()>& fn);

    // Scheduled work, by group so that Stop can cancel what belongs to the session.
    enum class Group { Start, Wakeup, Receiver, Clear, Sci, Port };
    void schedule(int64_t delayMs, Group g, std::function<void()> fn);
    void cancel(Group g);
    bool pending(Group g) const;

    std::string tr(const Msg& m) const { return StringTranslate(s_.CurrentLanguage, m); }
    void emit(Event e) {
        ++events_;
        sink_(e);
    }
    // Marks the entry of bytes or a command from outside; nested entries and the engine's own
    // calls of its commands do not count.
    struct Entry {
        explicit Entry(Session& s, bool fromOutside = true) : s_(s) {
            if (s_.depth_++ == 0 && fromOutside && s_.inputHook_) s_.inputHook_();
        }
        ~Entry() { --s_.depth_; }
        Session& s_;
    };
    // Tells the front ends where the session stands, when that changed.
    void setPhase(SessionPhase p);
    void postOutcome(Outcome o) { s_.MessageCode = static_cast<uint16_t>(o); }
    void MErr(const std::string& text);
    void MWarn(const std::string& title, const std::string& text);
    void MInfo(const std::string& text);
    void Info(const std::string& text, Outcome outcome = Outcome::None);  // the information window
    void explainWakeup(const UnitProfile& p);  // InitEngineError, InitATError
    void OutDTR(bool flag);
    // The result of a control-line call: true when it worked or the port has no such line.
    bool lineDone(bool ok);
    void publishPort();
    void closeOwnPort();

    // start, wake-up and SCI line set-up
    void startAfterRts();
    void wakeUp();
    void runPattern(const std::vector<int>& stretches);
    void sciReopen();
    // The chosen family's row, nullptr when no entry is chosen.
    const UnitProfile* profile() const {
        return comboSelEcu_ >= 0 && comboSelEcu_ < kUnitFamilies
                   ? &Profile(UnitFamily(comboSelEcu_))
                   : nullptr;
    }
    void stopSession();
    // A session under way failed: what was seen and what to check, before the outcome says so.
    void diagnose(Failure failure);

    // The way every request goes out: written in this order, shown on the line, its echo awaited.
    void transmit(const Bytes& line);

    // receiver
    // Takes the awaited echo off the front of `rx`; false when nothing of `rx` is left to handle
    // (all echo, or an echo that is not what was sent).
    bool takeEcho(Bytes& rx);
    // An echo that is not what was sent: the request's answer is not used.
    void lineFault();
    void handleReception(Bytes rx);
    void SciAnswer(const Bytes& rx);
    void ComPortAfterRead();
    void receiveIdentifierHalf1(const Bytes& rx);
    void receiveIdentifierHalf2(const Bytes& rx);
    void identify();
    void convertPollAnswer(const Bytes& rx);

    // capture (scan.cpp)
    void beginScan(const std::string& id, bool known);
    void scanAsk();
    void scanJudged(bool answered, const Bytes& answer);
    void endScan(bool complete);

    // alarms and derived channels (monitoring.cpp)
    void watchAnswer(const PollChannel& r, uint8_t raw, bool computed);
    void derivedPass(ev::CycleDone& done);
    void emitAlarms(const std::vector<AlarmEvent>& alarms);
    std::vector<std::string> parameterNames() const;
    void addDerivedRows(ev::PollRows& rows, ev::GraphChannels& channels);

    // fast polling
    void fastPollStep();
    // The last request's answer may still be coming (fast polling waits for it).
    bool lineBusy() const;
    void sendPoll();
    void askPollRow();
    // Priorities: the polled rows' weights, reduced; and whether they order the requests now.
    std::vector<int> pollWeights() const;
    bool weighted() const;
    // The row asked first in a pass, and the one after the row just answered (PollCount + 1 when
    // the pass is over).
    int firstPollRow();
    int nextPollRow();
    // Values per second of fast polling (ev::ValueRate): counted from now on; with `takeBack`
    // a rate shown is taken back (the stream stopped).
    void restartRate(bool takeBack);
    // A value of parameter `num` was converted: counted, and the log row it may end.
    void countValue(int num);

    // lists
    void emitSourceRows();
    void emitPollRows();
    void InitBitsLines();
    void CopyToRight(int k);
    void CopyToLeft(int k);
    void DeleteFromSource(int k);
    void DeleteFromDestination(int k);
    void fillSlots(const std::vector<std::string>& requests);
    bool sessionReady() const;
    // Says why a command cannot be given now (a test runs, the clear is on the line).
    bool refusedWhileBusy(bool testMayRun = false);
    void DecodeAndFinishDtc();
    // Sends the current request slot and waits in `replyState`; false at the terminator.
    bool sendCurrentSlot(uint16_t replyState);
    void ReadDTCPro();
    void SetupTest(const std::string& testseq);
    std::string selectedTestName() const;
    void endTest();
    void closeTestProgress();
    // The last trouble-code read decoded every answer and found no code.
    bool noCodeFound() const { return dtcLineCount_ == 0 && dtcReadComplete_; }

    Port& port_;
    EventSink sink_;
    std::shared_ptr<const Catalog> catalog_;
    SessionState s_;
    SubStringTable SubStrings;

    int64_t now_ = 0;
    int depth_ = 0;  // inside a tick, a reception or a command
    uint64_t events_ = 0;
    std::function<void()> inputHook_;
    struct Job {
        Group group;
        std::function<void()> fn;
    };
    std::multimap<int64_t, Job> scheduled_;

    int comboSelEcu_ = kEngine;  // selected family entry, -1 none
    int family_ = -1;            // position in catalog families (the located ID_ECU record)
    int sciBaudIndex_ = *SciBaudIndex(Profile(kSci).baud);
    SessionPhase phase_ = SessionPhase::Idle;
    bool receiverHeld_ = false;        // the receiver is inside one of its waits
    bool closingPort_ = false;         // the session itself closes the port (closeOwnPort)
    bool portShownOpen_ = false;       // the port state last published
    bool discardReceptions_ = false;   // the clear command's echo and answers are dropped
    int64_t answerAwaitedSince_ = -1;  // end of the wake-up's address byte, -1 before it
    bool askDeveloperShown_ = false;   // the immobiliser's box, once per session
    bool dtcReadComplete_ = true;      // the last trouble-code read decoded every answer
    bool testProgressVisible_ = false;
    bool breakOn_ = false;
    bool fastPolling_ = false;
    int64_t pollSentAt_ = 0;   // fast polling: when the awaited request went out
    int64_t lastSentAt_ = 0;   // when the last request of any kind went out
    bool answerHeard_ = true;  // the unit has said something since, beyond our echo
    // The data answer awaited was asked before the poll list changed: no row asked for it.
    bool pollAnswerStale_ = false;
    std::map<int, int> priorities_;  // parameter number -> weight above 1
    std::vector<int> round_;         // rows of the weighted pass under way, in asking order
    std::size_t roundAt_ = 0;        // the next of them
    bool rowDue_ = false;            // a log row ends with this reception
    int64_t rateFrom_ = 0;           // values per second: counted since then
    int rateValues_ = 0;
    bool rateShown_ = false;
    std::vector<ev::TestItem> testItems_;
    int selectedTest_ = -1;
    std::set<int> formulaErrorsShown_;  // one message per parameter and session
    int dtcLineCount_ = 0;              // rows of lwCodeError
    LineWatch watch_;                   // what the line showed since Start
    Watch monitor_;                     // alarms and derived channels
    bool underWay_ = false;             // a session was started and has not ended by a command
    // Each derived channel's last text, for its row in the poll list.
    std::vector<std::string> derivedShown_;
    // The last control-line call (RTS, DTR) found that the port has no such line (lineDone), and
    // whether the open port's user has been told so (once per opening).
    bool lineMissing_ = false;
    bool toldLineMissing_ = false;
    // A capture asked for by startScan, from its Start to its end.
    bool scanning_ = false;
    ScanPlan scanPlan_;
    std::size_t scanIndex_ = 0;  // the request asked or to be asked next
};

}  // namespace darvex
