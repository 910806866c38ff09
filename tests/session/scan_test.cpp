// Capturing a unit: what the virtual unit heard, by its own log, is the plan and nothing else:
// each byte of 00-BF once in rising order, no actuator-test request, FE and FF once each (the
// identification) and nothing from C0 up, also with noise spoiling some exchanges.

#include <gtest/gtest.h>

#include <map>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

// A unit the test catalog does not know (12 34), answering a few requests, some of them
// requests the capture must never send (a test's byte, C5), and a noise flood mid-capture.
const char* const kUnknownUnit = R"({
  "unit": "ENGINE",
  "id": ["12", "34"],
  "requests": {"00": "80", "10": "64", "21": "19", "3A": "77", "BF": "01", "C5": "99",
               "FD": "20", "07": {"sequence": ["86", "85"]}},
  "faults": [{"at_ms": 9000, "noise": "A5", "repeat_ms": 300}]
})";

class Capture : public WholeSession {
protected:
    // The test catalog with two more tests whose requests lie in the range: 3A, and 20 05.
    void capture(const ScanRange& range) {
        auto catalog = MakeCatalog();
        catalog->tests.push_back({"5", "3A", "Lamp", ""});
        catalog->tests.push_back({"6", "0520", "Two bytes", ""});
        make(kUnknownUnit, kEngine, catalog);
        session->startScan(range);
        ASSERT_TRUE(runUntil([this] { return log.count<ev::ScanDone>() > 0; }, 60000));
    }
    // How often the unit heard each byte, each request one byte.
    std::map<int, int> heard() const {
        std::map<int, int> n;
        for (const auto& r : ecu->requests()) {
            EXPECT_EQ(r.bytes.size(), 1u);
            for (uint8_t b : r.bytes) ++n[b];
        }
        return n;
    }
};

TEST_F(Capture, AsksEachAllowedByteOnceAndNothingElse) {
    capture({});
    const ev::ScanDone done = log.all<ev::ScanDone>()[0];
    EXPECT_TRUE(done.complete);
    EXPECT_EQ(done.total, 192 - 3);
    EXPECT_TRUE(stopped());
    const std::map<int, int> n = heard();
    for (int b = 0; b <= 0xFF; ++b) {
        const bool skipped = b == 0x3A || b == 0x20 || b == 0x05;
        const int expected = b == 0xFE || b == 0xFF ? 1 : b <= 0xBF && !skipped ? 1 : 0;
        EXPECT_EQ(n.count(b) ? n.at(b) : 0, expected) << "byte " << HexByte(uint8_t(b));
    }
    // In rising order after the identification's FE, FF.
    std::vector<int> order;
    for (const auto& r : ecu->requests()) order.push_back(r.bytes[0]);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 0xFE);
    EXPECT_EQ(order[1], 0xFF);
    EXPECT_TRUE(std::is_sorted(order.begin() + 2, order.end()));
    // Each answer reported as the unit gave it; the flood cost some answers, never a resend.
    std::map<int, Bytes> answers;
    for (const ev::ScanStep& s : log.all<ev::ScanStep>())
        if (s.answered) answers[s.request] = s.answer;
    EXPECT_EQ(answers[0x00], Bytes{0x80});
    EXPECT_EQ(answers[0x07], Bytes{0x86});
    EXPECT_EQ(answers[0xBF], Bytes{0x01});
    EXPECT_EQ(answers.count(0x3A), 0u);
    EXPECT_EQ(int(log.all<ev::ScanStep>().size()), done.total);
    const auto started = log.all<ev::ScanStarted>();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].id, "1234");
    EXPECT_FALSE(started[0].known);
    EXPECT_EQ(started[0].wakeupAnswer, (Bytes{0x00, 0x55, 0xEF, 0x85}));
    EXPECT_EQ(started[0].skipped, (std::vector<uint8_t>{0x05, 0x20, 0x3A}));
}

// A range is only ever narrowed: one outside 00-BF, whoever passes it, sends nothing past the
// identification.
TEST_F(Capture, ARangeOnlyNarrows) {
    const struct {
        ScanRange range;
        std::vector<int> asked;
    } cases[] = {
        {{0x1E, 0x22}, {0x1E, 0x1F, 0x21, 0x22}},  // 20 is a test's
        {{0xBF, 0xBF}, {0xBF}},
        {{0xC0, 0xFF}, {}},
        {{0x10, 0xC5}, {}},
        {{0x30, 0x10}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HexByte(uint8_t(c.range.first)) + "-" + HexByte(uint8_t(c.range.last)));
        log.clear();
        capture(c.range);
        std::vector<int> asked;
        for (const auto& r : ecu->requests())
            if (r.bytes != Bytes{0xFE} && r.bytes != Bytes{0xFF}) asked.push_back(r.bytes[0]);
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(log.all<ev::ScanDone>()[0].complete);
    }
}

TEST_F(Capture, StopEndsItWithWhatWasAsked) {
    make(kUnknownUnit);
    session->startScan({});
    ASSERT_TRUE(runUntil([this] { return log.count<ev::ScanStep>() >= 5; }));
    session->stop();
    const auto done = log.all<ev::ScanDone>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].complete);
    EXPECT_EQ(done[0].asked, 5);
    EXPECT_TRUE(stopped());
    // The identification, the five judged and at most the one on its way when Stop came.
    clock->runUntil([] { return false; }, 3000);
    EXPECT_LE(ecu->requests().size(), 2u + 5u + 1u);
}

// Only the engine, transmission and ABS units are captured.
TEST_F(Capture, RefusedForOtherFamilies) {
    for (int family : {int(kImmo), int(kSci)}) {
        log.clear();
        make(kUnknownUnit, family);
        session->startScan({});
        EXPECT_FALSE(session->timerRunning() || session->busy());
        EXPECT_EQ(log.boxTexts(MsgKind::Error).size(), 1u);
    }
}

}  // namespace
}  // namespace darvex
