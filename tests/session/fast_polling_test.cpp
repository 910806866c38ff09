// Fast polling against the wire-timed virtual unit, in virtual time: each request waits for the
// answer to the one before it (or for its retry time), values stay with their parameters, a
// silence is bridged by counted restarts, and a unit that stays silent still ends the session.
// Also: an SCI unit's bytes take their time at its slow rate.

#include "whole_session_fixture.h"

namespace darvex {
namespace {

struct Timed {
    int64_t ns;
    Event event;
};

class FastPolling : public ::testing::Test {
protected:
    void make(const std::string& scenario, int family = kEngine) {
        ecu = std::make_unique<VirtualEcu>(ParseScenario(scenario, "test"));
        session = std::make_unique<Session>(*ecu, [this](const Event& e) {
            events.push_back({ecu->nowNs(), e});
        });
        session->setLanguage("en");
        session->setCatalog(MakeCatalog());
        session->selectFamily(family);
        clock = std::make_unique<VirtualClock>(*session, [this](int64_t t) { ecu->advance(t); });
        ASSERT_TRUE(session->openPort("/dev/ttyVIRTUAL"));
    }
    void pollThree(bool fast) {
        session->setFastPolling(fast);
        session->start();
        ASSERT_TRUE(
            clock->runUntil([this] { return session->state().DriverState == kKeepAlive; }, 10000));
        clock->run(1000);
        for (int i = 0; i < 3; ++i) session->poll(0);
        from = events.size();
    }
    // From now on the unit hears nothing and answers nothing for `ms`.
    void silenceFor(int64_t ms) {
        Fault silence;
        silence.kind = Fault::Kind::Silence;
        silence.forMs = ms;
        ecu->injectFault(silence);
    }
    std::vector<ev::Value> values() const {
        std::vector<ev::Value> out;
        for (std::size_t i = from; i < events.size(); ++i)
            if (const auto* v = std::get_if<ev::Value>(&events[i].event)) out.push_back(*v);
        return out;
    }
    std::vector<std::string> outcomes() const {
        std::vector<std::string> out;
        for (const Timed& t : events)
            if (const auto* o = std::get_if<ev::Outcome>(&t.event)) out.push_back(o->text);
        return out;
    }

    std::vector<Timed> events;
    std::size_t from = 0;
    std::unique_ptr<VirtualEcu> ecu;
    std::unique_ptr<Session> session;
    std::unique_ptr<VirtualClock> clock;
};

const std::string kQuickUnit =
    std::string(kEngineUnit).substr(0, std::string(kEngineUnit).rfind('}')) +
    ", \"reply_delay_ms\": 1}";
const std::map<int, uint8_t> kRaw = {{21, 0x19}, {99, 0x64}, {10, 0x10}};

TEST_F(FastPolling, EachRequestFollowsTheAnswerAndValuesKeepTheirParameters) {
    make(kQuickUnit);
    pollThree(true);
    clock->run(1000);
    // Requests go out only once the answer to the one before has come (or its time ran out).
    int64_t lastSent = -1;
    bool answered = true;
    int requests = 0;
    for (std::size_t i = from; i < events.size(); ++i) {
        const auto* l = std::get_if<ev::Line>(&events[i].event);
        if (!l) continue;
        if (l->sent) {
            EXPECT_TRUE(answered || events[i].ns - lastSent >= Session::kFastRetryMs * 1000000LL)
                << "request at " << events[i].ns << " ns";
            lastSent = events[i].ns;
            answered = false;
            ++requests;
        } else if (l->bytes.size() == 1 && lastSent >= 0 && !answered) {
            // The echo comes 0.64 ms after the write; the answer 1 ms after that and 0.64 ms long.
            const int64_t after = events[i].ns - lastSent;
            EXPECT_TRUE(after == 640000 || after == 2280000) << after;
            answered = after == 2280000;
        }
    }
    const auto vs = values();
    ASSERT_GT(vs.size(), 400u);  // the schedule gives about 42 a second for three
    int row = vs.front().row;
    for (const auto& v : vs) {
        EXPECT_EQ(v.raw, kRaw.at(v.num));
        EXPECT_EQ(v.row, row) << "a value out of turn";
        row = (row + 1) % 3;
    }
    EXPECT_EQ(session->state().RestartCount, 0);
    EXPECT_GE(requests, int(vs.size()));
}

TEST_F(FastPolling, ASilenceIsBridgedByCountedRestarts) {
    make(kQuickUnit);
    pollThree(true);
    clock->run(300);
    silenceFor(200);
    const std::size_t before = values().size();
    clock->run(1000);
    // Eight retries of 25 ms bridge 200 ms; the ninth gets its answer.
    EXPECT_GE(session->state().RestartCount, 7);
    EXPECT_LE(session->state().RestartCount, 9);
    const auto vs = values();
    EXPECT_GT(vs.size(), before + 300);
    for (const auto& v : vs) EXPECT_EQ(v.raw, kRaw.at(v.num));
    EXPECT_TRUE(session->timerRunning());
}

TEST_F(FastPolling, ASilentUnitStillEndsInNoCommunication) {
    make(kQuickUnit);
    pollThree(true);
    clock->run(200);
    silenceFor(100000);
    clock->run(3600);  // the general time-out: 3 s without an answer
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"", "No Communication"}));
    EXPECT_FALSE(session->state().FlowActive);
}

TEST_F(FastPolling, OffKeepsTheSchedule) {
    make(kQuickUnit);
    pollThree(false);
    clock->run(1000);
    // Three parameters: a driver step every 24 ms and one step in four wraps the list.
    const auto vs = values();
    EXPECT_GE(vs.size(), 30u);
    EXPECT_LE(vs.size(), 32u);

    // Switched on while a scheduled request waits for its answer: that request keeps its time,
    // so no restart is counted and no second request goes out on top of it.
    ASSERT_TRUE(
        clock->runUntil([this] { return session->state().DriverState == kDataReply; }, 100));
    session->setFastPolling(true);
    clock->run(1000);
    EXPECT_EQ(session->state().RestartCount, 0);
    EXPECT_GT(values().size(), vs.size() + 300);
    for (const auto& v : values()) EXPECT_EQ(v.raw, kRaw.at(v.num));
}

TEST(SlowRateUnit, BytesTakeTheirTimeAtTheUnitsRate) {
    VirtualEcu ecu(
        ParseScenario(R"({"unit": "SCI", "id": ["E0", "22"], "reply_delay_ms": 2.5})", "sci"));
    std::vector<Timed> events;
    Session session(ecu, [&](const Event& e) { events.push_back({ecu.nowNs(), e}); });
    session.setLanguage("en");
    session.setCatalog(MakeCatalog());
    session.selectFamily(kSci);
    session.selectSciRate(1);  // 1953 bit/s
    VirtualClock clock(session, [&](int64_t t) { ecu.advance(t); });
    ASSERT_TRUE(session.openPort("/dev/ttyVIRTUAL"));
    session.start();
    clock.run(6000);
    std::vector<std::pair<int64_t, Bytes>> line;  // receptions, from the first request on
    int64_t sentAt = -1;
    for (const Timed& t : events)
        if (const auto* l = std::get_if<ev::Line>(&t.event)) {
            if (l->sent && sentAt < 0)
                sentAt = t.ns;
            else if (!l->sent && sentAt >= 0)
                line.push_back({t.ns - sentAt, l->bytes});
        }
    const int64_t byteNs = 10 * 1000000000LL / 1953;  // 5.12 ms
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[0], (std::pair<int64_t, Bytes>{byteNs, {0xFE}}));                // the echo
    EXPECT_EQ(line[1], (std::pair<int64_t, Bytes>{2 * byteNs + 2500000, {0xE0}}));  // the answer
}

}  // namespace
}  // namespace darvex
