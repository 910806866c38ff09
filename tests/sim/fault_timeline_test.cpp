// The faults by time: the same answers as looking at every fault, however many there are.

#include <gtest/gtest.h>

#include "sim/fault_timeline.h"

namespace darvex {
namespace {

constexpr int64_t kMs = 1000000;

Fault Make(Fault::Kind kind, int64_t atMs, int64_t forMs, Bytes noise = {}) {
    Fault f;
    f.kind = kind;
    f.atMs = atMs;
    f.forMs = forMs;
    f.noise = std::move(noise);
    return f;
}

// Overlapping and nested stretches in any order: a long one that began early still lasts
// after shorter ones that began later have ended.
TEST(FaultTimeline, LastingFaultsOverlapInAnyOrder) {
    using K = Fault::Kind;
    FaultTimeline faults({Make(K::Silence, 500, 10), Make(K::Silence, 100, 1000),
                          Make(K::Silence, 200, 5), Make(K::Wrong, 2000, 1),
                          Make(K::Noise, 3000, 0, {0xA5}), Make(K::Noise, 50, 20, {0x11})});
    const struct {
        Fault::Kind kind;
        int64_t atNs;
        bool lasts;
    } cases[] = {
        {K::Silence, 99 * kMs, false},   {K::Silence, 100 * kMs, true},
        {K::Silence, 300 * kMs, true},   {K::Silence, 1100 * kMs - 1, true},
        {K::Silence, 1100 * kMs, false}, {K::Wrong, 1999 * kMs, false},
        {K::Wrong, 2000 * kMs, true},    {K::Wrong, 2001 * kMs, false},
        {K::Long, 2000 * kMs, false},    {K::Noise, 60 * kMs, true},
        {K::Noise, 3000 * kMs, false},  // a single burst does not last
    };
    for (const auto& c : cases)
        EXPECT_EQ(faults.during(c.kind, c.atNs), c.lasts) << int(c.kind) << " " << c.atNs;
    ASSERT_NE(faults.floodAt(55 * kMs), nullptr);
    EXPECT_EQ(faults.floodAt(55 * kMs)->noise, Bytes{0x11});

    // A stretch added later, beginning before the others, is found as well.
    faults.add(Make(K::Long, 10, 5000));
    EXPECT_TRUE(faults.during(K::Long, 2000 * kMs));
    EXPECT_FALSE(faults.during(K::Long, 5010 * kMs));
}

TEST(FaultTimeline, FaultsThatHappenOnceAreTakenInTimeOrderOnce) {
    using K = Fault::Kind;
    FaultTimeline faults({Make(K::Noise, 30, 0, {3}), Make(K::Unplug, 10, 0),
                          Make(K::Noise, 10, 0, {1}), Make(K::Silence, 5, 100)});
    EXPECT_EQ(faults.takeDue(9 * kMs), nullptr);
    std::vector<std::string> taken;
    auto name = [](const Fault* f) {
        return f->kind == K::Unplug ? std::string("unplug")
                                    : "noise " + std::to_string(f->noise[0]);
    };
    while (const Fault* f = faults.takeDue(20 * kMs)) taken.push_back(name(f));
    EXPECT_EQ(taken, (std::vector<std::string>{"unplug", "noise 1"}));  // file order at one time
    // Injected now (at 20 ms) while a later one waits: it comes first.
    faults.add(Make(K::Noise, 20, 0, {2}));
    ASSERT_NE(faults.takeDue(20 * kMs), nullptr);
    EXPECT_EQ(faults.takeDue(20 * kMs), nullptr);
    const Fault* last = faults.takeDue(100 * kMs);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->noise, Bytes{3});
    EXPECT_EQ(faults.takeDue(INT64_MAX), nullptr);
}

}  // namespace
}  // namespace darvex
