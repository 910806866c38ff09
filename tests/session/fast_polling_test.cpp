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
        // A second unit in one test: the session and its clock go before the port they use.
        clock.reset();
        session.reset();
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

// The list filled just as a keep-alive went out: the first data request waits for the keep-alive's
// answer (a request sent on top of it would take that answer, and every later answer would land
// one request late).
TEST_F(FastPolling, AKeepAliveAnswerAwaitedIsNotTakenForAValue) {
    make(kQuickUnit);
    session->setFastPolling(true);
    session->start();
    ASSERT_TRUE(
        clock->runUntil([this] { return session->state().DriverState == kKeepAlive; }, 10000));
    clock->run(1000);
    const std::size_t before = events.size();
    ASSERT_TRUE(clock->runUntil(
        [&] {
            for (std::size_t i = before; i < events.size(); ++i)
                if (const auto* l = std::get_if<ev::Line>(&events[i].event); l && l->sent)
                    return true;
            return false;
        },
        200));
    for (int i = 0; i < 3; ++i) session->poll(0);
    from = events.size();
    clock->run(1000);
    const auto vs = values();
    ASSERT_GT(vs.size(), 400u);
    for (const auto& v : vs) EXPECT_EQ(v.raw, kRaw.at(v.num)) << "a value of another parameter";
    EXPECT_EQ(session->state().RestartCount, 0);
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

// Priorities of 21, 99 and 10, polled in this order: in each pass (one round) every parameter is
// asked exactly its reduced weight's number of times; none is asked twice in a row unless it
// outweighs all others together, and then in runs no longer than that needs; and in any stretch
// of requests a parameter's count stays within 2 of its share (no bursts). Equal priorities are
// none: the list's order.
TEST_F(FastPolling, PrioritiesShareEachPassEvenly) {
    struct Case {
        std::vector<int> priorities, perPass;
    };
    const Case table[] = {{{4, 1, 1}, {4, 1, 1}}, {{1, 2, 3}, {1, 2, 3}},   {{2, 2, 1}, {2, 2, 1}},
                          {{1, 1, 6}, {1, 1, 6}}, {{10, 1, 9}, {10, 1, 9}}, {{4, 2, 2}, {2, 1, 1}},
                          {{3, 3, 3}, {1, 1, 1}}};
    const int nums[] = {21, 99, 10};
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        make(kQuickUnit);
        for (int i = 0; i < 3; ++i) session->setPriority(nums[i], c.priorities[std::size_t(i)]);
        pollThree(true);
        clock->run(2000);
        const std::vector<int>& w = c.perPass;
        const int total = w[0] + w[1] + w[2];
        const int top = *std::max_element(w.begin(), w.end());
        // The asked rows, and where each pass ended among them.
        std::vector<int> rows, ends;
        for (std::size_t i = from; i < events.size(); ++i) {
            if (const auto* v = std::get_if<ev::Value>(&events[i].event)) {
                EXPECT_EQ(v->raw, kRaw.at(v->num)) << "a value of another parameter";
                rows.push_back(v->row);
            }
            if (std::holds_alternative<ev::CycleDone>(events[i].event))
                ends.push_back(int(rows.size()));
        }
        ASSERT_GE(ends.size(), 6u);
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            std::vector<int> counts(3, 0);
            for (int i = ends[k]; i < ends[k + 1]; ++i) ++counts[std::size_t(rows[std::size_t(i)])];
            EXPECT_EQ(counts, w) << "pass " << k;
        }
        // Over whole passes, each with the step into the pass after it.
        const int first = ends.front(), last = ends[ends.size() - 2];
        const int passes = int(ends.size()) - 2;
        int repeats = 0, run = 1, longest = 1;
        for (int i = first + 1; i <= last; ++i) {
            run = rows[std::size_t(i)] == rows[std::size_t(i - 1)] ? run + 1 : 1;
            repeats += run > 1;
            longest = std::max(longest, run);
        }
        const int others = total - top;
        const bool outweighs = top > others;
        EXPECT_EQ(repeats, outweighs ? passes * (top - others) : 0);
        EXPECT_EQ(longest, outweighs ? (top + others - 1) / others : 1);
        for (int r = 0; r < 3; ++r) {
            long lo = 0, hi = 0, ahead = 0;  // asked beyond the share, in 1/total requests
            for (int i = first; i < last; ++i) {
                ahead += (rows[std::size_t(i)] == r ? total : 0) - w[std::size_t(r)];
                lo = std::min(lo, ahead);
                hi = std::max(hi, ahead);
            }
            EXPECT_LT(hi - lo, 2 * total) << "row " << r;
        }
    }
}

// With priorities a log row ends after every answer of a highest-priority parameter (here two
// share the highest) and only then; without them, with every pass. A priority outside 1 to 10 is
// refused. The values per second come once a second, each the values since the one before.
TEST_F(FastPolling, LogRowsFollowTheHighestPriority) {
    for (const bool withPriorities : {true, false}) {
        SCOPED_TRACE(withPriorities);
        make(kQuickUnit);
        if (withPriorities) {
            session->setPriority(21, 3);
            session->setPriority(10, 3);
            session->setPriority(99, 11);  // refused: 99 keeps priority 1
            const auto* box = std::get_if<ev::MessageBox>(&events.back().event);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text,
                      "parameter 99: the priority 11 is not a whole number from 1 to 10");
            EXPECT_EQ(session->priority(99), 1);
        }
        pollThree(true);
        clock->run(3000);
        int rows = 0, rowEnds = 0, sinceRate = 0, rates = 0;
        int64_t rateAt = -1;
        const Event* before = nullptr;  // the last Value or CycleDone
        for (std::size_t i = from; i < events.size(); ++i) {
            const Event& e = events[i].event;
            if (const auto* v = std::get_if<ev::Value>(&e)) {
                ++sinceRate;
                rowEnds += withPriorities && v->num != 99;
            }
            if (std::holds_alternative<ev::CycleDone>(e)) rowEnds += !withPriorities;
            if (std::holds_alternative<ev::LogRow>(e)) {
                ++rows;
                ASSERT_TRUE(before);
                if (withPriorities)
                    EXPECT_NE(std::get<ev::Value>(*before).num, 99);
                else
                    EXPECT_TRUE(std::holds_alternative<ev::CycleDone>(*before));
            }
            if (std::holds_alternative<ev::Value>(e) ||
                (!withPriorities && std::holds_alternative<ev::CycleDone>(e)))
                before = &e;
            if (const auto* r = std::get_if<ev::ValueRate>(&e)) {
                const int64_t at = events[i].ns / 1000000;
                if (rateAt >= 0) {
                    EXPECT_NEAR(at - rateAt, 1000, 3);
                    EXPECT_NEAR(r->perSecond, sinceRate, sinceRate * 0.01);
                }
                rateAt = at;
                sinceRate = 0;
                ++rates;
            }
        }
        EXPECT_EQ(rows, rowEnds);
        EXPECT_GT(rows, 300);
        EXPECT_GE(rates, 2);
    }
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
