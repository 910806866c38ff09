// Whole sessions in virtual time against the virtual control unit.

#include <map>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

TEST_F(WholeSession, EngineIsIdentifiedAndKeptAlive) {
    make(kEngineUnit);
    identified();
    EXPECT_EQ(ecu->heardAddresses(), Bytes{0x00});
    ASSERT_EQ(log.count<ev::Identified>(), 1);
    EXPECT_EQ(log.all<ev::Identified>()[0].id, "E43A");
    EXPECT_TRUE(log.all<ev::Identified>()[0].known);
    EXPECT_EQ(session->state().ParamCount, 3);

    const int64_t from = session->now();
    clock->run(10000);
    EXPECT_TRUE(session->timerRunning());
    EXPECT_TRUE(session->state().FlowActive);
    std::vector<int64_t> keepAlive;
    for (const auto& r : ecu->requests()) {
        if (r.atMs < from) continue;
        keepAlive.push_back(r.atMs);
        EXPECT_EQ(r.bytes, Bytes{0xFD});
    }
    ASSERT_GT(keepAlive.size(), 130u);
    for (std::size_t i = 1; i < keepAlive.size(); ++i)
        EXPECT_EQ(keepAlive[i] - keepAlive[i - 1], 71);
    EXPECT_EQ(log.outcomeCodes(), std::vector<int>{1});
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());
}

TEST_F(WholeSession, UnknownIdentifierStopsTheSession) {
    make(R"({"unit": "ENGINE", "id": ["E4", "3B"]})");
    session->start();
    ASSERT_TRUE(runUntil([this] { return log.count<ev::Identified>() > 0; }));
    EXPECT_FALSE(log.all<ev::Identified>()[0].known);
    EXPECT_EQ(log.all<ev::InfoMemo>().back().text, "ID ECU not found");
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(ecu->rts());
}

TEST_F(WholeSession, FailedWakeupsAreExplained) {
    struct Case {
        int family;
        const char* scenario;
        const char* text;
    };
    const Case cases[] = {
        // The unit sleeps on another address: only the break's own zero byte comes back.
        {kEngine, R"({"unit": "ENGINE", "address": "01", "id": ["E4", "3A"]})", "The wrong answer"},
        {kEngine, R"({"unit": "ENGINE", "id": ["E4", "3A"], "wakeup_reply": "AAEF"})",
         "The wrong answer"},
        {kEngine, R"({"unit": "ENGINE", "id": ["E4", "3A"], "wakeup_reply": "55EF8501"})",
         "The invalid length of the answer"},
        // Two break stretches: the tester hears 00 00 before the unit's answer.
        {kAt, R"({"unit": "AT", "id": ["E4", "3A"], "wakeup_reply": "55EF"})",
         "The invalid length of the answer"},
        {kAt, R"({"unit": "AT", "id": ["E4", "3A"], "wakeup_reply": "EF55"})", "The wrong answer"},
        {kAbs, R"({"unit": "ABS", "id": ["E4", "3A"], "wakeup_reply": "55EF85"})",
         ""},  // identified
    };
    for (const Case& c : cases) {
        log.clear();
        make(c.scenario, c.family);
        session->start();
        // The silence limit counts from the last byte heard: the break's echo at the latest.
        runUntil([this] { return log.count<ev::Outcome>() > 0; }, 6000);
        if (*c.text != '\0') {
            EXPECT_EQ(log.infoTexts(), Texts{c.text}) << c.scenario;
            EXPECT_TRUE(stopped()) << c.scenario;
        } else {
            EXPECT_EQ(log.count<ev::Identified>(), 1) << c.scenario;
        }
    }
}

TEST_F(WholeSession, AdapterOffTheCar) {
    struct Case {
        int family;
        const char* unit;
        const char* text;  // empty: the immobiliser's session halts without a message
    };
    const Case cases[] = {
        {kEngine, "ENGINE", "Adapter is not connected"},
        {kAt, "AT", "Adapter is not connected"},
        {kAbs, "ABS", "Adapter is not connected"},
        {kImmo, "IMMO", ""},
        {kSci, "SCI", "No Communication"},
    };
    for (const Case& c : cases) {
        log.clear();
        make(std::string(R"({"id": ["E4", "3A"], "connected": false, "unit": ")") + c.unit + "\"}",
             c.family);
        session->start();
        clock->run(c.family == kSci ? 9000 : 6000);
        if (*c.text) {
            EXPECT_EQ(log.infoTexts(), Texts{c.text}) << c.unit;
            EXPECT_TRUE(stopped()) << c.unit;
        } else {
            EXPECT_TRUE(log.infoTexts().empty());
            EXPECT_FALSE(session->state().FlowActive);  // halted until the user presses Stop
            session->stop();
            EXPECT_TRUE(stopped());
        }
        EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty()) << c.unit;
        // Every family says what the line showed, the immobiliser too, though no outcome does.
        ASSERT_EQ(log.count<ev::Diagnosis>(), 1) << c.unit;
        EXPECT_EQ(log.all<ev::Diagnosis>().front().checks.front().id, CheckId::Adapter) << c.unit;
    }
}

TEST_F(WholeSession, SilentLineMeansNoAdapter) {
    // Nothing at all on the line, not even the break: no adapter.
    FakePort port;
    session = std::make_unique<Session>(port, log.sink());
    session->setCatalog(MakeCatalog());
    port.open();
    session->start();
    VirtualClock(*session).run(3200);
    EXPECT_EQ(log.infoTexts(), Texts{"Adapter is not connected"});
    EXPECT_TRUE(stopped());
    session.reset();
}

TEST_F(WholeSession, SciUnitIsReadAtItsSlowRate) {
    make(R"({"unit": "SCI", "id": ["E0", "22"], "sci": {"baud": 1953}})", kSci);
    session->selectSciRate(1);
    session->start();
    ASSERT_TRUE(runUntil([this] { return outcome(12); }, 20000));
    EXPECT_EQ(log.infoTexts(), Texts{"Connection OK!"});
    EXPECT_EQ(log.all<ev::IdentifierText>().back().text, "E022");
    EXPECT_EQ(ecu->baudRate(), 1953);
    EXPECT_TRUE(ecu->heardAddresses().empty());
    EXPECT_TRUE(stopped());

    // A K-line start after it runs at the K-line rate again.
    session->selectFamily(kEngine);
    session->start();
    clock->run(500);
    EXPECT_EQ(ecu->baudRate(), VirtualEcu::kKLineBaud);
}

TEST_F(WholeSession, SciNoiseAndSilence) {
    struct Case {
        const char* scenario;
        const char* text;
    };
    const Case cases[] = {
        {R"({"unit": "SCI", "id": ["E0", "22"], "faults": [{"at_ms": 3000, "noise": "A5"}]})",
         "Line noise detected!"},
        {R"({"unit": "SCI", "id": ["E0", "22"], "sci": {"baud": 488}})", "No Communication"},
    };
    for (const Case& c : cases) {
        log.clear();
        make(c.scenario, kSci);
        session->start();
        ASSERT_TRUE(runUntil([this] { return log.count<ev::Outcome>() > 0; }, 20000)) << c.text;
        EXPECT_EQ(log.infoTexts(), Texts{c.text});
        EXPECT_TRUE(stopped());
    }
}

TEST_F(WholeSession, SilentUnitEndsTheSession) {
    make(with(kEngineUnit, R"("faults": [{"at_ms": 6000, "silence_ms": 10000}])"));
    identified();
    ASSERT_TRUE(runUntil([this] { return log.count<ev::Outcome>() > 1; }));
    EXPECT_EQ(log.infoTexts(), Texts{"No Communication"});
    EXPECT_TRUE(stopped());
    EXPECT_LT(session->now(), 6000 + 3600);
}

// The line turns to noise in the middle of the data stream: the noise holds the line, so the
// tester hears it instead of the echo of its requests. Not one value comes from the noise, every
// spoiled request counts as a restart, and the run of them ends the session.
TEST_F(WholeSession, LineTurnedToNoiseEndsInNoCommunicationWithoutValues) {
    for (bool fast : {false, true}) {
        log.clear();
        make(with(kEngineUnit,
                  R"("faults": [{"at_ms": 6000, "noise": "A55AC30F9E", "repeat_ms": 600000}])"));
        session->setFastPolling(fast);
        identified();
        session->poll(0);  // rpm: the unit answers 19 every time
        ASSERT_TRUE(runUntil([this] { return log.count<ev::Outcome>() > 1; })) << fast;
        EXPECT_EQ(log.infoTexts(), Texts{"No Communication"}) << fast;
        EXPECT_TRUE(stopped()) << fast;
        // Ended by the run of line faults, long before the silence limit (2.5 s).
        EXPECT_LT(session->now(), 6000 + 1000) << fast;
        EXPECT_GE(session->state().RestartCount, Session::kLineFaultLimit) << fast;
        ASSERT_GT(log.count<ev::Value>(), 10) << fast;
        for (const auto& v : log.all<ev::Value>()) EXPECT_EQ(v.raw, 0x19) << fast;
    }
}

TEST_F(WholeSession, UnpluggedAdapterStopsTheSessionWithOneMessage) {
    for (bool polling : {false, true}) {
        log.clear();
        make(with(kEngineUnit, R"("faults": [{"at_ms": 5000, "unplug": true}])"));
        identified();
        if (polling) session->poll(0);
        ASSERT_TRUE(runUntil([this] { return log.count<ev::PortError>() > 0; }));
        clock->run(1);
        EXPECT_TRUE(stopped()) << polling;
        clock->run(5000);
        EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u) << polling;
        EXPECT_EQ(log.count<ev::PortError>(), 1) << polling;
        EXPECT_FALSE(ecu->isOpen());
        // Start on the vanished port fails once and starts nothing.
        log.clear();
        session->start();
        clock->run(1000);
        EXPECT_EQ(log.count<ev::PortError>(), 1);
        EXPECT_TRUE(stopped());
    }
}

TEST_F(WholeSession, PolledValuesGoThroughTheConversion) {
    make(kEngineUnit);
    identified();
    for (int i = 0; i < 3; ++i) session->poll(0);
    clock->run(2000);
    std::map<int, std::string> shown;
    for (const auto& v : log.all<ev::Value>()) shown[v.num] = v.text;
    EXPECT_EQ(shown[21], "781.3");  // 0x19 * 31.25
    EXPECT_EQ(shown[99], "60.0");   // 0x64 - 40
    EXPECT_EQ(shown[10], "ON");     // bit 4 of 0x10
    EXPECT_EQ(session->state().RestartCount, 0);
    EXPECT_GT(log.count<ev::CycleDone>(), 10);
}

TEST_F(WholeSession, TroubleCodesAreReadAndCleared) {
    make(kEngineUnit);
    identified();
    session->readCodes();
    ASSERT_TRUE(runUntil([this] { return log.count<ev::DtcDone>() > 0; }));
    std::vector<std::string> lines;
    for (const auto& l : log.all<ev::DtcLine>()) lines.push_back(l.n + " " + l.text);
    EXPECT_EQ(lines, (Texts{"01 Oxygen sensor", "02 c", "03 Barometric pressure"}));
    EXPECT_TRUE(log.infoTexts().empty());  // a plain read shows no outcome

    log.clear();
    session->clearCodes();
    ASSERT_TRUE(runUntil([this] { return outcome(7); }));
    EXPECT_TRUE(ecu->codesCleared());
    EXPECT_EQ(log.count<ev::DtcLine>(), 0);
    EXPECT_EQ(log.infoTexts(), Texts{"Cleared"});
    EXPECT_EQ(session->state().DriverState, kKeepAlive);
    clock->run(5000);
    EXPECT_TRUE(session->timerRunning());
}

TEST_F(WholeSession, ActuatorTests) {
    struct Case {
        int test;
        const char* text;
        int continuations;  // 0xF9 requests sent
    };
    const Case cases[] = {
        {0, "Test completed", 4},  // accepted, running while answered FF, FF, then 00
        {3, "Block denied the request", 0},
        {1, "Reset adaptation - Test reseet is competed", 0},
    };
    for (const Case& c : cases) {
        log.clear();
        make(kEngineUnit);
        identified();
        session->selectTest(c.test);
        session->runTest();
        ASSERT_TRUE(runUntil([this] { return log.infoTexts().size() > 0; })) << c.text;
        EXPECT_EQ(log.infoTexts(), Texts{c.text});
        EXPECT_EQ(requestsOf({0xF9}), c.continuations) << c.text;
        EXPECT_EQ(log.count<ev::TestProgress>(), c.continuations ? 2 : 0) << c.text;
        EXPECT_EQ(session->state().DriverState, kKeepAlive);
        clock->run(1000);
        EXPECT_TRUE(session->timerRunning());
    }
}

TEST_F(WholeSession, StopDuringTheWakeupReleasesTheBreak) {
    make(kEngineUnit);
    session->start();
    clock->run(1000);  // RTS 400 ms, 400 ms idle, then the break
    ASSERT_TRUE(ecu->breakOn());
    session->stop();
    EXPECT_FALSE(ecu->breakOn());
    EXPECT_FALSE(ecu->rts());
    EXPECT_TRUE(stopped());
    clock->run(3000);
    EXPECT_FALSE(ecu->breakOn());
    EXPECT_FALSE(ecu->awake());
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());
}

}  // namespace
}  // namespace darvex
