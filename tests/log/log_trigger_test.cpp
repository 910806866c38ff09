/*
 * Tests LogTrigger, which is fed one row at a time with whether the condition holds and returns
 * the rows to write. While armed, it keeps the rows from the last pre seconds. On the first
 * holding row it hands them over with that row, then writes while the condition holds and for post
 * seconds after. After that it stays Done. A second test checks that the kept rows are capped by
 * row count.
 */
#include <gtest/gtest.h>

#include <optional>

#include "log/log_trigger.h"

namespace darvex {
namespace {

// The condition "above 50" on a row's value; a row without a value does not hold it.
bool Above50(std::optional<double> v) {
    return v && *v > 50;
}

// Rows every 100 ms; what is written (by time), and the trigger's state after each row.
TEST(LogTrigger, KeepsThePreSecondsWritesWhileItHoldsAndPostSecondsAfter) {
    struct Case {
        const char* what;
        double pre, post;
        std::vector<std::optional<double>> values;
        std::vector<int64_t> written;
        LogTrigger::State end;
    };
    using S = LogTrigger::State;
    // In the first case, the rows at 100-300 ms are the 0.3 s before the trigger at 400 ms.
    // Writing ends at 700 ms, 0.2 s after the last holding row at 500 ms. The 60 at 1000 ms is not
    // written because the trigger is Done.
    const Case cases[] = {
        {"pre 0.3 s, post 0.2 s",
         0.3,
         0.2,
         {10, 20, 30, 40, 60, 70, 40, 30, 20, 10, 60},
         {100, 200, 300, 400, 500, 600, 700},
         S::Done},
        {"holding again within post goes on",
         0,
         0.1,
         {60, 10, 60, 10, 10, 60},
         {0, 100, 200, 300},
         S::Done},
        {"at the limit is not past it; no value never triggers",
         1,
         1,
         {50, std::nullopt, 50, std::nullopt},
         {},
         S::Armed},
        {"a trigger on the first row starts there", 5, 0, {51, 52, 10}, {0, 100}, S::Done},
        {"still holding at the end: still logging",
         0.1,
         1,
         {1, 2, 99, 99, 99},
         {100, 200, 300, 400},
         S::Logging},
    };
    for (const Case& c : cases) {
        LogTrigger t(c.pre, c.post);
        std::vector<int64_t> written;
        int64_t ms = 0;
        for (const auto& v : c.values) {
            // Each row's cells hold its own time as text, so the check below proves that rows come
            // back with their own cells.
            for (const auto& row : t.take({ms, {std::to_string(ms)}, 0}, Above50(v))) {
                written.push_back(row.ms);
                EXPECT_EQ(row.cells, std::vector<std::string>{std::to_string(row.ms)});
            }
            ms += 100;
        }
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(t.state(), c.end) << c.what;
        if (!c.written.empty()) {
            EXPECT_EQ(t.origin(), c.written.front()) << c.what;
        }
    }
}

TEST(LogTrigger, TheBufferIsBoundedWhateverPreSays) {
    LogTrigger t(LogTrigger::kMaxPreSeconds, 0);
    const int64_t rows = static_cast<int64_t>(LogTrigger::kMaxBufferedRows) + 1000;
    for (int64_t ms = 0; ms < rows; ++ms) ASSERT_TRUE(t.take({ms, {}, 0}, false).empty());
    const auto out = t.take({rows, {}, 0}, true);
    ASSERT_EQ(out.size(), LogTrigger::kMaxBufferedRows);
    EXPECT_EQ(out.back().ms, rows);
    // The rows returned are the triggering row plus kMaxBufferedRows - 1 rows before it, so the
    // origin is the oldest of those.
    EXPECT_EQ(t.origin(), rows - static_cast<int64_t>(LogTrigger::kMaxBufferedRows) + 1);
    EXPECT_EQ(t.triggeredAt(), rows);
}

}  // namespace
}  // namespace darvex
