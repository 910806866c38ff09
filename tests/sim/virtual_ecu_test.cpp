#include "sim/virtual_ecu.h"

#include <gtest/gtest.h>

#include <QSerialPort>

#include <memory>
#include <optional>

namespace darvex {
namespace {

struct Reception {
    int64_t atMs;
    Bytes bytes;
    int64_t atNs = 0;
};

// Records what the port tells its listener; reads every reception at once.
class Recorder : public PortListener {
public:
    VirtualEcu* ecu = nullptr;
    bool closeOnError = false;  // as the session does with a vanished adapter
    std::vector<Reception> receptions;
    std::vector<int> errors;
    std::vector<std::string> events;

    void portReadyRead() override {
        receptions.push_back({ecu->now(), ecu->readAll(), ecu->nowNs()});
    }
    void portError(const PortFailure& failure) override {
        errors.push_back(failure.code());
        events.push_back("error");
        if (closeOnError) ecu->close();
    }
    void portAfterOpen() override { events.push_back("open"); }
    void portBeforeClose() override { events.push_back("close"); }
};

class VirtualEcuTest : public ::testing::Test {
protected:
    void make(const std::string& json, int baud = VirtualEcu::kKLineBaud, bool open = true) {
        ecu = std::make_unique<VirtualEcu>(ParseScenario(json, "t.json"));
        rec.ecu = ecu.get();
        ecu->setListener(&rec);
        ecu->setDeviceName("/dev/ttyUSB0");
        ecu->setBaudRate(baud);
        if (open) {
            ASSERT_TRUE(ecu->open());
        }
    }
    void runTo(int64_t ms) {
        while (t < ms) ecu->advance(++t);
    }
    // 400 ms idle, then break and release alternately for the given times; returns the time
    // of the first break edge.
    int64_t wake(const std::vector<int>& pattern) {
        runTo(t + 400);
        const int64_t start = t;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            ecu->setBreak(i % 2 == 0);
            runTo(t + pattern[i]);
        }
        ecu->setBreak(false);
        return start;
    }
    void send(const Bytes& bytes) {
        for (uint8_t b : bytes) ecu->writeByte(b);
    }
    // Everything received in [from, to], in order.
    Bytes received(int64_t from, int64_t to) const {
        Bytes out;
        for (const Reception& r : rec.receptions)
            if (r.atMs >= from && r.atMs <= to)
                out.insert(out.end(), r.bytes.begin(), r.bytes.end());
        return out;
    }
    std::optional<Bytes> receivedAt(int64_t at) const {
        for (const Reception& r : rec.receptions)
            if (r.atMs == at) return r.bytes;
        return std::nullopt;
    }
    std::optional<Bytes> receivedAtNs(int64_t at) const {
        for (const Reception& r : rec.receptions)
            if (r.atNs == at) return r.bytes;
        return std::nullopt;
    }
    // Woken engine unit; `t` left just after the wake-up answer.
    void wokenEngine(const std::string& extra) {
        make(R"({"id": ["E4", "3A"], "requests": {"21": "14", "2102": "1415"})" + extra + "}");
        wake({1800});
        runTo(t + 2100);
        ASSERT_TRUE(ecu->awake());
        rec.receptions.clear();
    }

    Recorder rec;
    std::unique_ptr<VirtualEcu> ecu;
    int64_t t = 0;
};

// The wake-up patterns of the unit families and broken ones: what the unit reads, and what
// the tester hears (the zero byte of each break stretch, then the unit's answer).
TEST_F(VirtualEcuTest, WakeUpPatterns) {
    struct Case {
        const char* unit;
        std::vector<int> pattern;
        int baud;
        std::optional<uint8_t> heard;
        Bytes tester;
    };
    const Bytes answer{0x55, 0xEF, 0x85};
    auto with = [&](Bytes zeros) {
        zeros.insert(zeros.end(), answer.begin(), answer.end());
        return zeros;
    };
    const Case cases[] = {
        {"ENGINE", {1800}, 15625, 0x00, with({0})},
        {"AT", {200, 200, 1400}, 15625, 0x01, with({0, 0})},
        {"ABS", {600, 200, 1000}, 15625, 0x04, with({0, 0})},
        {"IMMO", {200, 200, 400, 200, 600}, 15625, 0x89, with({0, 0, 0})},
        {"AT", {230, 170, 1400}, 15625, 0x01, with({0, 0})},    // an edge 30 ms late still reads
        {"AT", {200, 290, 1310}, 15625, std::nullopt, {0, 0}},  // 90 ms late: bit unclear
        {"ENGINE", {2000}, 15625, std::nullopt, {0}},           // stop bit low
        {"ENGINE", {200, 200, 1400}, 15625, 0x01, {0, 0}},      // someone else's address
        {"ENGINE", {1800}, 9600, 0x00, {0}},                    // right address, wrong rate
        {"SCI", {1800}, 15625, 0x00, {0}},                      // no break wake-up at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " pattern of " + std::to_string(c.pattern.size()));
        t = 0;
        rec.receptions.clear();
        make(std::string(R"({"unit": ")") + c.unit + R"(", "id": ["E4", "3A"]})", c.baud);
        const int64_t start = wake(c.pattern);
        runTo(start + 3000);
        if (c.heard) {
            EXPECT_EQ(ecu->heardAddresses(), std::vector<uint8_t>{*c.heard});
        } else {
            EXPECT_TRUE(ecu->heardAddresses().empty());
        }
        EXPECT_EQ(received(0, t), c.tester);
    }
}

TEST_F(VirtualEcuTest, WakeUpTimingAndChunks) {
    make(R"({"id": ["E4", "3A"], "wakeup_chunks": [1, 1], "wakeup_reply": "55EF8501"})");
    const int64_t start = wake({1800});
    runTo(start + 3000);
    // One byte is 0.64 ms at 15625 bit/s; each chunk arrives with its last byte.
    constexpr int64_t kMs = 1000000, kByte = 640000;
    EXPECT_EQ(receivedAtNs((start + 1800) * kMs + kByte),
              Bytes{0x00});  // the break's own zero byte
    const int64_t answerAt = (start + 2000 + 20) * kMs;
    EXPECT_EQ(rec.receptions.size(), 4u);
    EXPECT_EQ(receivedAtNs(answerAt + kByte), Bytes{0x55});
    EXPECT_EQ(receivedAtNs(answerAt + 2 * kByte), Bytes{0xEF});
    EXPECT_EQ(receivedAtNs(answerAt + 4 * kByte), (Bytes{0x85, 0x01}));  // the rest in one piece
}

TEST_F(VirtualEcuTest, EchoThenAnswer) {
    struct Case {
        const char* extra;
        Bytes request;
        std::vector<std::pair<int64_t, Bytes>> expected;  // microseconds after the write
    };
    // 640 us a byte at 15625 bit/s; the turnaround counts from the request's last byte.
    const Case cases[] = {
        {"", {0x21}, {{640, {0x21}}, {3280, {0x14}}}},
        {"", {0x21, 0x02}, {{1280, {0x21, 0x02}}, {4560, {0x14, 0x15}}}},
        {R"(, "echo": false)", {0x21}, {{3280, {0x14}}}},
        {R"(, "reply_delay_ms": 0)", {0x21}, {{640, {0x21}}, {1280, {0x14}}}},
        {R"(, "reply_delay_ms": 0.5)", {0x21}, {{640, {0x21}}, {1780, {0x14}}}},
        {R"(, "reply_delay_ms": 7)", {0x21}, {{640, {0x21}}, {8280, {0x14}}}},
        {"", {0x55}, {{640, {0x55}}}},  // unknown request: echo only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        t = 0;
        wokenEngine(c.extra);
        const int64_t at = t;
        send(c.request);
        runTo(at + 20);
        ASSERT_EQ(rec.receptions.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(rec.receptions[i].atNs - at * 1000000, c.expected[i].first * 1000);
            EXPECT_EQ(rec.receptions[i].bytes, c.expected[i].second);
        }
    }
    ASSERT_FALSE(ecu->requests().empty());
    EXPECT_EQ(ecu->requests().back().bytes, Bytes{0x55});
}

TEST_F(VirtualEcuTest, AsleepUnitOnlyEchoes) {
    make(R"({"id": ["E4", "3A"], "requests": {"21": "14"}})");
    runTo(100);
    send({0xFE});
    runTo(110);
    send({0x21});
    runTo(200);
    EXPECT_EQ(received(0, t), (Bytes{0xFE, 0x21}));
}

TEST_F(VirtualEcuTest, SciUnitAnswersOnlyAtItsRate) {
    make(R"({"unit": "SCI", "id": ["E0", "22"], "sci": {"baud": 1953}})", 1953);
    runTo(3000);
    send({0xFE});
    runTo(3200);
    send({0xFF});
    runTo(3300);
    EXPECT_EQ(received(0, t), (Bytes{0xFE, 0xE0, 0xFF, 0x22}));

    ecu->setBaudRate(2400);
    rec.receptions.clear();
    send({0xFE});
    runTo(3400);
    EXPECT_EQ(received(0, t), Bytes{0xFE});
}

TEST_F(VirtualEcuTest, SilenceMutesTheUnitButNotTheEcho) {
    make(R"({"id": ["E4", "3A"], "requests": {"21": "14"},
             "faults": [{"at_ms": 3000, "silence_ms": 1000}]})");
    wake({1800});  // first break edge at 400, answer due at 2420
    runTo(2900);
    // An answer due in the window is lost, and so is a request heard in it.
    for (int64_t at : {2950, 2994, 2998, 3996, 4000}) {
        runTo(at);
        rec.receptions.clear();
        send({0x21});
        runTo(at + 4);
        const bool silent = at + 3 >= 3000 && at < 4000;  // the answer would arrive 3.28 ms after
        EXPECT_EQ(received(0, t), silent ? Bytes{0x21} : (Bytes{0x21, 0x14})) << at;
    }
}

TEST_F(VirtualEcuTest, NoiseAppearsAtItsTime) {
    make(R"({"id": ["E4", "3A"], "faults": [{"at_ms": 100, "noise": "A5C3"}]})", 15625, false);
    runTo(50);  // faults count from opening the port
    ASSERT_TRUE(ecu->open());
    runTo(400);
    ASSERT_EQ(rec.receptions.size(), 1u);
    EXPECT_EQ(rec.receptions[0].atMs, 150);
    EXPECT_EQ(rec.receptions[0].bytes, (Bytes{0xA5, 0xC3}));
}

// A recorded noisy line may hold millions of faults: each comes at its time, and a millisecond
// of the line costs the same however many there are (a look at every fault on every advance
// made this take hours).
TEST_F(VirtualEcuTest, ManyFaultsEachAtItsTime) {
    std::string json = R"({"id": ["E4", "3A"], "faults": [)";
    constexpr int kFaults = 100000;
    for (int i = 1; i <= kFaults; ++i)
        json += std::string(i > 1 ? "," : "") + R"({"at_ms": )" + std::to_string(i * 2) +
                R"(, "noise": "A5"})";
    json += R"(, {"at_ms": 1000, "silence_ms": 10}]})";
    make(json, 15625);
    runTo(2 * kFaults + 100);
    std::size_t bytes = 0;
    for (const Reception& r : rec.receptions) bytes += r.bytes.size();
    EXPECT_EQ(bytes, std::size_t(kFaults));
    EXPECT_EQ(rec.receptions.back().atMs, 2 * kFaults);
}

TEST_F(VirtualEcuTest, AdapterOffTheCarHearsNothingAtAll) {
    // Off from the start, and off for a while in the middle of a conversation.
    make(R"({"id": ["E4", "3A"], "connected": false, "faults": [{"at_ms": 50, "noise": "A5"}]})");
    wake({1800});
    send({0xFE});
    runTo(t + 100);
    EXPECT_TRUE(rec.receptions.empty());
    EXPECT_FALSE(ecu->awake());

    t = 0;
    rec = Recorder();
    make(
        R"({"id": ["E4", "3A"], "requests": {"21": "14"}, "faults": [{"at_ms": 3000, "disconnect_ms": 1000}]})");
    wake({1800});
    runTo(3000);
    rec.receptions.clear();
    send({0x21});
    runTo(3990);
    EXPECT_TRUE(rec.receptions.empty());
    runTo(4000);
    send({0x21});
    runTo(4005);
    EXPECT_EQ(received(0, t), (Bytes{0x21, 0x14}));
}

TEST_F(VirtualEcuTest, AnswersSpoiledForAWhile) {
    struct Case {
        const char* fault;
        Bytes heard;  // echo and answer of 21
    };
    const Case cases[] = {
        {R"({"at_ms": 3000, "wrong_ms": 500})", {0x21, 0xEB}},
        {R"({"at_ms": 3000, "long_ms": 500})", {0x21, 0x14, 0x00}},
        {R"({"at_ms": 2990, "rate_ms": 500})", {0x21}},      // the request falls in it
        {R"({"at_ms": 2990, "echo_off_ms": 500})", {0x14}},  // answered, its echo not heard
        {R"({"at_ms": 3000, "noise": "A5", "repeat_ms": 3})",
         {0x21, 0xA5, 0xA5, 0xA5, 0x14}},  // answer at 3002.28
    };
    for (const Case& c : cases) {
        t = 0;
        rec = Recorder();
        make(std::string(R"({"id": ["E4", "3A"], "requests": {"21": "14"}, "faults": [)") +
             c.fault + "]}");
        wake({1800});
        runTo(2999);
        rec.receptions.clear();
        send({0x21});
        runTo(3010);
        EXPECT_EQ(received(0, t), c.heard) << c.fault;
        // Over, the unit answers as before.
        runTo(3600);
        rec.receptions.clear();
        send({0x21});
        runTo(3610);
        EXPECT_EQ(received(0, t), (Bytes{0x21, 0x14})) << c.fault;
    }
}

TEST_F(VirtualEcuTest, UnplugReportsOnceAndEveryLaterOperationFails) {
    for (bool closeOnError : {false, true}) {
        SCOPED_TRACE(closeOnError);
        t = 0;
        rec = Recorder();
        rec.closeOnError = closeOnError;
        make(R"({"id": ["E4", "3A"], "faults": [{"at_ms": 900, "unplug": true}]})");
        send({0x21});
        runTo(899);
        EXPECT_TRUE(ecu->isOpen());
        runTo(2000);
        EXPECT_FALSE(ecu->isOpen());
        // A vanished device is a resource error, as QSerialPort reports it, and reported after
        // the dead handle has closed, as the serial port does.
        EXPECT_EQ(rec.errors, std::vector<int>{QSerialPort::ResourceError});
        EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "close", "error"}));

        rec.errors.clear();
        EXPECT_FALSE(ecu->writeByte(0xFD));
        EXPECT_FALSE(ecu->setBreak(true));
        EXPECT_FALSE(ecu->open());
        EXPECT_EQ(rec.errors.size(), 3u);
        EXPECT_TRUE(ecu->readAll().empty());
        ecu->close();  // closing a closed port does nothing
        EXPECT_EQ(rec.events.back(), "error");
    }
}

TEST_F(VirtualEcuTest, ClosedPortRefusesWithOneErrorEach) {
    make(R"({"id": ["E4", "3A"]})");
    ecu->close();
    rec.errors.clear();
    EXPECT_FALSE(ecu->setRts(true));
    EXPECT_FALSE(ecu->setDtr(true));
    EXPECT_FALSE(ecu->clearInput());
    EXPECT_FALSE(ecu->writeByte(0x00));
    EXPECT_EQ(rec.errors, std::vector<int>(4, QSerialPort::NotOpenError));
    EXPECT_TRUE(ecu->setBaudRate(1953));  // a setting, kept for the next open
    ASSERT_TRUE(ecu->open());
    EXPECT_EQ(ecu->baudRate(), 1953);
    EXPECT_TRUE(ecu->setRts(true));
    EXPECT_TRUE(ecu->rts());
}

// The shipped engine unit through what a session does: wake-up, identification, a trouble-code
// read, the clear command, the read again, and a running test.
TEST_F(VirtualEcuTest, DefaultEngineScenarioSession) {
    ecu = std::make_unique<VirtualEcu>(
        LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/engine.json"));
    rec.ecu = ecu.get();
    ecu->setListener(&rec);
    ecu->setBaudRate(VirtualEcu::kKLineBaud);
    ASSERT_TRUE(ecu->open());
    const int64_t start = wake({1800});
    runTo(start + 2100);
    const Bytes sync = received(0, t);
    ASSERT_EQ(sync.size(), 4u);  // what the engine family expects: 4 bytes, 0x55 second
    EXPECT_EQ(sync[1], 0x55);

    // Each request with its echo stripped, as the session's receiver sees it.
    auto ask = [&](uint8_t b) {
        rec.receptions.clear();
        send({b});
        runTo(t + 5);
        Bytes r = received(0, t);
        EXPECT_FALSE(r.empty());
        if (!r.empty() && r[0] == b) r.erase(r.begin());
        return r;
    };
    EXPECT_EQ(ask(0xFE), Bytes{0xE4});
    EXPECT_EQ(ask(0xFF), Bytes{0x3A});
    EXPECT_EQ(ask(0xFD), Bytes{0x20});
    EXPECT_EQ(ask(0x40), Bytes{0x05});
    EXPECT_EQ(ask(0x45), Bytes{0x24});
    ask(0xFE);  // the clear command
    ask(0xFF);
    EXPECT_EQ(ask(0x40), Bytes{0x00});
    EXPECT_EQ(ask(0x45), Bytes{0x00});
    EXPECT_EQ(ask(0xD8), Bytes{0x00});
    int running = 0;
    while (ask(0xF9) == Bytes{0xFF} && running < 100) ++running;
    EXPECT_EQ(running, 5);
    EXPECT_EQ(ask(0xFC), Bytes{0x00});
    EXPECT_EQ(ask(0xFA), Bytes{0x00});
}

}  // namespace
}  // namespace darvex
