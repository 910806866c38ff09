// The driver step machine and the request sender.

#include "session_fixture.h"

namespace darvex {
namespace {

class DriverTest : public SessionTest {
protected:
    // Moves the parameters at these focused rows of the offered list, one after the other.
    void poll(std::initializer_list<int> rows) {
        identified();
        for (int row : rows) session.poll(row);
        port.forget();
        log.clear();
    }
    // One driver step, and the unit's echo-free answer to it when given.
    void step(const Bytes& answer = {}) {
        session.CallDriver();
        if (!answer.empty()) {
            st().EchoAwaited.clear();
            port.receive(answer);
        }
    }
};

TEST_F(DriverTest, SendHexSendsPairsLastFirst) {
    struct Case {
        const char* text;
        int32_t result;
        Bytes line;
        Bytes echo;
    };
    const Bytes before{0x77};
    const Case cases[] = {
        {"21", 1, {0x21}, {0x21}},
        {"2102", 2, {0x02, 0x21}, {0x02, 0x21}},
        {"215", 1, {0x21}, {0x21}},  // a trailing odd digit is ignored
        {"a1", 1, {0xA1}, {0xA1}},
        {"", 0, {}, before},     // nothing sent, the awaited echo untouched
        {"2G", -1, {}, before},  // not hexadecimal: nothing at all goes out
        {"21G0", -1, {}, before},
    };
    for (const Case& c : cases) {
        port.forget();
        st().EchoAwaited = before;
        EXPECT_EQ(session.SendHex(c.text), c.result) << c.text;
        EXPECT_EQ(port.written(), c.line) << c.text;
        EXPECT_EQ(st().EchoAwaited, c.echo) << c.text;
    }
    port.close();
    st().EchoAwaited = before;
    EXPECT_EQ(session.SendHex("21"), -1);
    EXPECT_EQ(st().EchoAwaited, before);
    EXPECT_TRUE(log.boxTexts(MsgKind::Error).empty());  // a closed port is not reported here
}

TEST_F(DriverTest, QueueStatesLeaveEchoAtOneByte) {
    identified();
    for (uint16_t state : {kDtcRequest, kTestRequest}) {
        st().RequestSlots[0] = TECU{"2102", {}, 0, 0};
        st().RequestSlots[1] = TECU{"", {}, 1, 1};
        st().SlotIndex = 0;
        st().DriverState = state;
        port.forget();
        session.CallDriver();
        EXPECT_EQ(port.written(), (Bytes{0x02, 0x21}));
        EXPECT_EQ(st().EchoAwaited, Bytes{0x02});
        EXPECT_EQ(st().DriverState, state + 1);
    }
}

TEST_F(DriverTest, ThreePolledParametersThenOneQuietWrapStep) {
    poll({0, 0, 0});  // rpm (21), coolant (10), idle switch (02)
    ASSERT_EQ(st().PollCount, 3);
    ASSERT_EQ(st().DriverState, kDataRequest);
    const Bytes expected[] = {{0x21}, {0x10}, {0x02}, {}, {0x21}};
    for (const Bytes& e : expected) {
        port.forget();
        step(e.empty() ? Bytes{} : Bytes{0x20});
        EXPECT_EQ(port.written(), e);
        if (e.empty()) {
            EXPECT_EQ(log.count<ev::CycleDone>(), 0);  // raised now, drawn on the next read
            EXPECT_TRUE(st().CycleDone);
            EXPECT_EQ(st().PollIndex, 1);
        }
    }
    EXPECT_EQ(log.count<ev::CycleDone>(), 1);
    EXPECT_FALSE(st().CycleDone);
    EXPECT_EQ(st().RestartCount, 0);
}

TEST_F(DriverTest, UnansweredParameterIsAskedAgainAfterTwoSteps) {
    poll({0, 0});
    step();  // sends 21, no answer
    EXPECT_EQ(st().DriverState, kDataReply);
    step();  // counts
    EXPECT_EQ(st().DriverState, kDataReply);
    EXPECT_EQ(st().RestartCount, 0);
    step();  // gives up
    EXPECT_EQ(st().DriverState, kDataRequest);
    EXPECT_EQ(st().RestartCount, 1);
    port.forget();
    step();
    EXPECT_EQ(port.written(), Bytes{0x21});  // the same parameter again
    EXPECT_EQ(st().PollIndex, 1);
    // A late answer in the request state is not taken for the parameter.
    st().DriverState = kDataRequest;
    port.receive({0x30});
    EXPECT_EQ(st().PollIndex, 1);
}

TEST_F(DriverTest, RestartCountIsNotPublishedBySendingDataSteps) {
    poll({0});
    step();  // sends
    EXPECT_EQ(log.count<ev::Restarts>(), 0);
    step();  // waits
    ASSERT_EQ(log.count<ev::Restarts>(), 1);
    EXPECT_EQ(log.all<ev::Restarts>()[0].count, 0);
}

TEST_F(DriverTest, WaitingStatesSendNothing) {
    identified();
    for (uint16_t state : {kIdle, kWakeupAnswer, kFirstIdHalf, kSecondIdHalf, kDtcReply, kTestReply,
                           kTestContinueReply, kSciQuiet, kSciAttempts, kSciPause}) {
        st().DriverState = state;
        session.CallDriver();
        EXPECT_TRUE(port.writes.empty()) << state;
        EXPECT_EQ(st().DriverState, state);
    }
}

}  // namespace
}  // namespace darvex
