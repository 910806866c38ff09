// The 1 ms tick: silence counting, the time-outs, the step divider and the SCI attempts.

#include "session_fixture.h"

namespace darvex {
namespace {

class TickTest : public SessionTest {
protected:
    // Every test starts with the flow running and a divider base of 70, which the step-period
    // cases show gives one driver step every 71 ticks. The port's clock reads the fixture's own t,
    // so each written byte carries the tick it was sent on.
    TickTest() {
        st().TimerHandle = 1;
        st().FlowActive = true;
        st().DividerBase = 70;
        port.clock = [this] { return t; };
    }
    // The tick alone, without the scheduled work and the outcome procedure of the clock.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // t is raised before TickProc, so a byte written during the n-th tick is stamped n.
            // For example, a delay of 3000 sends its first SCI byte at 3001.
            ++t;
            session.TickProc();
        }
    }
    int64_t t = 0;
};

// With FlowActive false, 100 ticks must leave every counter as it was and write nothing.
TEST_F(TickTest, TickWithoutFlowChangesNothing) {
    st().FlowActive = false;
    st().DriverState = kKeepAlive;
    st().IdleTicks = 5;
    st().DelayCount = 10;
    st().DividerCount = 0;
    run(100);
    EXPECT_EQ(st().IdleTicks, 5);
    EXPECT_EQ(st().DelayCount, 10);
    EXPECT_EQ(st().DividerCount, 0);
    EXPECT_EQ(st().StepCounter, 0u);
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(TickTest, WakeupAnswerTimesOutOneTickPastTheLimit) {
    st().DriverState = kWakeupAnswer;
    st().ReplyTimeout = 2500;
    st().DividerCount = 0;
    // After 2500 ticks IdleTicks equals ReplyTimeout and the flow still runs, so the limit is
    // passed only by the 2501st tick.
    run(2500);
    EXPECT_EQ(st().IdleTicks, 2500);
    EXPECT_TRUE(st().FlowActive);
    EXPECT_EQ(st().MessageCode, 0);
    EXPECT_EQ(st().StepCounter, 0u);  // no driver step while the answer is awaited
    run(1);
    EXPECT_FALSE(st().FlowActive);
    EXPECT_EQ(st().MessageCode, 4);  // engine entry, nothing heard: adapter not connected
    // Once halted, IdleTicks stays at 2501 while the timer keeps firing, so a halt is not a timer
    // stop.
    run(10);                         // halted: the timer still fires, the ticks do nothing
    EXPECT_EQ(st().IdleTicks, 2501);
    EXPECT_TRUE(session.timerRunning());
}

// In kKeepAlive the limit is ReplyTimeout plus 500, that is 3000. The tick that makes IdleTicks
// 3000 keeps the flow, and the next one halts it, resets IdleTicks to 0, returns to kIdle and
// gives code 8.
TEST_F(TickTest, GeneralTimeOutOneTickPastLimitPlusHalfASecond) {
    st().DriverState = kKeepAlive;
    st().ReplyTimeout = 2500;
    st().IdleTicks = 2999;
    st().DividerCount = 1000;
    run(1);
    EXPECT_EQ(st().IdleTicks, 3000);
    EXPECT_TRUE(st().FlowActive);
    run(1);
    EXPECT_FALSE(st().FlowActive);
    EXPECT_EQ(st().IdleTicks, 0);
    EXPECT_EQ(st().DriverState, kIdle);
    EXPECT_EQ(st().MessageCode, 8);
}

TEST_F(TickTest, DriverStepPeriodFollowsThePollCount) {
    struct Case {
        int base;
        int polled;
        int period;
    };
    // Each case is base, poll count and expected period. The table fits (base + 1) divided by the
    // poll count and rounded up, with no polls counting as one: 71/3 gives 24 and 71/20 gives 4. A
    // base of 0 is replaced by 20, giving 21 and 21/3 = 7.
    const Case cases[] = {{70, 0, 71}, {70, 3, 24}, {70, 20, 4}, {0, 0, 21}, {0, 3, 7}};
    for (const Case& c : cases) {
        st().DividerBase = c.base;
        st().PollCount = static_cast<uint16_t>(c.polled);
        st().DriverState = kIdle;  // steps that send nothing
        st().DividerCount = 0;
        st().IdleTicks = 0;
        // With DividerCount at 0 the first tick steps at once, and later steps are counted from
        // it.
        run(1);  // the first step
        const uint32_t first = st().StepCounter;
        run(c.period * 5);
        EXPECT_EQ(st().StepCounter - first, 5u) << c.base << "/" << c.polled;
        // Five steps in 5 × period ticks, and none in period − 1 more, pin the period exactly.
        run(c.period - 1);
        EXPECT_EQ(st().StepCounter - first, 5u) << c.base << "/" << c.polled;
        if (c.base == 0) {
            EXPECT_EQ(st().DividerBase, 20);
        }
    }
}

TEST_F(TickTest, KeepAliveByteEveryStep) {
    st().DriverState = kKeepAlive;
    st().DividerCount = 0;
    // Three periods of 71 ticks give exactly three 0xFD bytes, 71 ms apart. The last one is left
    // as the awaited echo.
    run(71 * 3);
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_EQ(port.written(), (Bytes{0xFD, 0xFD, 0xFD}));
    EXPECT_EQ(port.writes[1].atMs - port.writes[0].atMs, 71);
    EXPECT_EQ(st().EchoAwaited, Bytes{0xFD});
}

// The quiet wait of 3000 ticks ends with the first 0xFE at tick 3001. After that one byte goes
// every 400 ticks until the slot's count of 10 is used up, then the session halts with code 8 and
// writes nothing more.
TEST_F(TickTest, SciAttemptsAfterTheQuietWaitThenNoCommunication) {
    session.selectFamily(kSci);
    st().ReplyTimeout = 15000;
    st().DriverState = kSciQuiet;
    st().RequestSlots[st().SlotIndex]._count = 10;
    st().DelayCount = 3000;
    st().DividerCount = 1000000;
    std::vector<int64_t> sent;
    // The 10000-tick bound ends the loop even if the session never halts.
    while (t < 10000 && st().FlowActive) {
        run(1);
        if (st().DriverState == kSciAttempts && sent.empty()) {
            EXPECT_GE(t, 3000);
        }
        if (port.writes.size() > sent.size()) {
            sent.push_back(port.writes.back().atMs);
            EXPECT_EQ(port.writes.back().byte, 0xFE);
            EXPECT_EQ(st().EchoAwaited, Bytes{0xFE});
            // The session halts on the tick of the tenth byte, not a tick later.
            EXPECT_EQ(st().FlowActive, sent.size() < 10) << sent.size();
        }
    }
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent.front(), 3001);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i] - sent[i - 1], 400);
    EXPECT_EQ(st().MessageCode, 8);
    run(1000);
    EXPECT_EQ(port.writes.size(), 10u);
}

// The pause counts DelayCount down. Tick 199 sends nothing, and tick 200 sends 0xFF and moves to
// kSecondIdHalf.
TEST_F(TickTest, SciPauseSendsTheSecondRequestWhenItRunsOut) {
    session.selectFamily(kSci);
    st().DriverState = kSciPause;
    st().DelayCount = 200;
    st().DividerCount = 1000000;
    run(199);
    EXPECT_TRUE(port.writes.empty());
    run(1);
    EXPECT_EQ(port.written(), Bytes{0xFF});
    EXPECT_EQ(st().DriverState, kSecondIdHalf);
    EXPECT_EQ(st().EchoAwaited, Bytes{0xFF});
}

}  // namespace
}  // namespace darvex
