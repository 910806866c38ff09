// Every fault of the line in every phase of a session, in virtual time: what the session makes
// of it, how many messages the user gets, whether it ends or goes on, that memory stays bounded
// and nothing stays scheduled after Stop, and that a new Start works afterwards.

#include <algorithm>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

enum class F { NoAdapter, Silence, Noise, Flood, Unplug, Wrong, Long, Rate };
enum class P { Wakeup, Identifier, KeepAlive, DtcRead, Clear, Polling, RunningTest, SciAttempts };

const char* name(F f) {
    const char* names[] = {"no adapter", "silence",      "noise",           "noise flood",
                           "unplug",     "wrong answer", "answer too long", "rate mismatch"};
    return names[int(f)];
}
const char* name(P p) {
    const char* names[] = {"wake-up", "identifier", "keep-alive",   "trouble-code read",
                           "clear",   "polling",    "running test", "SCI attempts"};
    return names[int(p)];
}

// How a row ends.
constexpr int kGoesOn = 0;       // the session recovers and keeps running
constexpr int kPortError = -1;   // the port's one error message, the session stopped
constexpr int kIdNotFound = -2;  // the identifier read was spoiled: "ID ECU not found"
constexpr int kHalted = -3;      // the immobiliser's wake-up: halted without a message

struct Row {
    F fault;
    P phase;
    int outcome;   // the outcome code carried out, or one of the constants above
    int messages;  // information window texts and message boxes after the fault
};

constexpr int64_t kFaultMs = 4000;  // faults that last, last this long

// The engine unit with a test that runs for as long as it is asked, and an SCI unit.
const char* const kMatrixEngine = R"({
  "unit": "ENGINE", "id": ["E4", "3A"],
  "requests": {"FD": "20", "21": "19", "10": "64", "02": "10", "40": "05", "41": "02"},
  "clear": {"command": ["FE", "FF"], "zero": ["40", "41"]},
  "tests": {"D8": {"reply": "00", "running": 1000000}}
})";
const char* const kMatrixSci = R"({"unit": "SCI", "id": ["E0", "22"]})";

Fault faultOf(F f) {
    Fault x;
    x.forMs = kFaultMs;
    switch (f) {
        case F::NoAdapter:
            x.kind = Fault::Kind::Disconnect;
            break;
        case F::Silence:
            x.kind = Fault::Kind::Silence;
            break;
        case F::Noise:
            x.kind = Fault::Kind::Noise;
            x.noise = {0xA5};
            x.forMs = 0;
            break;
        case F::Flood:
            x.kind = Fault::Kind::Noise;
            x.noise = {0xA5, 0x5A, 0xC3};
            break;
        case F::Unplug:
            x.kind = Fault::Kind::Unplug;
            break;
        case F::Wrong:
            x.kind = Fault::Kind::Wrong;
            break;
        case F::Long:
            x.kind = Fault::Kind::Long;
            break;
        case F::Rate:
            x.kind = Fault::Kind::Rate;
            break;
    }
    return x;
}

class FaultMatrix : public WholeSession {
protected:
    bool sci(P p) const { return p == P::SciAttempts; }

    // Runs the session to the phase; false when it could not get there.
    bool reach(P p) {
        make(sci(p) ? kMatrixSci : kMatrixEngine, sci(p) ? kSci : kEngine);
        auto stage = [this](WakeStage s) {
            for (const auto& e : log.all<ev::Stage>())
                if (e.stage == s) return true;
            return false;
        };
        switch (p) {
            case P::Wakeup:  // the tick runs, the address byte is about to go out
                session->start();
                return runUntil([&] { return stage(WakeStage::Pattern); });
            case P::Identifier:
                session->start();
                return runUntil([&] { return stage(WakeStage::IdentifierRequested); });
            case P::SciAttempts:
                session->start();
                return runUntil([&] { return stage(WakeStage::SciAttempts); });
            default:
                break;
        }
        session->start();
        if (!runUntil([this] { return outcome(1); })) return false;
        switch (p) {
            case P::KeepAlive:
                clock->run(100);
                break;
            case P::DtcRead:
                session->readCodes();
                break;
            case P::Clear:
                session->clearCodes();
                break;
            case P::Polling:
                session->poll(0);
                session->poll(0);
                clock->run(300);
                break;
            case P::RunningTest:
                session->selectTest(0);
                session->runTest();
                if (!runUntil([this] { return outcome(2); })) return false;
                break;
            default:
                break;
        }
        return true;
    }

    int messages() const {
        return static_cast<int>(log.infoTexts().size()) + log.count<ev::MessageBox>();
    }
};

TEST_F(FaultMatrix, EveryFaultInEveryPhase) {
    // What the protocol makes of each: a wake-up answer is complete by its length alone and
    // judged by its key byte and length only when it does not complete in time (an inverted
    // answer of the right length is taken, and the inverted identifier is not found); silence
    // ends a session after ReplyTimeout + 500 ms; a reception after a sound echo keeps it alive
    // and is taken as the answer it stands in for, or ignored in a state that waits for no
    // answer (a stray byte between two continuation requests of a test); bytes where a request's
    // echo belongs spoil the exchange (a stray byte in the identification leaves it without an
    // answer; a flood holds the line, so every request's echo is lost and the run of line faults
    // ends the session); an SCI quiet wait ends on any byte, and its ten attempts outlast a fault
    // of 4 s.
    const Row rows[] = {
        {F::NoAdapter, P::Wakeup, 4, 1},
        {F::NoAdapter, P::Identifier, 8, 1},
        {F::NoAdapter, P::KeepAlive, 8, 1},
        {F::NoAdapter, P::DtcRead, 8, 1},
        {F::NoAdapter, P::Clear, 8, 1},
        {F::NoAdapter, P::Polling, 8, 1},
        {F::NoAdapter, P::RunningTest, 8, 1},
        {F::NoAdapter, P::SciAttempts, 12, 1},

        {F::Silence, P::Wakeup, 6, 1},
        {F::Silence, P::Identifier, 8, 1},
        {F::Silence, P::KeepAlive, 8, 1},
        {F::Silence, P::DtcRead, 8, 1},
        {F::Silence, P::Clear, 8, 1},
        {F::Silence, P::Polling, 8, 1},
        {F::Silence, P::RunningTest, 8, 1},
        {F::Silence, P::SciAttempts, 12, 1},

        {F::Noise, P::Wakeup, 6, 1},
        {F::Noise, P::Identifier, 8, 1},
        {F::Noise, P::KeepAlive, kGoesOn, 0},
        {F::Noise, P::DtcRead, kGoesOn, 0},
        {F::Noise, P::Clear, 7, 1},
        {F::Noise, P::Polling, kGoesOn, 0},
        {F::Noise, P::RunningTest, kGoesOn, 0},
        {F::Noise, P::SciAttempts, 13, 1},

        {F::Flood, P::Wakeup, 6, 1},
        {F::Flood, P::Identifier, 8, 1},
        {F::Flood, P::KeepAlive, 8, 1},
        {F::Flood, P::DtcRead, 8, 1},
        {F::Flood, P::Clear, 8, 1},
        {F::Flood, P::Polling, 8, 1},
        {F::Flood, P::RunningTest, 8, 1},
        {F::Flood, P::SciAttempts, 13, 1},

        {F::Unplug, P::Wakeup, kPortError, 1},
        {F::Unplug, P::Identifier, kPortError, 1},
        {F::Unplug, P::KeepAlive, kPortError, 1},
        {F::Unplug, P::DtcRead, kPortError, 1},
        {F::Unplug, P::Clear, kPortError, 1},
        {F::Unplug, P::Polling, kPortError, 1},
        {F::Unplug, P::RunningTest, kPortError, 1},
        {F::Unplug, P::SciAttempts, kPortError, 1},

        {F::Wrong, P::Wakeup, kIdNotFound, 0},
        {F::Wrong, P::Identifier, kIdNotFound, 0},
        {F::Wrong, P::KeepAlive, kGoesOn, 0},
        {F::Wrong, P::DtcRead, kGoesOn, 0},
        {F::Wrong, P::Clear, 7, 1},
        {F::Wrong, P::Polling, kGoesOn, 0},
        {F::Wrong, P::RunningTest, 10, 1},
        {F::Wrong, P::SciAttempts, 12, 1},

        {F::Long, P::Wakeup, 5, 1},
        {F::Long, P::Identifier, kIdNotFound, 0},
        {F::Long, P::KeepAlive, kGoesOn, 0},
        {F::Long, P::DtcRead, kGoesOn, 0},
        {F::Long, P::Clear, 7, 1},
        {F::Long, P::Polling, kGoesOn, 0},
        {F::Long, P::RunningTest, 10, 1},
        {F::Long, P::SciAttempts, 12, 1},

        {F::Rate, P::Wakeup, 6, 1},
        {F::Rate, P::Identifier, 8, 1},
        {F::Rate, P::KeepAlive, 8, 1},
        {F::Rate, P::DtcRead, 8, 1},
        {F::Rate, P::Clear, 8, 1},
        {F::Rate, P::Polling, 8, 1},
        {F::Rate, P::RunningTest, 8, 1},
        {F::Rate, P::SciAttempts, 12, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(name(row.fault)) + " in " + name(row.phase));
        log.clear();
        ASSERT_TRUE(reach(row.phase));
        const std::size_t before = log.events.size();
        const int messagesBefore = messages();
        ecu->injectFault(faultOf(row.fault));
        const int64_t injected = session->now();

        // Watch the session until the fault is long over.
        std::size_t syncReply = 0, rx = 0;
        while (session->now() - injected < kFaultMs + 4000) {
            clock->step();
            syncReply = std::max(syncReply, session->state().SyncReply.size());
            for (int i = 0; i < kSlotCount; ++i)
                rx = std::max(rx, session->state().RequestSlots[i].rxbyte.size());
        }
        const std::vector<Event> after(log.events.begin() + std::ptrdiff_t(before),
                                       log.events.end());
        int carried = kGoesOn;
        bool portError = false, idNotFound = false;
        for (const Event& e : after) {
            if (const auto* o = std::get_if<ev::Outcome>(&e); o && o->code != Outcome::ListsSetUp &&
                                                              o->code != Outcome::TestAccepted &&
                                                              carried == kGoesOn)
                carried = static_cast<int>(o->code);
            if (std::holds_alternative<ev::PortError>(e)) portError = true;
            if (const auto* m = std::get_if<ev::InfoMemo>(&e); m && m->text == "ID ECU not found")
                idNotFound = true;
        }
        if (portError) carried = kPortError;
        if (idNotFound) carried = kIdNotFound;
        EXPECT_EQ(carried, row.outcome);
        EXPECT_EQ(messages() - messagesBefore, row.messages);

        // Ends as the protocol says, or goes on.
        const bool ends = row.outcome != kGoesOn && row.outcome != 7 && row.outcome != 10;
        EXPECT_EQ(stopped(), ends);
        if (!ends) {
            EXPECT_TRUE(session->state().FlowActive);
        }
        // Memory stays bounded whatever the line carried.
        EXPECT_LE(syncReply, 16u);
        EXPECT_LE(rx, 64u);
        EXPECT_LE(ecu->requests().size(), VirtualEcu::kRequestLog);

        // Stop leaves nothing scheduled.
        session->stop();
        EXPECT_FALSE(session->busy());
        EXPECT_FALSE(session->timerRunning());
        clock->run(300);
        EXPECT_FALSE(session->busy());

        // A second Start works: on the same adapter, or on a new one after the first was pulled
        // out.
        if (!ecu->isOpen())
            make(sci(row.phase) ? kMatrixSci : kMatrixEngine, sci(row.phase) ? kSci : kEngine);
        log.clear();
        session->start();
        EXPECT_TRUE(runUntil([&] { return outcome(sci(row.phase) ? 12 : 1); }, 20000));
    }
}

}  // namespace
}  // namespace darvex

namespace darvex {
namespace {

// What the diagnosis of each fault in each phase says first: the stage the session did not see
// working and the check it names first, from what the line showed. A fault the session survives
// (or a unit it identifies all the same) gets no diagnosis.
struct DiagnosisRow {
    F fault;
    P phase;
    bool diagnosed;
    DiagnosisStage stage;
    CheckId first;
};

TEST_F(FaultMatrix, EveryFailureIsDiagnosedFromWhatTheLineShowed) {
    using S = DiagnosisStage;
    using C = CheckId;
    constexpr bool none = false;
    const S x = S::Port;  // no diagnosis: stage and check unused
    const C n = C::Port;
    const DiagnosisRow rows[] = {
        // Nothing comes back, not even our own bytes.
        {F::NoAdapter, P::Wakeup, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::Identifier, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::KeepAlive, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::DtcRead, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::Clear, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::Polling, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::RunningTest, true, S::Echo, C::Adapter},
        {F::NoAdapter, P::SciAttempts, none, x, n},
        // Our bytes come back, the unit says nothing.
        {F::Silence, P::Wakeup, true, S::WakeupAnswer, C::Ignition},
        {F::Silence, P::Identifier, true, S::Identifier, C::Ignition},
        {F::Silence, P::KeepAlive, true, S::Data, C::Ignition},
        {F::Silence, P::DtcRead, true, S::Data, C::Ignition},
        {F::Silence, P::Clear, true, S::Data, C::Ignition},
        {F::Silence, P::Polling, true, S::Data, C::Ignition},
        {F::Silence, P::RunningTest, true, S::Data, C::Ignition},
        {F::Silence, P::SciAttempts, none, x, n},
        // Bytes nobody asked for: before the address byte, in place of our echo, on a quiet line.
        {F::Noise, P::Wakeup, true, S::WakeupAnswer, C::OtherTester},
        {F::Noise, P::Identifier, true, S::Echo, C::OtherTester},
        {F::Noise, P::KeepAlive, none, x, n},
        {F::Noise, P::DtcRead, none, x, n},
        {F::Noise, P::Clear, none, x, n},
        {F::Noise, P::Polling, none, x, n},
        {F::Noise, P::RunningTest, none, x, n},
        {F::Noise, P::SciAttempts, true, S::Identifier, C::OtherTester},
        {F::Flood, P::Wakeup, true, S::WakeupAnswer, C::OtherTester},
        {F::Flood, P::Identifier, true, S::Echo, C::OtherTester},
        {F::Flood, P::KeepAlive, true, S::Echo, C::OtherTester},
        {F::Flood, P::DtcRead, true, S::Echo, C::OtherTester},
        {F::Flood, P::Clear, true, S::Echo, C::OtherTester},
        {F::Flood, P::Polling, true, S::Echo, C::OtherTester},
        {F::Flood, P::RunningTest, true, S::Echo, C::OtherTester},
        {F::Flood, P::SciAttempts, true, S::Identifier, C::OtherTester},
        // The port itself goes away.
        {F::Unplug, P::Wakeup, true, S::Port, C::Adapter},
        {F::Unplug, P::Identifier, true, S::Port, C::Adapter},
        {F::Unplug, P::KeepAlive, true, S::Port, C::Adapter},
        {F::Unplug, P::DtcRead, true, S::Port, C::Adapter},
        {F::Unplug, P::Clear, true, S::Port, C::Adapter},
        {F::Unplug, P::Polling, true, S::Port, C::Adapter},
        {F::Unplug, P::RunningTest, true, S::Port, C::Adapter},
        {F::Unplug, P::SciAttempts, true, S::Port, C::Adapter},
        // An identifier that is not known: the family chosen comes first.
        {F::Wrong, P::Wakeup, true, S::Identifier, C::Family},
        {F::Wrong, P::Identifier, true, S::Identifier, C::Family},
        {F::Wrong, P::KeepAlive, none, x, n},
        {F::Wrong, P::DtcRead, none, x, n},
        {F::Wrong, P::Clear, none, x, n},
        {F::Wrong, P::Polling, none, x, n},
        {F::Wrong, P::RunningTest, none, x, n},
        {F::Wrong, P::SciAttempts, none, x, n},
        {F::Long, P::Wakeup, true, S::WakeupAnswer, C::Family},
        {F::Long, P::Identifier, true, S::Identifier, C::Family},
        {F::Long, P::KeepAlive, none, x, n},
        {F::Long, P::DtcRead, none, x, n},
        {F::Long, P::Clear, none, x, n},
        {F::Long, P::Polling, none, x, n},
        {F::Long, P::RunningTest, none, x, n},
        {F::Long, P::SciAttempts, none, x, n},
        // A unit at another rate hears nothing: on the line, silence after our echo.
        {F::Rate, P::Wakeup, true, S::WakeupAnswer, C::Ignition},
        {F::Rate, P::Identifier, true, S::Identifier, C::Ignition},
        {F::Rate, P::KeepAlive, true, S::Data, C::Ignition},
        {F::Rate, P::DtcRead, true, S::Data, C::Ignition},
        {F::Rate, P::Clear, true, S::Data, C::Ignition},
        {F::Rate, P::Polling, true, S::Data, C::Ignition},
        {F::Rate, P::RunningTest, true, S::Data, C::Ignition},
        {F::Rate, P::SciAttempts, none, x, n},
    };
    for (const DiagnosisRow& row : rows) {
        SCOPED_TRACE(std::string(name(row.fault)) + " in " + name(row.phase));
        log.clear();
        ASSERT_TRUE(reach(row.phase));
        const std::size_t before = log.events.size();
        ecu->injectFault(faultOf(row.fault));
        const int64_t injected = session->now();
        while (session->now() - injected < kFaultMs + 4000) clock->step();

        // Where the diagnosis stands, and where the failure was first said: a failing outcome,
        // "ID ECU not found" or the port's error box.
        std::ptrdiff_t diagnosisAt = -1, failureAt = -1;
        int diagnoses = 0;
        for (std::size_t i = before; i < log.events.size(); ++i) {
            const Event& e = log.events[i];
            const auto at = std::ptrdiff_t(i);
            if (std::holds_alternative<ev::Diagnosis>(e)) {
                ++diagnoses;
                if (diagnosisAt < 0) diagnosisAt = at;
            }
            const auto* o = std::get_if<ev::Outcome>(&e);
            const auto* m = std::get_if<ev::InfoMemo>(&e);
            const bool failing =
                (o && (o->code == Outcome::AdapterNotConnected ||
                       o->code == Outcome::InvalidLength || o->code == Outcome::WrongAnswer ||
                       o->code == Outcome::NoCommunication || o->code == Outcome::LineNoise)) ||
                (m && m->text == "ID ECU not found") || std::holds_alternative<ev::MessageBox>(e);
            if (failing && failureAt < 0) failureAt = at;
        }
        if (!row.diagnosed) {
            EXPECT_EQ(diagnoses, 0);
        } else {
            ASSERT_EQ(diagnoses, 1);
            ASSERT_GE(failureAt, 0);
            EXPECT_LT(diagnosisAt, failureAt);
            const auto& d = std::get<ev::Diagnosis>(log.events[std::size_t(diagnosisAt)]);
            EXPECT_EQ(d.stage, row.stage);
            ASSERT_FALSE(d.checks.empty());
            EXPECT_EQ(d.checks.front().id, row.first);
        }
        session->stop();
        if (!ecu->isOpen())
            make(sci(row.phase) ? kMatrixSci : kMatrixEngine, sci(row.phase) ? kSci : kEngine);
    }
}

}  // namespace
}  // namespace darvex
