// Faults of the session engine that show up across sessions, with hostile database records or
// with a line that misbehaves: each test states the sound behaviour.

#include <QSerialPort>
#include <limits>

#include "session/diagnosis_texts.h"
#include "whole_session_fixture.h"

namespace darvex {
namespace {

// The test list is free (enabled) unless the session last said a test runs.
bool testListFreeLast(const EventLog& log, bool fallback) {
    bool free = fallback;
    for (const auto& p : log.all<ev::Phase>()) free = p.phase != SessionPhase::Testing;
    return free;
}

// Drives a fake-port session to the point where the wake-up answer is awaited.
void startToWakeup(Session& session) {
    session.start();
    for (int i = 0; i < 401; ++i) session.clockTick();
    ASSERT_EQ(session.state().DriverState, kWakeupAnswer);
}

TEST_F(SessionTest, StartBeginsWithNoEchoPending) {
    // The last keep-alive of the previous session went unechoed.
    st().EchoAwaited = {0xFD};
    st().EchoSpoiled = true;
    st().LineFaults = Session::kLineFaultLimit - 1;
    startToWakeup(session);
    port.forget();
    tick(2200);  // the pattern, to the release of the break
    port.receive({0x00, 0x55, 0xEF, 0x85});
    EXPECT_EQ(st().DriverState, kFirstIdHalf);
    EXPECT_EQ(port.written(), Bytes{0xFE});
    EXPECT_EQ(st().LineFaults, 0);
}

TEST_F(SessionTest, PendingOutcomeDoesNotOutliveStop) {
    // Identified a moment ago: the set-up's "complete" is pending when the session ends.
    identified();
    st().MessageCode = 1;
    st().CycleDone = true;  // and a pass finished a moment ago, not drawn yet
    session.stop();
    log.clear();
    outcomes();
    port.receive({0x00});  // the next session's first byte
    EXPECT_FALSE(st().FlowActive);
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(log.count<ev::Phase>(), 0);  // no set-up ran
    EXPECT_EQ(log.count<ev::Outcome>(), 0);
    EXPECT_EQ(log.count<ev::CycleDone>(), 0);  // nothing of the ended session is drawn

    // The same with an adapter pulled out: one message, not a second from the set-up.
    identified();
    st().MessageCode = 1;
    port.unplug();
    outcomes();
    EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u);
    EXPECT_FALSE(st().FlowActive);
}

TEST_F(SessionTest, ClearRequestIsLoweredWhereTheClearCannotBeJudged) {
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "1`";
        return s;
    }();
    struct Case {
        const char* where;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Stop", [this] { session.stop(); }},
        {"set-up", [this] { session.Setup_EngineMUT(); }},
        {"OBD-II only",
         [this] {
             st().DtcList = "";
             session.readCodes();
         }},
        {"too many requests",
         [&] {
             st().DtcList = hundred;
             session.readCodes();
         }},
    };
    for (const Case& c : cases) {
        identified();
        st().ClearRequested = true;
        c.act();
        EXPECT_FALSE(st().ClearRequested) << c.where;
    }
}

TEST_F(SessionTest, ClearJudgedOnAnIncompleteReadIsNotCleared) {
    catalog->dtc.push_back({"3", "42", "a,b,c", ""});  // three entries: decoding stops there
    identified();
    st().ClearRequested = true;
    st().DriverState = kDtcRequest;
    st().RequestSlots[0] = TECU{"40", {0x00}, 0, 0};
    st().RequestSlots[1] = TECU{"42", {0x00}, 0, 0};
    st().RequestSlots[2] = TECU{"", {}, 1, 1};
    st().SlotIndex = 2;
    session.CallDriver();
    EXPECT_EQ(log.boxTexts(MsgKind::Warning), Texts{"Bitmatrix DTC is not full"});
    outcomes();
    EXPECT_EQ(log.infoTexts(), Texts{"DTC is not cleared"});
}

// A read that ends with no code says so in the memo, in the user's language: an empty list
// alone does not tell a clean unit from a read that never happened. One that found a code, or
// whose decoding stopped early (codes may be set that no line shows), says nothing there.
TEST_F(SessionTest, AReadThatFindsNoCodeSaysSoInTheMemo) {
    catalog->dtc.push_back({"3", "42", "a,b,c", ""});  // three entries: decoding stops there
    struct Case {
        const char* language;
        uint8_t first;         // the answer to 40
        const char* second;    // the second request, answered 00
        const char* memoLine;  // nullptr: none
    };
    const Case cases[] = {
        {"en", 0x00, "41", "No trouble codes stored"},
        {"ru", 0x00, "41", "Коды неисправностей не найдены"},
        {"en", 0x01, "41", nullptr},
        {"en", 0x00, "42", nullptr},
    };
    for (const Case& c : cases) {
        session.setLanguage(c.language);
        identified();
        st().DriverState = kDtcRequest;
        st().RequestSlots[0] = TECU{"40", {c.first}, 0, 0};
        st().RequestSlots[1] = TECU{c.second, {0x00}, 0, 0};
        st().RequestSlots[2] = TECU{"", {}, 1, 1};
        st().SlotIndex = 2;
        session.CallDriver();
        ASSERT_EQ(log.count<ev::DtcDone>(), 1);
        Texts memo;
        for (const auto& m : log.all<ev::InfoMemo>()) memo.push_back(m.text);
        EXPECT_EQ(memo, c.memoLine ? Texts{c.memoLine} : Texts{}) << c.language << c.second;
    }
}

TEST_F(SessionTest, FailingFormulaShowsAnEmptyValueAndPollingGoesOn) {
    DataRecord bad;
    bad.NUM = 7;
    bad.SEND = "07";
    bad.DATA_EN = "Broken";
    bad.CALC = "[value]*(2";
    catalog->data.push_back(bad);
    identified();
    ASSERT_EQ(st().SourceParams[2].Id, 7);
    session.poll(1);  // Broken
    session.poll(0);  // Engine speed
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (uint8_t request : {0x07, 0x21}) {
            stepNow();
            tick();
            ASSERT_EQ(st().DriverState, kDataReply);
            port.receive({request, 0x10});
            EXPECT_EQ(st().DriverState, kDataRequest);
        }
        stepNow();
        tick();  // the wrap-around step
    }
    const auto values = log.all<ev::Value>();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].text, "");
    EXPECT_EQ(values[1].text, "500.0");
    EXPECT_EQ(values[2].text, "");
    EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u);  // once per parameter and session
}

TEST_F(SessionTest, TestWithMoreThanTwoRequestsIsRefusedAtGo) {
    catalog->tests.push_back({"5", "D1,D2,D3", "Three parts", ""});
    catalog->families[0].NUM_TEST += "5`";
    identified();
    session.selectTest(4);
    session.runTest();
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_EQ(log.boxTexts(MsgKind::Warning).size(), 1u);
    EXPECT_TRUE(testListFreeLast(log, true));
    ASSERT_EQ(log.count<ev::TestState>(), 1);
    EXPECT_EQ(log.all<ev::TestState>()[0].state, TestStateKind::Refused);
}

TEST_F(SessionTest, ParameterWithoutASendableRequestIsNotPolled) {
    for (const char* send : {"", "2", "2G"}) {
        catalog->data[0].SEND = send;  // Engine speed
        identified();
        session.poll(0);
        EXPECT_EQ(st().PollCount, 0) << send;
        EXPECT_EQ(st().DriverState, kKeepAlive) << send;
        EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u) << send;
    }
}

TEST_F(SessionTest, NoiseDuringTheWakeupEndsItInTimeWithBoundedMemory) {
    struct Case {
        int family;
        const char* text;  // empty: the immobiliser has no explanation
    };
    for (const Case& c : {Case{kEngine, "The wrong answer"}, Case{kImmo, ""}}) {
        session.stop();
        session.selectFamily(c.family);
        log.clear();
        const int64_t t0 = session.now();
        startToWakeup(session);
        std::size_t longest = 0;
        // Three bytes a millisecond: the answer never has exactly the expected length.
        for (int ms = 0; ms < 8000 && st().FlowActive; ++ms) {
            port.receive({0xA5, 0xA5, 0xA5});
            longest = std::max(longest, st().SyncReply.size());
            tick();
        }
        tick(250);
        // The address byte ends 2.6 s (engine) or 2.8 s (immobiliser) after Start; the answer
        // is due within 2.5 s of it, and the outcome follows within 250 ms.
        EXPECT_LE(session.now() - t0, 2800 + 2500 + 251 + 250) << c.family;
        EXPECT_FALSE(st().FlowActive) << c.family;
        EXPECT_LE(longest, 64u) << c.family;
        if (*c.text) {
            EXPECT_EQ(log.infoTexts(), Texts{c.text});
        } else {
            EXPECT_EQ(log.boxTexts(MsgKind::Info).size(), 1u);  // once per session
        }
    }
}

TEST_F(SessionTest, DatabaseNumbersOutOfRangeAreClampedAndLongFormulasRefused) {
    DataRecord& rpm = catalog->data[0];
    rpm.MIN = -1e300;
    rpm.MAX = 1e300;
    rpm.SING = 1e300;
    rpm.NUM = 21;
    catalog->data[1].CALC = "[value]+" + std::string(300, '1');  // Coolant
    identified();
    ASSERT_EQ(st().ParamCount, 2);  // Coolant left out
    const TCitadel& r = st().SourceParams[1];
    EXPECT_EQ(r.Min, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.Max, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.Digits, 0xFF);  // the low 8 bits of the clamped number
    EXPECT_EQ(st().SourceParams[2].Id, 10);
    const Texts errors = log.boxTexts(MsgKind::Error);
    ASSERT_EQ(errors.size(), 0u);  // identified() forgets the set-up's messages
}

TEST_F(SessionTest, LongFormulaIsRefusedWithAMessageNamingTheParameter) {
    catalog->data[1].CALC = "[value]+" + std::string(300, '1');  // Coolant
    st().TimerHandle = 1;
    st().FlowActive = true;
    st().DriverState = kSecondIdHalf;
    session.Setup_EngineMUT();
    const Texts errors = log.boxTexts(MsgKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Coolant"), std::string::npos) << errors[0];
}

TEST_F(SessionTest, BusySessionSaysWhyItRefusesACommand) {
    identified();
    // A test is running.
    st().SavedState = kKeepAlive;
    st().DriverState = kTestContinueReply;
    session.readCodes();
    session.clearCodes();
    EXPECT_EQ(st().DriverState, kTestContinueReply);
    EXPECT_EQ(log.boxTexts(MsgKind::Warning).size(), 2u);
    EXPECT_EQ(log.count<ev::DtcCleared>(), 0);

    // The clear command is on the line.
    st().DriverState = kKeepAlive;
    log.clear();
    session.clearCodes();
    session.readCodes();
    session.clearCodes();
    session.selectTest(0);
    session.runTest();
    EXPECT_EQ(log.boxTexts(MsgKind::Warning).size(), 3u);
    tick(200);
    EXPECT_EQ(port.writeTimes(0xFE).size(), 1u);  // one clear command
    EXPECT_EQ(port.writeTimes(0xFF).size(), 1u);
    EXPECT_TRUE(st().DriverState == kDtcRequest || st().DriverState == kDtcReply);
}

TEST_F(SessionTest, DataTabAbandonsARunningTestAndFreesTheTestList) {
    identified();
    session.selectTest(0);
    session.runTest();
    ASSERT_EQ(st().DriverState, kTestRequest);
    ASSERT_FALSE(testListFreeLast(log, true));
    session.showData();
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_TRUE(testListFreeLast(log, false));
}

// The counter's text in either language is the window's (main_look_test.cpp).
TEST_F(SessionTest, TactCountsDriverSteps) {
    for (int round = 0; round < 2; ++round) {
        identified();
        const uint32_t before = st().StepCounter;
        stepNow();
        tick();
        ASSERT_FALSE(log.all<ev::DriverSteps>().empty());
        EXPECT_EQ(log.all<ev::DriverSteps>().back().count, before + 1);
    }
}

TEST_F(SessionTest, LeavingTheProgramStopsSendsZeroAndClosesThePort) {
    identified();
    port.setRts(true);
    port.forget();
    session.exit();
    EXPECT_FALSE(session.timerRunning());
    EXPECT_FALSE(port.rtsOn());
    EXPECT_EQ(port.written(), Bytes{0x00});
    EXPECT_EQ(port.closes, 1);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SessionTest, PortErrorsShowTheComposedTextInBothLanguages) {
    for (const char* lang : {"en", "ru"}) {
        session.setLanguage(lang);
        log.clear();
        port.failNext(FakePort::Op::Rts);
        session.start();
        // The number is Qt's, whatever its version makes of the kind. A Start that could not
        // begin lists what to check after the port's own text.
        const std::string code = std::to_string(int(QSerialPort::NotOpenError));
        std::string checks;
        for (const DiagnosisCheck& c : Diagnose({}, Failure::PortFailed).checks)
            checks += "\n" + CheckLine(c, lang);
        EXPECT_EQ(log.boxTexts(MsgKind::Error),
                  Texts{std::string(*lang == 'e' ? "Error" : "Ошибка") + code +
                        ": injected failure" + checks});
        EXPECT_FALSE(session.busy());
    }
}

// ---------------------------------------------------------------- whole sessions

TEST_F(WholeSession, OutcomesReachAnInformationWindowLeftOpen) {
    make(R"({"unit": "ENGINE", "address": "01", "id": ["E4", "3A"]})");
    for (int attempt = 0; attempt < 2; ++attempt) {
        session->start();
        ASSERT_TRUE(runUntil([this] { return stopped(); }, 8000)) << attempt;
        clock->run(300);
    }
    EXPECT_EQ(log.infoTexts(), (Texts{"The wrong answer", "The wrong answer"}));

    // A refused test while "Cleared" is still shown: the test list is enabled again.
    log.clear();
    make(kEngineUnit);
    identified();
    session->clearCodes();
    ASSERT_TRUE(runUntil([this] { return outcome(7); }));
    session->selectTest(3);  // answered 01
    session->runTest();
    ASSERT_TRUE(runUntil([this] { return outcome(3); }));
    EXPECT_EQ(log.infoTexts(), (Texts{"Cleared", "Block denied the request"}));
    EXPECT_TRUE(testListFreeLast(log, false));
    EXPECT_EQ(session->state().DriverState, kKeepAlive);
}

TEST_F(WholeSession, MalformedParameterListStopsTheSessionWithOneMessage) {
    for (const char* list : {"21`x`99`", ""}) {
        auto catalog = MakeCatalog();
        catalog->families[0].NUM_DATA = list;
        log.clear();
        make(kEngineUnit, kEngine, catalog);
        session->start();
        ASSERT_TRUE(runUntil([this] { return log.count<ev::Identified>() > 0; }));
        ASSERT_TRUE(runUntil([this] { return stopped(); }, 1000)) << list;
        clock->run(4000);
        EXPECT_EQ(log.boxTexts(MsgKind::Error).size() + log.boxTexts(MsgKind::Warning).size(), 1u)
            << list;
        EXPECT_TRUE(log.infoTexts().empty()) << list;  // no "No Communication"
    }
}

TEST_F(WholeSession, SecondStartAfterAFailedSessionIdentifies) {
    // The unit is deaf at first: the first wake-up hears only its own break.
    make(with(kEngineUnit, R"("faults": [{"at_ms": 0, "silence_ms": 4000}])"));
    session->start();
    ASSERT_TRUE(runUntil([this] { return stopped(); }, 8000));
    EXPECT_EQ(log.infoTexts(), Texts{"The wrong answer"});
    clock->run(300);
    identified();
    EXPECT_TRUE(session->state().FlowActive);
}

TEST_F(WholeSession, ClosePortDuringASessionStopsItQuietly) {
    make(kEngineUnit);
    identified();
    session->poll(0);
    clock->run(500);
    session->closePort();
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(ecu->isOpen());
    EXPECT_FALSE(ecu->rts());
    const std::size_t heard = ecu->requests().size();
    clock->run(5000);
    EXPECT_EQ(ecu->requests().size(), heard);
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());
    EXPECT_TRUE(log.infoTexts().empty());
    // Opened again, a new session works.
    ASSERT_TRUE(session->openPort("/dev/ttyVIRTUAL"));
    log.clear();
    identified();
}

// However the session ends while a test runs, the test's progress window closes with it, once:
// a window left sweeping would say a test still runs on a unit nobody talks to.
TEST_F(WholeSession, TheTestProgressWindowClosesWhenTheSessionEnds) {
    std::string longTest = kEngineUnit;  // the fuel pump runs until the session ends
    const std::string twoSteps = R"("running": 2)";
    longTest.replace(longTest.find(twoSteps), twoSteps.size(), R"("running": 1000000)");
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Stop", [this] { session->stop(); }},
        {"Close Port", [this] { session->closePort(); }},
        {"leaving the program", [this] { session->exit(); }},
        {"No Communication",
         [this] {
             ecu->injectFault({Fault::Kind::Silence, 0, 100000, {}});
         }},
        {"adapter pulled out",
         [this] {
             ecu->injectFault({Fault::Kind::Unplug, 0, 0, {}});
         }},
    };
    for (const Case& c : cases) {
        log.clear();
        make(longTest);
        identified();
        session->runTest();  // the fuel pump, selected by the set-up
        ASSERT_TRUE(runUntil([this] { return log.count<ev::TestProgress>() > 0; })) << c.how;
        ASSERT_TRUE(log.all<ev::TestProgress>()[0].shown) << c.how;
        c.end();
        ASSERT_TRUE(runUntil([this] { return stopped(); }, 5000)) << c.how;
        clock->run(1000);
        const auto progress = log.all<ev::TestProgress>();
        ASSERT_EQ(progress.size(), 2u) << c.how;
        EXPECT_FALSE(progress[1].shown) << c.how;
        EXPECT_EQ(progress[1].name, "Fuel pump") << c.how;
    }
}

// Without the database no unit can be identified: Start says so and wakes nothing, instead
// of a wake-up that times out and blames the adapter.
TEST_F(SessionTest, StartWithoutTheDatabaseSaysSoAndStartsNothing) {
    struct Case {
        int family;
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        {kEngine, "en", "The diagnostic database is not open"},
        {kSci, "ru", "База данных не открыта"},
        {-1, "en", "The diagnostic database is not open"},  // no family chosen either
    };
    for (const Case& c : cases) {
        FakePort bare;
        EventLog events;
        Session noDatabase(bare, events.sink());
        noDatabase.setLanguage(c.language);
        noDatabase.selectFamily(c.family);
        bare.open();
        noDatabase.start();
        for (int i = 0; i < 5000; ++i) noDatabase.clockTick();
        EXPECT_EQ(events.boxTexts(MsgKind::Error), Texts{c.text}) << c.family;
        EXPECT_TRUE(bare.written().empty()) << c.family;
        EXPECT_TRUE(bare.rts.empty() && bare.breaks.empty()) << c.family;
        EXPECT_EQ(bare.closes, 0) << c.family;                // no SCI reopen either
        EXPECT_EQ(events.count<ev::Phase>(), 0) << c.family;  // still Idle
        EXPECT_TRUE(events.infoTexts().empty()) << c.family;  // no "Adapter is not connected"
        EXPECT_FALSE(noDatabase.timerRunning() || noDatabase.busy()) << c.family;
    }
}

}  // namespace
}  // namespace darvex
