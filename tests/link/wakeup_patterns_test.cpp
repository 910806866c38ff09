// Every wake-up pattern, drawn as the session draws it, reads back as its unit's address.

#include <gtest/gtest.h>

#include "link/wakeup_patterns.h"
#include "sim/address_decoder.h"

using namespace darvex;

TEST(WakeupPatterns, EachDrawsItsAddressByte) {
    for (const WakeupPattern& p : WakeupPatterns()) {
        AddressDecoder decoder;
        int64_t at = kWakeupIdleMs;
        bool low = true;
        for (int ms : p.stretches) {
            decoder.lineChanged(at, low);
            at += ms;
            low = !low;
        }
        if (!low) decoder.lineChanged(at, false);  // the last break is released
        const auto frames = decoder.poll(kWakeupIdleMs + AddressDecoder::kFrameMs + 1);
        ASSERT_EQ(frames.size(), 1u) << p.name;
        ASSERT_TRUE(frames[0].byte.has_value()) << p.name;
        EXPECT_EQ(*frames[0].byte, p.address) << p.name;
    }
}

TEST(WakeupPatterns, ImmobiliserPatternsAreTheSame) {
    EXPECT_EQ(FindWakeupPattern("ECU_IMMO")->stretches,
              FindWakeupPattern("Open_ImmoExecute")->stretches);
    EXPECT_EQ(FindWakeupPattern("Open_Cruise"), nullptr);
}
