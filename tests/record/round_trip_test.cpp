// Recording a session and replaying the recording: the virtual ECU stands in for the car, the
// recording is played by another virtual ECU, and the two sessions must see the same events at
// the same moments.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "record/recording_port.h"
#include "session/session_fixture.h"
#include "session/virtual_clock.h"
#include "sim/virtual_ecu.h"

namespace darvex {
namespace {

namespace fs = std::filesystem;

std::string hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X", x);
        s += buf;
    }
    return s;
}

// One event, with what a person or a log would see of it.
std::string Digest(const Event& e) {
    std::string what = std::to_string(e.index());
    std::visit(
        Overloaded{
            [&](const ev::Line& l) { what += (l.sent ? " tx " : " rx ") + hex(l.bytes); },
            [&](const ev::Value& v) {
                what += " " + std::to_string(v.num) + "=" + std::to_string(v.raw) + " " + v.text;
            },
            [&](const ev::Outcome& o) { what += " " + std::to_string(int(o.code)) + " " + o.text; },
            [&](const ev::Identified& i) { what += " " + i.id; },
            [&](const ev::DtcLine& d) { what += " " + d.n + " " + d.text; },
            [&](const ev::TestState& t) {
                what += " " + t.name + " " + std::to_string(int(t.state));
            },
            [&](const ev::MessageBox& m) { what += " " + m.text; },
            [&](const ev::PortError& p) { what += " " + std::to_string(p.code); },
            [&](const ev::Restarts& r) { what += " " + std::to_string(r.count); },
            [&](const ev::DriverSteps& d) { what += " " + std::to_string(d.count); },
            [&](const ev::Phase& p) { what += " " + std::to_string(int(p.phase)); },
            [&](const ev::PortState& p) { what += " " + p.name + (p.open ? " open" : " closed"); },
            [&](const auto&) {},
        },
        e);
    return what;
}

// What happens to the unit, as a technician's session would do it.
using Script =
    std::function<void(Session&, VirtualClock&, const std::function<bool()>& identified)>;

void FullSession(Session& s, VirtualClock& clock, const std::function<bool()>& identified) {
    s.start();
    if (!clock.runUntil(identified, 20000)) return;
    s.readCodes();
    clock.run(1500);
    s.poll(0);
    s.poll(0);
    s.showData();
    clock.run(7000);
    s.clearCodes();
    clock.run(2500);
    s.selectTest(0);
    s.runTest();
    clock.run(2500);
    s.stop();
    clock.run(500);
}

// Polling the engine speed alone for a while.
void PollSession(Session& s, VirtualClock& clock, const std::function<bool()>& identified) {
    s.start();
    if (!clock.runUntil(identified, 20000)) return;
    s.poll(0);
    s.showData();
    clock.run(12000);
}

int FamilyOf(const Scenario& sc) {
    return int(sc.unit);
}  // the unit list's order

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/darvex-record-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `script` against `scenario`, recording into `record` when given; the events with
    // their moments. `during` runs once a millisecond (to look at the file, to pull the plug).
    std::vector<std::string> run(
        const Scenario& scenario, const Script& script, const std::string& record = "",
        const std::function<void(int64_t, VirtualEcu&)>& during = nullptr) {
        VirtualEcu ecu(scenario);
        // Paced by the session's own clock too, so that the file is seen written as it goes.
        RecordingPort recorder(
            ecu, [&ecu] { return ecu.nowNs(); }, [&ecu] { return ecu.nowNs(); });
        std::vector<std::string> trace;
        bool identified = false;
        std::unique_ptr<Session> session;
        session = std::make_unique<Session>(recorder, [&](const Event& e) {
            trace.push_back(std::to_string(session->now()) + " " + Digest(e));
            if (auto* o = std::get_if<ev::Outcome>(&e))
                identified = identified || o->code == Outcome::ListsSetUp;
        });
        session->setLanguage("en");
        session->setCatalog(MakeCatalog());
        session->selectFamily(FamilyOf(scenario));
        if (partLimit_) recorder.setPartLimit(partLimit_);
        recorder.setPartHandler([this](const std::string& part) { parts_.push_back(part); });
        if (!record.empty()) {
            std::string error;
            EXPECT_TRUE(recorder.start(record, scenario.unit, "darvex test", error)) << error;
            recorder.setStoppedHandler([](const std::string& why) { ADD_FAILURE() << why; });
        }
        VirtualClock clock(*session, [&](int64_t t) {
            ecu.advance(t);
            if (during) during(t, ecu);
        });
        EXPECT_TRUE(session->openPort("/dev/ttyVIRTUAL"));
        script(*session, clock, [&] { return identified; });
        session->exit();
        writes_ = recorder.writes();
        EXPECT_EQ(recorder.stop(), "");
        session.reset();
        return trace;
    }

    static void expectSame(const std::vector<std::string>& a, const std::vector<std::string>& b,
                           const std::string& what) {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        if (i == a.size() && i == b.size()) return;
        ADD_FAILURE() << what << ": the replay differs at event " << i << " of " << a.size() << "/"
                      << b.size() << ":\n  recorded: " << (i < a.size() ? a[i] : "(end)")
                      << "\n  replayed: " << (i < b.size() ? b[i] : "(end)");
    }

    std::string dir_;
    int writes_ = 0;
    std::size_t partLimit_ = 0;       // the recorder's own when 0
    std::vector<std::string> parts_;  // the files of the parts after the first
};

TEST_F(RoundTrip, EveryShippedScenarioReplaysAsRecorded) {
    for (const char* name : {"engine", "at", "sci", "no-answer", "no-adapter", "faults"}) {
        SCOPED_TRACE(name);
        const Scenario car =
            LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/" + name + ".json");
        const std::string file = dir_ + "/" + name + ".json";
        const auto recorded = run(car, FullSession, file);
        EXPECT_GT(writes_, 3);  // written as it went, not only at the end
        Scenario replay;
        try {
            replay = LoadScenarioFile(file);
        } catch (const ScenarioError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(replay.unit, car.unit);
        expectSame(recorded, run(replay, FullSession), name);
        // A recording of the replay replays the same again.
        const std::string again = dir_ + "/" + name + "-again.json";
        expectSame(recorded, run(replay, FullSession, again),
                   std::string(name) + " recorded twice");
    }
}

// The car's faults come back: the stray byte as noise, the mute spell as a silence, the
// pulled-out adapter as an unplug, each at its moment.
TEST_F(RoundTrip, FaultsAreRecordedAsFaults) {
    const Scenario car = LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/faults.json");
    const std::string file = dir_ + "/faults.json";
    const auto recorded = run(car, PollSession, file);
    const Scenario replay = LoadScenarioFile(file);
    bool noise = false, silence = false, unplug = false;
    for (const Fault& f : replay.faults) {
        noise = noise || (f.kind == Fault::Kind::Noise && f.atMs == 100 && f.noise == Bytes{0xA5});
        silence = silence || (f.kind == Fault::Kind::Silence && f.atMs >= 5000 && f.atMs < 5200);
        unplug = unplug || (f.kind == Fault::Kind::Unplug && f.atMs == 12000);
    }
    EXPECT_TRUE(noise && silence && unplug) << std::ifstream(file).rdbuf();
    EXPECT_EQ(replay.recorded.at("id"), "E43A");
    EXPECT_EQ(replay.recorded.at("program"), "darvex test");
    EXPECT_EQ(replay.recorded.count("at"), 1u);
    expectSame(recorded, run(replay, PollSession), "faults");
}

// Cut short: the file on disk in the middle of a log (what Ctrl+C or a killed program leaves)
// is a scenario, and so is the file of a session whose adapter was pulled out.
TEST_F(RoundTrip, ARecordingCutShortIsAScenario) {
    const Scenario car = LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/engine.json");
    const std::string file = dir_ + "/cut.json";
    int looked = 0;
    const auto recorded = run(car, FullSession, file, [&](int64_t t, VirtualEcu& ecu) {
        if (t % 1000 == 500 && fs::exists(file)) {
            try {
                LoadScenarioFile(file);
                ++looked;
            } catch (const ScenarioError& e) {
                ADD_FAILURE() << "at " << t << " ms: " << e.what();
            }
        }
        if (t == 6000) ecu.injectFault(Fault{Fault::Kind::Unplug, 0, 0, {}});
    });
    EXPECT_GT(looked, 5);
    const Scenario replay = LoadScenarioFile(file);
    ASSERT_FALSE(replay.faults.empty());
    EXPECT_EQ(replay.faults.back().kind, Fault::Kind::Unplug);
    EXPECT_EQ(replay.faults.back().atMs, 6000);
    EXPECT_FALSE(replay.requests.empty());
    expectSame(recorded, run(replay, FullSession), "unplugged");
}

// The adapter's echo gone for a stretch (noise where it belonged, a line that carried something
// else): each request in it was a line fault for the session, and the replay has the same
// stretch, not a vote over the whole session that gives the replay no echo (or no fault) at all.
TEST_F(RoundTrip, EchoMissedForAStretchReplaysAsRecorded) {
    for (const char* stretch : {"250", "600"}) {
        SCOPED_TRACE(stretch);
        const Scenario car =
            ParseScenario(std::string(R"({"id": ["E4", "3A"], "requests": {"FD": "20", "21": "19"},
                "faults": [{"at_ms": 8000, "echo_off_ms": )") +
                              stretch + "}]}",
                          "car");
        const std::string file = dir_ + "/echo.json";
        const auto recorded = run(car, PollSession, file);
        const Scenario replay = LoadScenarioFile(file);
        EXPECT_TRUE(replay.echo);
        ASSERT_EQ(replay.faults.size(), 1u) << std::ifstream(file).rdbuf();
        EXPECT_EQ(replay.faults[0].kind, Fault::Kind::EchoOff);
        EXPECT_GE(replay.faults[0].atMs, 8000);
        EXPECT_LT(replay.faults[0].atMs, 8100);
        expectSame(recorded, run(replay, PollSession), "echo stretch");
    }
}

// A recording that would outgrow what a replay reads goes on in parts (here with a limit of
// 40 KB instead of 64 MB), each a scenario of its own: within the limit, and replayed alone it
// wakes and identifies the unit and gives values, first the one the part before ended with.
// (Before: one file that outgrew the replay's limit.)
TEST_F(RoundTrip, ALongRecordingGoesOnInPartsThatReplayAlone) {
    const Scenario car = ParseScenario(
        R"({"id": ["E4", "3A"], "requests": {"FD": "20", "21": {"ramp": [0, 255], "period_ms": 2560}}})",
        "car");
    const auto pollFor = [](int64_t ms) -> Script {
        return [ms](Session& s, VirtualClock& clock, const std::function<bool()>& id) {
            s.start();
            if (!clock.runUntil(id, 20000)) return;
            s.poll(0);
            s.showData();
            clock.run(ms);
        };
    };
    partLimit_ = 40 * 1024;
    const std::string file = dir_ + "/long.json";
    run(car, pollFor(600000), file);
    ASSERT_GE(parts_.size(), 2u);
    EXPECT_EQ(parts_[0], dir_ + "/long-2.json");
    std::vector<std::string> files{file};
    files.insert(files.end(), parts_.begin(), parts_.end());
    std::optional<Bytes> endedWith;
    for (const std::string& part : files) {
        SCOPED_TRACE(part);
        EXPECT_LE(fs::file_size(part), partLimit_);
        const Scenario replay = LoadScenarioFile(part);
        const TimedAnswers& rpm = replay.requests.at(Bytes{0x21}).timed;
        ASSERT_GT(rpm.size(), 1u);
        if (endedWith) {
            EXPECT_EQ(rpm.entry(0).first, 0);
            EXPECT_TRUE(rpm.entry(0).second == endedWith);
        }
        endedWith = rpm.entry(rpm.size() - 1).second;
        int identified = 0, values = 0;
        for (const std::string& e : run(replay, pollFor(20000))) {
            identified += e.find(" E43A") != std::string::npos;
            values += e.find('=') != std::string::npos;
        }
        EXPECT_GT(identified, 0);
        EXPECT_GT(values, 100);
    }
}

// Asked for what the car never answered, the replay stays silent; asked later than the
// recording lasted, it keeps the last answers.
TEST_F(RoundTrip, UnansweredRequestsStaySilent) {
    const Scenario car = ParseScenario(
        R"({"id": ["E4", "3A"], "requests": {"FD": "20", "40": "05", "41": "02", "10": "64",
        "21": {"ramp": [10, 200], "period_ms": 1000}, "02": {"sequence": ["10", "11"], "repeat_last": false}},
        "tests": {"D8": {"reply": "00", "running": 2}}, "clear": {"zero": ["40", "41"]}})",
        "car");
    const std::string file = dir_ + "/ramp.json";
    const auto recorded = run(car, FullSession, file);
    if (getenv("DUMP"))
        for (auto& l : recorded) printf("%s\n", l.c_str());
    const Scenario replay = LoadScenarioFile(file);
    for (const auto& [request, answer] : replay.requests)
        EXPECT_EQ(car.requests.count(request), 1u)
            << "never answered, yet listed: " << hex(request);
    ASSERT_EQ(replay.requests.count(Bytes{0x21}), 1u);
    EXPECT_EQ(replay.requests.at(Bytes{0x21}).kind, ValueSource::Kind::Timed)
        << std::ifstream(file).rdbuf();
    expectSame(recorded, run(replay, FullSession), "ramp");
}

// Links planted where a temporary file of the recording could go (its name with ".tmp", "~")
// are never written through; each write replaces the file, and no temporary file is left.
TEST_F(RoundTrip, PlantedLinksBesideTheRecordingAreNeverWrittenThrough) {
    const Scenario car = LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/engine.json");
    const std::string victim = dir_ + "/victim", file = dir_ + "/car.json";
    std::ofstream(victim) << "victim";
    for (const std::string& planted : {file + ".tmp", file + "~", dir_ + "/.car.json.tmp"})
        fs::create_symlink(victim, planted);
    run(car, PollSession, file);
    EXPECT_GT(writes_, 3);
    std::stringstream kept;
    kept << std::ifstream(victim).rdbuf();
    EXPECT_EQ(kept.str(), "victim");
    EXPECT_NO_THROW(LoadScenarioFile(file));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) entries += !e.path().empty();
    EXPECT_EQ(entries, 5) << "the recording, the victim and the three links";
}

// How a port's failure is recorded: a loss of the line while open, or reported right after the
// port closed its dead handle (the serial port's order), is the unplug at that moment; any other
// failure, or one after a close that was no loss, is not.
TEST(RecordingFaults, PortFailuresAreUnplugsWhereTheLineWasLost) {
    constexpr int64_t ms = 1000000;
    struct Case {
        const char* what;
        std::function<void(Recording&)> feed;
        int64_t unplugMs;  // -1: none
    };
    const Case cases[] = {
        {"lost while open", [](Recording& r) { r.failed(3000 * ms, true); }, 3000},
        {"closed, then the loss reported",
         [](Recording& r) {
             r.closed(3000 * ms);
             r.failed(3000 * ms + 20000, true);
         },
         3000},
        {"another failure while open", [](Recording& r) { r.failed(3000 * ms, false); }, -1},
        {"closed, then an open that fails",
         [](Recording& r) {
             r.closed(3000 * ms);
             r.failed(4000 * ms, false);
         },
         -1},
        {"reopened, lost, closed",
         [](Recording& r) {
             r.closed(3000 * ms);
             r.opened(4000 * ms, 15625);
             r.closed(5000 * ms);
             r.failed(5000 * ms, true);
         },
         5000},
    };
    for (const Case& c : cases) {
        Recording rec;
        rec.opened(0, 15625);
        rec.wrote(1000 * ms, 0x21);
        rec.received(1003 * ms, {0x21, 0x19});
        c.feed(rec);
        rec.finish(9000 * ms);
        const Scenario replay =
            ParseScenario(rec.scenarioText({"2026-12-13T00:00:00Z", "darvex test"}), "r");
        int64_t unplug = -1;
        for (const Fault& f : replay.faults)
            if (f.kind == Fault::Kind::Unplug) unplug = f.atMs;
        EXPECT_EQ(unplug, c.unplugMs) << c.what;
    }
}

// The echo as the recorder reads it: the adapter's from the start, stretches without it as
// faults; no echo at all only when it never came. Before: the majority of requests decided one
// "echo" for the whole session.
TEST(RecordingFaults, EchoIsRecordedPerStretch) {
    constexpr int64_t ms = 1000000;
    struct Case {
        const char* heard;  // per request, 70 ms apart: + echo heard, - not
        bool echo;
        std::vector<std::pair<int64_t, int64_t>> off;  // echo_off_ms faults: at, for
    };
    const Case cases[] = {
        {"++++", true, {}},
        {"----", false, {}},
        {"+---+", true, {{70, 210}}},  // mostly without, yet the echo is there
        {"++--", true, {{140, Recording::kForeverMs}}},
        {"+-+-+", true, {{70, 70}, {210, 70}}},
    };
    for (const Case& c : cases) {
        Recording rec;
        rec.opened(0, 15625);
        int64_t t = 0;
        for (const char* h = c.heard; *h; ++h, t += 70 * ms) {
            rec.wrote(t, 0x21);
            rec.received(t + 3 * ms, *h == '+' ? Bytes{0x21, 0x19} : Bytes{0xA5, 0x19});
        }
        rec.finish(t + 1000 * ms);
        const Scenario replay =
            ParseScenario(rec.scenarioText({"2026-12-13T00:00:00Z", "darvex test"}), "r");
        EXPECT_EQ(replay.echo, c.echo) << c.heard;
        std::vector<std::pair<int64_t, int64_t>> off;
        for (const Fault& f : replay.faults)
            if (f.kind == Fault::Kind::EchoOff) off.push_back({f.atMs, f.forMs});
        EXPECT_EQ(off, c.off) << c.heard;
    }
}

// A flood of random bytes on the line, right after a request: the answer takes a few bytes, the
// rest is noise, and a noise run of any length is one flood; the scenario stays small and
// replays. (Before: one fault per reception, and the answer took the whole flood.)
TEST(RecordingBounds, ARandomNoiseFloodCostsAFixedAmount) {
    Recording rec;
    rec.opened(0, 10400);
    rec.wrote(1000000, 0x21);
    std::mt19937 random(7);
    const int64_t step = 100000;  // a reception every 100 microseconds, for a minute
    for (int64_t ns = 2000000; ns < 62000000000LL; ns += step) {
        Bytes b(1 + random() % 8);
        for (uint8_t& x : b) x = uint8_t(random());
        rec.received(ns, b);
    }
    rec.finish(62000000000LL);
    const std::string text = rec.scenarioText({"2026-12-13T00:00:00Z", "darvex test"});
    EXPECT_LT(text.size(), 16384u);
    const Scenario replay = ParseScenario(text, "flood");
    ASSERT_FALSE(replay.faults.empty());
    const Fault& last = replay.faults.back();
    EXPECT_EQ(last.kind, Fault::Kind::Noise);
    EXPECT_GE(last.atMs + last.forMs, 61990);  // the flood lasts to the end
    EXPECT_LE(last.noise.size(), 64u);
    for (const auto& [request, answer] : replay.requests) EXPECT_LE(answer.constant.size(), 64u);
}

}  // namespace
}  // namespace darvex
