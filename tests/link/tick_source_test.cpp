#include "session/tick_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "support/wait_for.h"

namespace darvex {
namespace {

TEST(TickSourceTest, WakesOnlyWhenThePendingCountLeavesZeroAndLosesNoTick) {
    std::atomic<int> wakes{0};
    TickSource ticks([&] { wakes.fetch_add(1); });
    EXPECT_EQ(ticks.takePending(), 0u);
    ticks.start();
    ticks.start();  // already running: no second thread

    // Nobody drains: the count only grows and the owner was woken once. The count rises just
    // before the wake, and a late first wake-up can count five ticks at once: wait for both.
    ASSERT_TRUE(waitFor([&] { return ticks.produced() >= 5 && wakes.load() >= 1; }));
    EXPECT_EQ(wakes.load(), 1);

    uint64_t taken = ticks.takePending();
    EXPECT_GE(taken, 1u);
    // The drain re-arms the wake for the next tick.
    ASSERT_TRUE(waitFor([&] { return wakes.load() == 2; }));

    ticks.stop();
    ticks.stop();
    const uint64_t produced = ticks.produced();
    taken += ticks.takePending();
    EXPECT_EQ(taken, produced) << "every tick produced is delivered once";
    EXPECT_EQ(ticks.takePending(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ticks.produced(), produced) << "a stopped source counts nothing";

    // A restart carries on counting.
    ticks.start();
    ASSERT_TRUE(waitFor([&] { return ticks.produced() > produced; }));
}

TEST(TickSourceTest, DestructorStopsARunningSource) {
    std::atomic<uint64_t> drained{0};
    TickSource* source = nullptr;
    {
        TickSource ticks([&] { drained.fetch_add(source->takePending()); });
        source = &ticks;
        ticks.start();
        ASSERT_TRUE(waitFor([&] { return ticks.produced() >= 3; }));
    }
    EXPECT_GE(drained.load(), 1u);
}

}  // namespace
}  // namespace darvex
