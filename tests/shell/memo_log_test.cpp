// The information memo as a log: each line stamped with the time it came, the newest 200 kept.

#include <gtest/gtest.h>

#include "shell/memo_log.h"

namespace darvex {
namespace {

TEST(MemoLog, EachLineCarriesItsTimeAndClearEmptiesIt) {
    MemoLog log;
    EXPECT_EQ(log.text(), "");
    log.add("ID ECU found", QTime(9, 3, 4));
    log.add("No trouble codes stored", QTime(23, 59, 59));
    // A text of two lines is two log lines, each with its time.
    log.add("first\nsecond", QTime(0, 0, 0));
    EXPECT_EQ(log.text(),
              "09:03:04 ID ECU found\n23:59:59 No trouble codes stored\n"
              "00:00:00 first\n00:00:00 second");
    log.clear();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.lineCount(), 0);
}

TEST(MemoLog, KeepsTheNewest200Lines) {
    MemoLog log;
    for (int i = 1; i <= MemoLog::kMaxLines; ++i)
        log.add(QString::number(i), QTime(12, 0, 0).addSecs(i));
    EXPECT_EQ(log.lineCount(), 200);
    EXPECT_TRUE(log.text().startsWith("12:00:01 1\n"));
    // One more drops the oldest; a text of three lines drops three.
    log.add("201", QTime(13, 0, 0));
    EXPECT_EQ(log.lineCount(), 200);
    EXPECT_TRUE(log.text().startsWith("12:00:02 2\n"));
    EXPECT_TRUE(log.text().endsWith("\n13:00:00 201"));
    log.add("a\nb\nc", QTime(13, 0, 1));
    EXPECT_EQ(log.lineCount(), 200);
    EXPECT_TRUE(log.text().startsWith("12:00:05 5\n"));
    EXPECT_TRUE(log.text().endsWith("\n13:00:01 a\n13:00:01 b\n13:00:01 c"));
}

}  // namespace
}  // namespace darvex
