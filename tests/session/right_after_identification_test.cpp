// Commands given the moment the unit is identified, before and after the set-up's "complete"
// is published: whatever millisecond they come at, they are carried out in full.

#include <map>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

class RightAfterIdentification : public WholeSession {
protected:
    // A new session, run until the unit is identified (the trouble-code and parameter
    // panels appear), then `offsetMs` on.
    void identifiedAndWaited(int64_t offsetMs) {
        log.clear();
        make(kEngineUnit);
        session->start();
        ASSERT_TRUE(runUntil([this] { return log.count<ev::Identified>() > 0; }));
        ASSERT_TRUE(log.all<ev::Identified>()[0].known);
        clock->run(offsetMs);
    }
    // The trouble-code list as the window shows it: the lines since it was last emptied.
    Texts shownCodes() const {
        Texts shown;
        for (const Event& e : log.events) {
            if (std::holds_alternative<ev::DtcCleared>(e)) shown.clear();
            if (const auto* l = std::get_if<ev::DtcLine>(&e)) shown.push_back(l->n + " " + l->text);
        }
        return shown;
    }
};

constexpr int64_t kLastOffsetMs = 300;  // past the set-up's "complete" (every 250 ms)

TEST_F(RightAfterIdentification, ReadDtcAtAnyMomentListsTheCodes) {
    const Texts codes{"01 Oxygen sensor", "02 c", "03 Barometric pressure"};
    for (int64_t offset = 0; offset <= kLastOffsetMs; ++offset) {
        identifiedAndWaited(offset);
        session->readCodes();
        if (!runUntil([this] { return log.count<ev::DtcDone>() > 0; }, 2000)) {
            ADD_FAILURE() << "Read DTC at " << offset << " ms: the read never ended";
            continue;
        }
        clock->run(500);  // past the next outcome: nothing may empty the list afterwards
        EXPECT_EQ(shownCodes(), codes) << "Read DTC at " << offset << " ms";
        EXPECT_EQ(log.count<ev::DtcDone>(), 1) << "Read DTC at " << offset << " ms";
        EXPECT_EQ(log.all<ev::DtcDone>().back().lines, 3) << "Read DTC at " << offset << " ms";
    }
}

// Engine speed is polled from the identification on; coolant is moved to the polled list
// `offset` ms later. The unit always answers 0x19 (781.25 rpm) and 0x64 (60 C): a value of any
// other raw byte, or a pass that carries anything else (the 0 of a row never read), shows or
// draws what the unit never sent. With the scheduled requests and with fast polling, where a
// request is nearly always waiting for its answer when the list changes.
TEST_F(RightAfterIdentification, AParameterPolledAtAnyMomentShowsOnlyValuesTheUnitSent) {
    const std::map<int, int> sent = {{21, 0x19}, {99, 0x64}};
    for (bool fast : {false, true}) {
        for (int64_t offset = 0; offset <= kLastOffsetMs; ++offset) {
            const std::string at = std::string(fast ? "fast polling, " : "") +
                                   "coolant polled at " + std::to_string(offset) + " ms";
            identifiedAndWaited(0);
            session->setFastPolling(fast);
            session->poll(0);  // Engine speed
            clock->run(offset);
            session->poll(0);  // Coolant, now the first offered row
            clock->run(1000);
            for (const auto& v : log.all<ev::Value>())
                EXPECT_EQ(int(v.raw), sent.at(v.num)) << at << ": parameter " << v.num;
            int passesWithBoth = 0;
            for (const auto& pass : log.all<ev::CycleDone>()) {
                const std::size_t n = pass.values.size();
                if (n < 1 || n > 2) {
                    ADD_FAILURE() << at << ": a pass of " << n << " values";
                    continue;
                }
                EXPECT_EQ(pass.values[0].value, 781.25) << at;
                if (n < 2) continue;
                ++passesWithBoth;
                EXPECT_EQ(pass.values[1].value, 60.0) << at;
                EXPECT_EQ(pass.values[1].text, "60.0") << at;
            }
            EXPECT_GT(passesWithBoth, 3) << at;
        }
    }
}

}  // namespace
}  // namespace darvex
