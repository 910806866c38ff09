// Outcomes carried out by the 250 ms procedure, the wake-up explanations and the test ends.

#include "session_fixture.h"

namespace darvex {
namespace {

// Each case puts the driver at its wake-up limit, with IdleTicks equal to ReplyTimeout, so that a
// single TickProc ends the flow. The posted code then depends on the family and the bytes heard:
// nothing heard gives 4, a wrong length gives 5, and a wrong key byte gives 6. An exact engine
// answer of 00 55 EF 85 posts nothing.
TEST_F(SessionTest, FailedWakeupIsExplainedByTheAnswerHeard) {
    struct Case {
        int family;
        Bytes heard;
        uint16_t code;  // 0: nothing posted
    };
    const Case cases[] = {
        {kEngine, {}, 4},
        {kEngine, {0x00, 0x55, 0xEF, 0x85, 0x01}, 5},
        {kEngine, {0x00, 0x55, 0xEF}, 5},
        {kEngine, {0x00, 0x00, 0xEF}, 6},
        {kEngine, {0x00, 0x01, 0xEF, 0x85, 0x01}, 6},  // the key byte first, whatever the length
        {kEngine, {0x55}, 6},                          // too short to hold the key byte
        {kEngine, {0x00, 0x55, 0xEF, 0x85}, 0},
        {kAt, {}, 4},
        {kAt, {0x00, 0xEF, 0x55, 0x85}, 5},
        {kAt, {0x00, 0x55, 0xEF, 0x85, 0x00}, 6},
        {kAt, {0x00, 0x55}, 6},
        {kAbs, {0x00, 0x00, 0x55, 0xEF, 0x85}, 0},
        {kImmo, {}, 0},  // no explanation for the immobiliser
    };
    for (const Case& c : cases) {
        // selectFamily comes first so that the family's answer length and key position apply to
        // this case's bytes.
        session.selectFamily(c.family);
        st().TimerHandle = 1;
        st().FlowActive = true;
        st().DriverState = kWakeupAnswer;
        st().ReplyTimeout = 2500;
        st().IdleTicks = 2500;
        // MessageCode is cleared so that the check below sees only what this tick posted.
        st().MessageCode = 0;
        st().SyncReply = c.heard;
        session.TickProc();
        EXPECT_FALSE(st().FlowActive);
        EXPECT_EQ(st().MessageCode, c.code) << c.family << " heard " << c.heard.size();
    }
}

// Codes 4, 5 and 6 leave RTS alone, while 8, 12 and 13 change it. Every one of them still stops
// the timer, idles the driver, clears MessageCode and logs exactly one text and one outcome.
TEST_F(SessionTest, FailureOutcomesShowTheirTextAndStopWithoutTouchingRts) {
    struct Case {
        uint16_t code;
        const char* text;
        bool rtsDropped;  // Stop (codes 8, 12, 13), not StopFlow (4, 5, 6)
    };
    const Case cases[] = {
        {4, "Adapter is not connected", false}, {5, "The invalid length of the answer", false},
        {6, "The wrong answer", false},         {8, "No Communication", true},
        {12, "Connection OK!", true},           {13, "Line noise detected!", true},
    };
    for (const Case& c : cases) {
        identified();
        port.setRts(true);
        // Forgetting the setRts(true) just made means port.rts afterwards holds only the changes
        // the outcome made.
        port.forget();
        st().MessageCode = c.code;
        outcomes();
        EXPECT_EQ(log.infoTexts(), Texts{c.text}) << c.code;
        EXPECT_EQ(log.outcomeCodes(), std::vector<int>{c.code});
        EXPECT_FALSE(session.timerRunning()) << c.code;
        EXPECT_EQ(st().DriverState, kIdle);
        EXPECT_EQ(st().MessageCode, 0);
        EXPECT_EQ(!port.rts.empty(), c.rtsDropped) << c.code;
    }
}

// The window opened by code 8 stays open, and a later code 4 replaces its text rather than adding
// a second entry.
TEST_F(SessionTest, FailureOutcomesReachAnInformationWindowLeftOpen) {
    identified();
    st().MessageCode = 8;
    outcomes();  // "No Communication", and the window stays open
    ASSERT_EQ(log.infoTexts(), Texts{"No Communication"});
    identified();
    st().MessageCode = 4;
    outcomes();
    // The open window takes the latest outcome's text, and the session ends as it should.
    EXPECT_EQ(log.infoTexts(), Texts{"Adapter is not connected"});
    EXPECT_FALSE(session.timerRunning());
    EXPECT_FALSE(st().FlowActive);
}

// Code 7 is silent unless a clear was requested. With a request it shows "Cleared" and resets the
// flag, so the next 7 is silent again.
TEST_F(SessionTest, ClearOutcomeOnlyAfterAClearRequest) {
    identified();
    st().MessageCode = 7;
    outcomes();
    EXPECT_TRUE(log.infoTexts().empty());
    EXPECT_TRUE(log.outcomeCodes().empty());

    st().ClearRequested = true;
    st().MessageCode = 7;
    outcomes();
    EXPECT_EQ(log.infoTexts(), Texts{"Cleared"});
    EXPECT_FALSE(st().ClearRequested);

    // A read that still finds codes.
    st().DriverState = kDtcRequest;
    // A slot 0 reply of 0x01, followed by an empty slot 1, makes CallDriver treat the read as one
    // that still found codes, so it posts 7.
    st().RequestSlots[0] = TECU{"40", {0x01}, 0, 0};
    st().RequestSlots[1] = TECU{"", {}, 1, 1};
    st().SlotIndex = 1;
    session.CallDriver();
    EXPECT_EQ(st().MessageCode, 7);
    st().ClearRequested = true;
    log.clear();
    outcomes();
    // With the clear flag set again, the same code 7 now reports that the codes remain.
    EXPECT_EQ(log.infoTexts(), Texts{"DTC is not cleared"});
}

TEST_F(SessionTest, TestOutcomesNameTheSelectedTest) {
    identified();
    session.selectTest(1);  // "Reset adaptation"
    st().MessageCode = 9;
    outcomes();
    EXPECT_EQ(log.infoTexts(), Texts{"Reset adaptation - Test reseet is competed"});
    // Test names are taken in the language of the set-up.
    session.setLanguage("ru");
    identified();
    st().MessageCode = 9;
    outcomes();
    // The second identified() resets the session while keeping the selected test, which here takes
    // its Russian name.
    EXPECT_EQ(log.infoTexts(), Texts{"Бензонасос - Сброс теста выполнен"});
    session.setLanguage("en");

    log.clear();
    // The first code 2 shows the progress indicator. A repeated 2 adds no event, and 10 hides it
    // again.
    st().MessageCode = 2;
    outcomes();
    ASSERT_EQ(log.count<ev::TestProgress>(), 1);
    EXPECT_TRUE(log.all<ev::TestProgress>()[0].shown);
    st().MessageCode = 2;
    outcomes();
    EXPECT_EQ(log.count<ev::TestProgress>(), 1);  // already shown
    st().MessageCode = 10;
    outcomes();
    EXPECT_FALSE(log.all<ev::TestProgress>().back().shown);
    EXPECT_EQ(log.infoTexts(), Texts{"Test completed"});
    st().MessageCode = 3;
    outcomes();
    EXPECT_EQ(log.infoTexts().back(), "Block denied the request");
    for (const auto& p : log.all<ev::Phase>())
        EXPECT_NE(p.phase, SessionPhase::Testing);  // the test list stays free
    EXPECT_TRUE(session.timerRunning());            // tests end, the session goes on
}

TEST_F(SessionTest, UnusedCodesDoNothingAndOnlyTheLaterOfTwoIsCarriedOut) {
    identified();
    // Codes with no outcome, including one far above the used range, are only reset to 0.
    for (uint16_t code : {11, 14, 500}) {
        st().MessageCode = code;
        outcomes();
        EXPECT_EQ(st().MessageCode, 0);
    }
    EXPECT_TRUE(log.events.empty());
    // Two outcomes within one period: the procedure sees only the later one.
    st().MessageCode = 9;
    // 100 ms and then 150 ms make up one 250 ms period, so code 9 is overwritten by 10 before the
    // procedure reads it.
    tick(100);
    st().MessageCode = 10;
    tick(150);
    EXPECT_EQ(log.outcomeCodes(), std::vector<int>{10});
}

// Only a reply of exactly one zero byte is accepted. Acceptance writes 0xF9, waits for its echo,
// moves to kTestContinueReply and posts 2. Any other reply (nonzero, two bytes or empty) writes
// nothing, returns to SavedState and posts 3.
TEST_F(SessionTest, OneRequestTestAcceptedOrRefused) {
    struct Case {
        Bytes reply;
        bool accepted;
    };
    const Case cases[] = {{{0x00}, true}, {{0x01}, false}, {{0x00, 0x00}, false}, {{}, false}};
    for (const Case& c : cases) {
        identified();
        st().SavedState = kDataRequest;
        st().RequestSlots[0] = TECU{"D8", c.reply, 0, 0};
        st().RequestSlots[1] = TECU{"", {}, 1, 1};
        st().SlotIndex = 1;
        st().EchoAwaited.clear();
        EXPECT_EQ(session.OneByteTest(), c.accepted);
        EXPECT_EQ(port.written(), c.accepted ? Bytes{0xF9} : Bytes{});
        EXPECT_EQ(st().DriverState, c.accepted ? kTestContinueReply : kDataRequest);
        EXPECT_EQ(st().MessageCode, c.accepted ? 2 : 3);
        EXPECT_EQ(st().EchoAwaited, c.accepted ? Bytes{0xF9} : Bytes{});
    }
    identified();
    // TwoByteTest returns straight to SavedState and posts 9, the test-done code.
    st().SavedState = kKeepAlive;
    st().DriverState = kTestRequest;
    EXPECT_TRUE(session.TwoByteTest());
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_EQ(st().MessageCode, 9);
}

// Only a single 0xFF keeps the continuation waiting with no code. Any other reply, two 0xFF bytes
// included, returns to SavedState with code 10. OneByteTestContinue returns false in both cases.
TEST_F(SessionTest, ContinuationEndsOnTheFirstAnswerOtherThanFF) {
    struct Case {
        Bytes reply;
        bool running;
    };
    const Case cases[] = {{{0xFF}, true}, {{0x00}, false}, {{0xFE}, false}, {{0xFF, 0xFF}, false}};
    for (const Case& c : cases) {
        identified();
        st().SavedState = kKeepAlive;
        st().DriverState = kTestContinueReply;
        st().SlotIndex = 1;
        st().RequestSlots[1].rxbyte = c.reply;
        EXPECT_FALSE(session.OneByteTestContinue());
        EXPECT_EQ(st().DriverState, c.running ? kTestContinueReply : kKeepAlive);
        EXPECT_EQ(st().MessageCode, c.running ? 0 : 10);
    }
}

}  // namespace
}  // namespace darvex
