// The reply receiver: echo, wake-up answers, identifier halves, data and SCI answers.

#include "session_fixture.h"

namespace darvex {
namespace {

class ReceiverTest : public SessionTest {
protected:
    ReceiverTest() {
        st().TimerHandle = 1;
        st().FlowActive = true;
        st().DividerCount = 1000000;  // no driver steps in the way
    }
};

TEST_F(ReceiverTest, EchoIsStrippedFromTheFrontOfAReception) {
    st().DriverState = kWakeupAnswer;
    st().EchoAwaited = {0xFD};
    st().IdleTicks = 77;
    port.receive({0xFD, 0x00, 0x55});
    EXPECT_EQ(st().SyncReply, (Bytes{0x00, 0x55}));
    EXPECT_EQ(st().IdleTicks, 0);
    EXPECT_TRUE(st().EchoAwaited.empty());

    // Pure echo: nothing handled, and not a sign of life.
    st().EchoAwaited = {0x00};
    st().IdleTicks = 77;
    port.receive({0x00});
    EXPECT_EQ(st().SyncReply, (Bytes{0x00, 0x55}));
    EXPECT_EQ(st().IdleTicks, 77);
    EXPECT_TRUE(st().EchoAwaited.empty());

    // Shorter than the pending echo: its first part, the rest still awaited.
    st().EchoAwaited = {0xEF, 0x21};
    port.receive({0xEF});
    EXPECT_EQ(st().SyncReply, (Bytes{0x00, 0x55}));
    EXPECT_EQ(st().EchoAwaited, Bytes{0x21});
    port.receive({0x21, 0xEF});
    EXPECT_EQ(st().SyncReply, (Bytes{0x00, 0x55, 0xEF}));
    EXPECT_TRUE(st().EchoAwaited.empty());
}

// What the adapter hears back of a data request, and whether the answer after it is used. An
// echo that is not what was sent (noise, a line carrying something else) makes the exchange a
// line fault: its answer is not logged, it counts as a restart and the request goes out again.
TEST_F(ReceiverTest, AnswerIsUsedOnlyAfterTheEchoOfWhatWasSent) {
    struct Case {
        const char* request;
        std::vector<Bytes> heard;  // receptions, in order
        bool used;
    };
    const Case cases[] = {
        {"21", {{0x21, 0x19}}, true},
        {"21", {{0x21}, {0x19}}, true},          // echo and answer apart
        {"2102", {{0x02}, {0x21, 0x19}}, true},  // the echo itself in two pieces
        {"2102", {{0x02}, {0x21}, {0x19}}, true},
        {"21", {{0xA5, 0x19}}, false},            // noise where the echo belongs
        {"21", {{0x19}}, false},                  // no echo at all: the answer is taken for it
        {"2102", {{0x02}, {0xA5, 0x19}}, false},  // the second half spoiled
        {"2102", {{0x02, 0x20}, {0x19}}, false},
        {"21", {{0xA5}, {0x21, 0x19}}, false},  // noise first: what follows is not trusted
        {"21", {{0x21, 0x00}, {0x19}}, true},   // the first byte after the echo is the answer
    };
    for (const Case& c : cases) {
        log.clear();
        st().PollCount = 1;
        st().PollIndex = 1;
        st().PollParams[1] = PollChannel{};
        st().PollParams[1].Id = 21;
        st().PollParams[1].Calc = "[value]*31.25";
        st().RestartCount = 0;
        st().LineFaults = 0;
        st().DriverState = kDataReply;
        ASSERT_GT(session.SendHex(c.request), 0);
        for (const Bytes& r : c.heard) port.receive(r);
        const std::string what = std::string(c.request) + "/" + std::to_string(c.heard.size()) +
                                 "/" + std::to_string(c.heard.back().back());
        EXPECT_EQ(log.count<ev::Value>(), c.used ? 1 : 0) << what;
        EXPECT_EQ(st().RestartCount, c.used ? 0 : 1) << what;
        EXPECT_EQ(st().LineFaults, c.used ? 0 : 1) << what;
        // Used or not, the next request is due: the next parameter, or the same one again.
        EXPECT_EQ(st().DriverState, kDataRequest) << what;
        EXPECT_EQ(st().PollIndex, c.used ? 2 : 1) << what;
        if (!c.used) {
            ASSERT_GT(log.count<ev::Restarts>(), 0) << what;
            EXPECT_EQ(log.all<ev::Restarts>().back().count, 1) << what;
        }
    }
}

// Requests whose answer has no second chance wait as for a unit that did not answer: nothing
// heard is their answer until a request goes out again.
TEST_F(ReceiverTest, SpoiledEchoLeavesEveryRequestUnanswered) {
    for (uint16_t state : {kDtcReply, kTestReply, kTestContinueReply, kKeepAlive, kFirstIdHalf}) {
        st().DriverState = state;
        st().SlotIndex = 0;
        st().RequestSlots[0].rxbyte.clear();
        st().EcuId1.clear();
        st().RestartCount = 0;
        st().LineFaults = 0;
        st().IdleTicks = 40;
        session.WriteBytes({0x40});
        port.receive({0xA5, 0x05});
        port.receive({0x40, 0x05});  // late, or a copy: not an answer either
        tick(200);
        EXPECT_EQ(st().DriverState, state) << state;
        EXPECT_TRUE(st().RequestSlots[0].rxbyte.empty()) << state;
        EXPECT_TRUE(st().EcuId1.empty()) << state;
        EXPECT_EQ(st().RestartCount, 1) << state;
        EXPECT_EQ(st().IdleTicks, 240) << state;  // the line's bytes are no sign of the unit
        // The next request is heard again.
        session.WriteBytes({0x40});
        port.receive({0x40, 0x05});
        EXPECT_EQ(st().LineFaults, 0) << state;
        EXPECT_EQ(st().IdleTicks, 0) << state;
    }
}

TEST_F(ReceiverTest, RunOfSpoiledEchoesEndsInNoCommunication) {
    st().DriverState = kKeepAlive;
    for (int i = 1; i < Session::kLineFaultLimit; ++i) {
        session.WriteBytes({0xFD});
        port.receive({0x5A});
    }
    // A sound echo in between starts the count again.
    session.WriteBytes({0xFD});
    port.receive({0xFD});
    for (int i = 1; i < Session::kLineFaultLimit; ++i) {
        session.WriteBytes({0xFD});
        port.receive({0x5A});
    }
    EXPECT_TRUE(st().FlowActive);
    EXPECT_EQ(st().MessageCode, 0);
    EXPECT_EQ(st().RestartCount, 2 * (Session::kLineFaultLimit - 1));
    session.WriteBytes({0xFD});
    port.receive({0x5A});
    EXPECT_FALSE(st().FlowActive);
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(st().MessageCode, int(Outcome::NoCommunication));
}

TEST_F(ReceiverTest, WakeupAnswerCompletesByLengthPerFamily) {
    struct Case {
        int family;
        std::vector<Bytes> receptions;
        bool requested;  // 0xFE sent
    };
    const Case cases[] = {
        {kEngine, {{0x00, 0x55}, {0xEF, 0x85}}, true},
        {kEngine, {{0x00, 0x55, 0xEF, 0x85}}, true},
        {kEngine, {{0x00, 0x55, 0xEF, 0x85, 0x01, 0x02}}, false},  // past the length: never
        {kEngine, {{0x00, 0x55, 0xEF}, {0x85, 0x01}}, false},
        {kAt, {{0x00, 0x00, 0x55}, {0xEF, 0x85}}, true},
        {kAt, {{0x00, 0x55, 0xEF, 0x85}}, false},
        {kAbs, {{0x00, 0x00, 0x55, 0xEF, 0x85}}, true},
    };
    for (const Case& c : cases) {
        session.selectFamily(c.family);
        st().DriverState = kWakeupAnswer;
        st().SyncReply.clear();
        st().EchoAwaited.clear();
        port.forget();
        for (const Bytes& r : c.receptions) port.receive(r);
        EXPECT_EQ(port.written() == Bytes{0xFE}, c.requested)
            << c.family << "/" << c.receptions.size();
        EXPECT_EQ(st().DriverState, c.requested ? kFirstIdHalf : kWakeupAnswer);
        if (c.requested) {
            EXPECT_EQ(st().EchoAwaited, Bytes{0xFE});
        }
    }
}

TEST_F(ReceiverTest, ImmobiliserAnswerHasNoLengthAndAsksTheDeveloper) {
    session.selectFamily(kImmo);
    st().DriverState = kWakeupAnswer;
    port.receive({0x00});
    port.receive({0x55});
    // Once per session, not for every reception.
    EXPECT_EQ(log.boxTexts(MsgKind::Info),
              (std::vector<std::string>(1, "Ask to developer to fix... Although, not need...")));
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(ReceiverTest, IdentifierHalvesArePausedForAndIdentified) {
    st().DriverState = kFirstIdHalf;
    port.receive({0xE4});
    tick(99);
    EXPECT_TRUE(port.writes.empty());
    tick(1);
    EXPECT_EQ(st().EcuId1, "E4");
    EXPECT_EQ(port.written(), Bytes{0xFF});
    EXPECT_EQ(st().EchoAwaited, Bytes{0xFF});
    EXPECT_EQ(st().DriverState, kSecondIdHalf);

    port.receive({0xFF, 0x3A});
    port.queue({0x99});  // arrives during the pause: held in the port meanwhile
    port.listener()->portReadyRead();
    tick(99);
    EXPECT_EQ(port.waiting(), 1u);
    EXPECT_EQ(log.count<ev::Identified>(), 0);
    tick(1);
    EXPECT_EQ(st().EcuId2, "3A");
    ASSERT_EQ(log.count<ev::Identified>(), 1);
    EXPECT_TRUE(log.all<ev::Identified>()[0].known);
    EXPECT_EQ(log.all<ev::Identified>()[0].id, "E43A");
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_EQ(st().MessageCode, 1);
    EXPECT_EQ(log.all<ev::InfoMemo>().back().text, "ID ECU found");
    EXPECT_EQ(log.all<ev::IdentifierText>().back().colour, IdColour::Known);
}

TEST_F(ReceiverTest, UnknownIdentifierStopsTheSession) {
    st().DriverState = kSecondIdHalf;
    st().EcuId1 = "E4";
    port.receive({0x3B});
    tick(100);
    EXPECT_FALSE(session.timerRunning());
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(log.all<ev::InfoMemo>().back().text, "ID ECU not found");
    EXPECT_EQ(log.all<ev::IdentifierText>().back().text, "E43B");
    EXPECT_EQ(log.all<ev::IdentifierText>().back().colour, IdColour::Unknown);
}

TEST_F(ReceiverTest, KnownIdentifiersAreMatchedExactly) {
    struct Case {
        const char* id1;
        const char* id2;
        bool known;
    };
    const Case cases[] = {{"0A", "1B", true}, {"0a", "1b", false}, {"0A", "", false},
                          {"E4", "3A", true}, {"", "E43A", true},  {"E4", "3A00", false}};
    for (const Case& c : cases) {
        st().EcuId1 = c.id1;
        st().EcuId2 = c.id2;
        EXPECT_EQ(session.ECU_request(), c.known) << c.id1 << c.id2;
    }
}

TEST_F(ReceiverTest, DataReplyUsesTheFirstByteOnly) {
    st().PollCount = 1;
    st().PollIndex = 1;
    st().PollParams[1] = PollChannel(st().SourceParams[1]);
    st().PollParams[1].Calc = "[value]*31.25";
    st().PollParams[1].Id = 21;
    st().DriverState = kDataReply;
    port.receive({0x19, 0xFF});
    EXPECT_DOUBLE_EQ(st().PollParams[1].LastVal, 781.25);
    EXPECT_EQ(st().PollParams[1].Result, "781.3");
    EXPECT_EQ(st().PollIndex, 2);
    EXPECT_EQ(st().DriverState, kDataRequest);
    ASSERT_EQ(log.count<ev::Value>(), 1);
    EXPECT_EQ(log.all<ev::Value>()[0].row, 0);
    EXPECT_EQ(log.all<ev::Value>()[0].raw, 0x19);
}

TEST_F(ReceiverTest, ReceptionsInSendingStatesOnlyKeepTheSessionAlive) {
    for (uint16_t state :
         {kIdle, kKeepAlive, kDtcRequest, kDataRequest, kTestRequest, kTestContinue}) {
        st().DriverState = state;
        st().IdleTicks = 50;
        st().SlotIndex = 3;
        st().PollIndex = 2;
        st().RequestSlots[3].rxbyte.clear();
        port.receive({0x12});
        EXPECT_EQ(st().IdleTicks, 0) << state;
        EXPECT_EQ(st().DriverState, state);
        EXPECT_EQ(st().SlotIndex, 3);
        EXPECT_EQ(st().PollIndex, 2);
        EXPECT_TRUE(st().RequestSlots[3].rxbyte.empty());
    }
}

TEST_F(ReceiverTest, QueueRepliesAreStored) {
    struct Case {
        uint16_t state, next;
        int slotAfter;
    };
    const Case cases[] = {{kDtcReply, kDtcRequest, 1},
                          {kTestReply, kTestRequest, 1},
                          {kTestContinueReply, kTestContinue, 0}};
    for (const Case& c : cases) {
        st().DriverState = c.state;
        st().SlotIndex = 0;
        port.receive({0x05, 0x06});
        EXPECT_EQ(st().RequestSlots[0].rxbyte, (Bytes{0x05, 0x06}));
        EXPECT_EQ(st().SlotIndex, c.slotAfter);
        EXPECT_EQ(st().DriverState, c.next);
    }
}

TEST_F(ReceiverTest, SciAnswersByState) {
    session.selectFamily(kSci);
    st().DriverState = kSciQuiet;
    st().DelayCount = 1500;
    port.receive({0xE0});  // even a valid answer is noise during the quiet wait
    EXPECT_EQ(st().MessageCode, 13);
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(st().DelayCount, 0);

    st().MessageCode = 0;
    st().DriverState = kSciAttempts;
    port.receive({0xE0});
    EXPECT_EQ(st().EcuId1, "E0");
    EXPECT_EQ(st().DelayCount, 200);
    EXPECT_EQ(st().DriverState, kSciPause);

    st().DriverState = kSecondIdHalf;
    port.receive({0x22});
    EXPECT_EQ(st().EcuId2, "22");
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(st().MessageCode, 12);
    EXPECT_EQ(log.all<ev::IdentifierText>().back().text, "E022");
}

TEST_F(ReceiverTest, NothingIsReadWhileThePortCloses) {
    st().DriverState = kWakeupAnswer;
    st().PortClosing = true;
    port.receive({0x00});
    EXPECT_EQ(port.waiting(), 1u);
    EXPECT_TRUE(st().SyncReply.empty());
}

TEST_F(ReceiverTest, CycleDoneRedrawsOnceOnTheNextRead) {
    st().DriverState = kKeepAlive;
    st().CycleDone = true;
    port.receive({0x01});
    port.receive({0x01});
    EXPECT_EQ(log.count<ev::CycleDone>(), 1);
    EXPECT_FALSE(st().CycleDone);
}

TEST_F(ReceiverTest, ConversionErrorsShowOneMessagePerParameterAndSession) {
    struct Case {
        const char* calc;
        bool advances;
    };
    // A formula that cannot be computed shows an empty value and the polling goes on.
    const Case cases[] = {{"[value]*", true}, {"[value]/0", true}, {"OFF", true}};
    int id = 1;
    for (const Case& c : cases) {
        log.clear();
        st().PollCount = 1;
        st().PollParams[1] = PollChannel{};
        st().PollParams[1].Id = id++;
        st().PollParams[1].Calc = c.calc;
        for (int i = 0; i < 3; ++i) {
            st().PollIndex = 1;
            st().DriverState = kDataReply;
            port.receive({0x10});
            EXPECT_EQ(st().PollIndex, c.advances ? 2 : 1) << c.calc;
        }
        EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u) << c.calc;
    }
}

}  // namespace
}  // namespace darvex
