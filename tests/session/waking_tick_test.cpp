// A clock that sleeps until the session has work must give the same session as a tick every
// millisecond: the same bytes on the line and the same events, each at the same time, for every
// shipped scenario and every line fault, through start, polling, reads, clear, tests and stop.

#include <fstream>
#include <sstream>

#include "whole_session_fixture.h"

namespace darvex {
namespace {

// One run's record: each event as a time-stamped text line, and how often the clock woke the
// session.
struct Run {
    std::vector<std::string> trace;
    uint64_t wakeups = 0;
};

// Writes the variant's index, then the fields of the alternatives listed here, with line bytes in
// decimal. Any other alternative is written as its index alone.
std::string describe(const Event& e) {
    std::ostringstream o;
    o << e.index();
    if (const auto* l = std::get_if<ev::Line>(&e)) {
        o << (l->sent ? " >" : " <");
        for (uint8_t b : l->bytes) o << ' ' << int(b);
    } else if (const auto* p = std::get_if<ev::PortState>(&e)) {
        o << ' ' << p->name << ' ' << p->open;
    } else if (const auto* r = std::get_if<ev::Restarts>(&e)) {
        o << ' ' << r->count;
    } else if (const auto* d = std::get_if<ev::DriverSteps>(&e)) {
        o << ' ' << d->count;
    } else if (const auto* ph = std::get_if<ev::Phase>(&e)) {
        o << ' ' << int(ph->phase);
    } else if (const auto* v = std::get_if<ev::Value>(&e)) {
        o << ' ' << v->row << ' ' << v->text;
    } else if (const auto* m = std::get_if<ev::MessageBox>(&e)) {
        o << ' ' << m->text;
    } else if (const auto* c = std::get_if<ev::Outcome>(&e)) {
        o << ' ' << int(c->code);
    }
    return o.str();
}

// Start, a poll list of three, a trouble-code read, the clear, a test, Stop and a new Start.
Run play(const Scenario& sc, int family, VirtualClock::Mode mode,
         const std::vector<Fault>& faults) {
    Run out;
    VirtualEcu ecu(sc);
    // self is set right after construction, so the sink can stamp each event with the session's
    // own time.
    Session* self = nullptr;
    Session session(ecu, [&](const Event& e) {
        out.trace.push_back(std::to_string(self->now()) + ": " + describe(e));
    });
    self = &session;
    session.setLanguage("en");
    session.setCatalog(MakeCatalog());
    session.selectFamily(family);
    VirtualClock clock(
        session, [&](int64_t t) { ecu.advance(t); }, mode);
    session.openPort("/dev/ttyVIRTUAL");
    session.start();
    clock.run(4000);
    // Faults go in after 4000 ms, once the start has run, so they hit the polling, reads, clear
    // and test that follow.
    for (const Fault& f : faults) ecu.injectFault(f);
    session.poll(0);
    session.poll(0);
    session.poll(0);
    session.showData();
    clock.run(2000);
    session.showMain();
    session.readCodes();
    clock.run(1500);
    session.clearCodes();
    clock.run(2500);
    session.selectTest(0);
    session.runTest();
    clock.run(1500);
    session.stop();
    clock.run(300);
    session.start();
    clock.run(6000);
    out.wakeups = clock.wakeups();
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Plays the same scenario once with a tick every millisecond and once with the waking clock, and
// compares the traces line by line. The first difference stops the test and names its event
// number. More than 10 events are required so that two empty or near-empty traces cannot pass.
void expectSameTraces(const Scenario& sc, int family, const std::vector<Fault>& faults,
                      const std::string& what) {
    const Run every = play(sc, family, VirtualClock::Mode::PerMillisecond, faults);
    const Run waking = play(sc, family, VirtualClock::Mode::Waking, faults);
    ASSERT_EQ(every.trace.size(), waking.trace.size()) << what;
    for (std::size_t i = 0; i < every.trace.size(); ++i)
        ASSERT_EQ(every.trace[i], waking.trace[i]) << what << ", event " << i;
    EXPECT_GT(every.trace.size(), 10u) << what;
}

TEST(WakingTick, ShippedScenariosGiveTheSameTraces) {
    // Each shipped scenario file is paired with the family it is played as. "faults", "no-adapter"
    // and "no-answer" run as the engine.
    const std::pair<const char*, int> files[] = {{"engine", kEngine},    {"at", kAt},
                                                 {"faults", kEngine},    {"no-adapter", kEngine},
                                                 {"no-answer", kEngine}, {"sci", kSci}};
    for (const auto& [file, family] : files) {
        const std::string path = std::string(DARVEX_SCENARIO_DIR) + "/" + file + ".json";
        expectSameTraces(ParseScenario(readFile(path), path), family, {}, file);
    }
}

TEST(WakingTick, EveryLineFaultGivesTheSameTraces) {
    const Scenario engine = ParseScenario(kEngineUnit, "engine");
    const Scenario sci = ParseScenario(R"({"unit": "SCI", "id": ["E0", "22"]})", "sci");
    using K = Fault::Kind;
    // Seven fault kinds times three durations (0, 700 and 5000 ms), each played on an engine unit
    // and on an SCI unit, give 42 trace comparisons, 84 runs in all.
    for (K kind : {K::Silence, K::Noise, K::Unplug, K::Disconnect, K::Wrong, K::Long, K::Rate}) {
        for (int64_t forMs : {int64_t(0), int64_t(700), int64_t(5000)}) {
            Fault f;
            f.kind = kind;
            f.forMs = forMs;
            f.noise = {0xA5, 0x5A};
            const std::string what =
                "fault " + std::to_string(int(kind)) + " for " + std::to_string(forMs);
            expectSameTraces(engine, kEngine, {f}, what + ", engine");
            expectSameTraces(sci, kSci, {f}, what + ", SCI");
        }
    }
}

TEST(WakingTick, AnIdleSessionWakesForItsKeepAliveOnly) {
    const Scenario sc = ParseScenario(kEngineUnit, "engine");
    VirtualEcu ecu(sc);
    Session session(ecu, [](const Event&) {});
    session.setLanguage("en");
    session.setCatalog(MakeCatalog());
    VirtualClock clock(
        session, [&](int64_t t) { ecu.advance(t); }, VirtualClock::Mode::Waking);
    session.openPort("/dev/ttyVIRTUAL");
    session.start();
    // Waits up to 10 s for the session to reach keep-alive.
    ASSERT_TRUE(clock.runUntil([&] { return session.state().DriverState == kKeepAlive; }, 10000));
    clock.run(1000);  // past the set-up's "complete"
    const uint64_t before = clock.wakeups();
    clock.run(10000);
    // One keep-alive step every 71 ms, its echo and answer: far from 10,000 ticks.
    EXPECT_LT(clock.wakeups() - before, 500u);
    EXPECT_GT(clock.wakeups() - before, 100u);
}

}  // namespace
}  // namespace darvex
