#include "protocol/records.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace darvex;

// Database numbers reach 32-bit and 64-bit fields; none may make the conversion undefined.
TEST(SaturatedCast, TruncatesLikeACastAndHoldsTheEnds) {
    EXPECT_EQ(SaturatedCast<int32_t>(3.9), 3);
    EXPECT_EQ(SaturatedCast<int32_t>(-3.9), -3);
    EXPECT_EQ(SaturatedCast<int32_t>(1e300), INT32_MAX);
    EXPECT_EQ(SaturatedCast<int32_t>(-1e300), INT32_MIN);
    EXPECT_EQ(SaturatedCast<int32_t>(NAN), 0);
    EXPECT_EQ(SaturatedCast<int64_t>(INFINITY), INT64_MAX);
    EXPECT_EQ(SaturatedCast<int64_t>(9.3e18), INT64_MAX);
}
