// Start, the wake-up line work on the clock, Stop, and the port failing under a session.

#include <QSerialPort>

#include "session_fixture.h"

namespace darvex {
namespace {

using Levels = std::vector<std::pair<int64_t, bool>>;

Levels levels(const std::vector<FakePort::Level>& history) {
    Levels out;
    for (const auto& l : history) out.push_back({l.atMs, l.on});
    return out;
}

TEST_F(SessionTest, KLineStartDrawsTheFamilyPatternOnTheClock) {
    struct Case {
        int family;
        Levels breaks;  // relative to Start
    };
    const Case cases[] = {
        {kEngine, {{800, true}, {2600, false}}},
        {kAt, {{800, true}, {1000, false}, {1200, true}, {2600, false}}},
        {kImmo,
         {{800, true}, {1000, false}, {1200, true}, {1600, false}, {1800, true}, {2400, false}}},
    };
    for (const Case& c : cases) {
        session.stop();
        session.selectFamily(c.family);
        port.forget();
        const int64_t t0 = session.now();
        session.start();
        EXPECT_EQ(levels(port.rts), (Levels{{t0, true}}));
        tick(399);
        EXPECT_FALSE(session.timerRunning());
        tick(1);
        EXPECT_TRUE(session.timerRunning());
        EXPECT_EQ(levels(port.dtr), (Levels{{t0 + 400, false}}));
        EXPECT_EQ(st().DriverState, kWakeupAnswer);
        tick(3000);
        Levels expected;
        for (const auto& [at, on] : c.breaks) expected.push_back({t0 + at, on});
        EXPECT_EQ(levels(port.breaks), expected) << c.family;
        EXPECT_EQ(port.bauds, std::vector<int>{}) << "already at the K-line rate";
    }
}

TEST_F(SessionTest, StopDuringThePatternReleasesTheBreakAtOnce) {
    session.start();
    tick(1000);
    ASSERT_TRUE(port.breakOn());
    session.stop();
    EXPECT_FALSE(port.breakOn());
    EXPECT_FALSE(port.rtsOn());
    EXPECT_FALSE(session.busy());
    const std::size_t changes = port.breaks.size();
    tick(3000);
    EXPECT_EQ(port.breaks.size(), changes);
    EXPECT_EQ(st().DriverState, kIdle);
}

TEST_F(SessionTest, FailedBreakEndsThePatternWithOneMessage) {
    session.start();
    port.failNext(FakePort::Op::Break);
    tick(3000);
    EXPECT_TRUE(port.breaks.empty());
    EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u);
    EXPECT_EQ(log.count<ev::PortError>(), 1);
    // The port is still there: the wake-up time-out ends the session.
    tick(1000);
    EXPECT_EQ(log.infoTexts(), Texts{"Adapter is not connected"});
}

TEST_F(SessionTest, SciStartReopensThePortSlowly) {
    session.selectFamily(kSci);
    session.selectSciRate(0);  // 2400
    port.forget();
    session.start();
    tick(400);
    EXPECT_EQ(port.closes, 1);
    EXPECT_TRUE(session.timerRunning());  // closing the port itself does not stop the session
    tick(500);
    EXPECT_EQ(port.bauds, std::vector<int>{2400});
    EXPECT_EQ(port.opens, 2);
    tick(500);
    EXPECT_EQ(levels(port.dtr).back().second, true);
    EXPECT_EQ(port.inputPurges, 1);
    EXPECT_EQ(st().DriverState, kIdle);
    tick(500);
    EXPECT_EQ(st().DriverState, kSciQuiet);
    EXPECT_EQ(st().DelayCount, 2999);  // the tick of the same millisecond has counted
    EXPECT_TRUE(port.breaks.empty());

    // The next K-line session sets the K-line rate again before its pattern.
    session.stop();
    session.selectFamily(kEngine);
    session.start();
    tick(400);
    EXPECT_EQ(port.bauds.back(), 15625);
}

TEST_F(SessionTest, UnpluggedAdapterEndsTheSessionWithoutTouchingThePort) {
    identified();
    port.unplug();
    EXPECT_FALSE(session.timerRunning());
    EXPECT_EQ(log.count<ev::PortError>(), 1);
    tick(1000);
    session.stop();  // closed port: no RTS, no second message
    EXPECT_TRUE(port.rts.empty());
    EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u);
}

TEST_F(SessionTest, ClosedPortErrorDuringTheSciReopenStopsTheSession) {
    session.selectFamily(kSci);
    session.start();
    tick(400);  // the port is closed for the reopen
    port.failNext(FakePort::Op::Baud);
    tick(500);
    EXPECT_EQ(log.count<ev::PortError>(), 1);
    EXPECT_FALSE(session.timerRunning());
    EXPECT_FALSE(session.busy());
}

// The SCI reopen closes the port inside the session without telling anyone; a session that
// ends while it is closed (Stop in the pause, a reopen that failed: the rate refused, or the
// adapter pulled out in the pause so that opening fails) leaves it closed, and the front ends
// must learn so instead of showing it open.
TEST_F(SessionTest, ASessionEndingDuringTheSciReopenPublishesTheClosedPort) {
    struct Case {
        const char* how;
        bool stop;             // Stop in the pause
        FakePort::Op failing;  // else the reopen's step that fails
    };
    const Case cases[] = {
        {"Stop in the pause", true, FakePort::Op::Open},
        {"rate refused at the reopen", false, FakePort::Op::Baud},
        {"open refused at the reopen", false, FakePort::Op::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(session.openPort("/dev/ttyUSB0"));
        session.selectFamily(kSci);
        log.clear();
        session.start();
        tick(400);  // the port is closed for the reopen
        ASSERT_FALSE(port.isOpen());
        EXPECT_EQ(log.count<ev::PortState>(), 0);  // a reopen of its own is no news
        if (c.stop) {
            session.stop();
        } else {
            port.failNext(c.failing);
            tick(500);
        }
        EXPECT_FALSE(session.timerRunning());
        ASSERT_EQ(log.count<ev::PortState>(), 1);
        EXPECT_FALSE(log.all<ev::PortState>()[0].open);
    }
    // A whole SCI start says nothing of the port: it is open again when the session runs.
    ASSERT_TRUE(session.openPort("/dev/ttyUSB0"));
    log.clear();
    session.start();
    tick(2000);
    EXPECT_TRUE(port.isOpen());
    session.stop();
    EXPECT_EQ(log.count<ev::PortState>(), 0);
}

TEST_F(SessionTest, RefusedPortSaysWhatToDoInTheOneErrorBox) {
    port.close();
    port.deniesAccess = true;
    for (const char* lang : {"en", "ru"}) {
        log.clear();
        session.setLanguage(lang);
        EXPECT_FALSE(session.openPort("/dev/ttyUSB0"));
        const Texts boxes = log.boxTexts(MsgKind::Error);
        ASSERT_EQ(boxes.size(), 1u) << lang;
        const std::string code = std::to_string(int(QSerialPort::PermissionError));
        EXPECT_EQ(
            boxes[0].rfind(
                StringTranslate(lang, msg::Error) + code + ": Cannot open port /dev/ttyUSB0", 0),
            0u);
        EXPECT_NE(boxes[0].find("dialout"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("70-darvex-ftdi.rules"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(StringTranslate(lang, msg::PortPermission)), std::string::npos);
    }
    // Any other failure carries no such advice.
    port.deniesAccess = false;
    port.failNext(FakePort::Op::Open);
    log.clear();
    session.setLanguage("en");
    session.openPort("/dev/ttyUSB0");
    EXPECT_EQ(
        log.boxTexts(MsgKind::Error),
        Texts{"Error" + std::to_string(int(QSerialPort::NotOpenError)) + ": injected failure"});
}

// A port without RTS and DTR lines can still carry the K-line: one warning, and Start goes on.
// Any other failure of RTS ends Start as a port error, with what to check in its one box.
TEST_F(SessionTest, APortWithoutControlLinesWarnsOnceAndStartGoesOn) {
    port.noControlLines = true;
    session.start();
    tick(3000);
    EXPECT_FALSE(port.breaks.empty());  // the wake-up pattern ran
    EXPECT_EQ(log.count<ev::PortError>(), 0);
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());
    const Texts warnings = log.boxTexts(MsgKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Inappropriate ioctl for device"), std::string::npos);
    session.stop();
    session.start();
    tick(500);
    EXPECT_TRUE(session.timerRunning());
    EXPECT_EQ(log.boxTexts(MsgKind::Warning).size(), 1u);  // once per opening of the port
}

TEST_F(SessionTest, AnyOtherRtsFailureEndsStartWithWhatToCheck) {
    // On the open port, and with no port open at all: the port failed, it was not lost.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        log.clear();
        if (open)
            port.failNext(FakePort::Op::Rts);
        else
            port.close();
        session.start();
        tick(3000);
        EXPECT_FALSE(session.timerRunning());
        EXPECT_TRUE(port.breaks.empty());
        EXPECT_EQ(log.count<ev::PortError>(), 1);
        const Texts errors = log.boxTexts(MsgKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("check that the right port is chosen"), std::string::npos)
            << errors[0];
        const auto diagnoses = log.all<ev::Diagnosis>();
        ASSERT_EQ(diagnoses.size(), 1u);
        EXPECT_EQ(diagnoses[0].stage, DiagnosisStage::Port);
        ASSERT_FALSE(diagnoses[0].checks.empty());
        EXPECT_EQ(diagnoses[0].checks.front(), (DiagnosisCheck{CheckId::Port, Clue::PortFailed}));
    }
}

TEST_F(SessionTest, StartWhileRunningDoesNothing) {
    session.start();
    session.start();
    tick(400);
    session.start();
    EXPECT_EQ(port.rts.size(), 1u);
}

}  // namespace
}  // namespace darvex
