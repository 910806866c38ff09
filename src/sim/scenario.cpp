#include "sim/scenario.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "protocol/hex_text.h"

namespace darvex {

namespace {

constexpr int64_t kMaxMs = int64_t(1) << 40;        // far beyond any session, far from overflow
constexpr std::uintmax_t kMaxFileSize = 64u << 20;  // scenarios are a few kilobytes
constexpr std::size_t kQuoteMax = 40;

// A value or key in a message: a short piece of it, not megabytes.
std::string shortText(const std::string& s, std::size_t max = kQuoteMax) {
    return s.size() > max ? s.substr(0, max) + "..." : s;
}

// JSON has no comments; ours may carry // line comments. They become blanks so that the
// parser's offsets still point at the right line and column of the file.
std::string StripLineComments(const std::string& text) {
    std::string out = text;
    bool inString = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        }
    }
    return out;
}

std::string LineColumn(const std::string& text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    Scenario parse(const QJsonObject& root) {
        Scenario s;
        s.fileName = file_;
        checkKeys(root, "",
                  {"unit", "address", "baud", "wakeup_reply", "wakeup_chunks", "wakeup_delay_ms",
                   "id", "echo", "connected", "reply_delay_ms", "requests", "clear", "tests", "sci",
                   "faults", "recorded"});
        if (root.contains("unit")) s.unit = unit(root["unit"], "unit");
        s.address = Profile(s.unit).address;
        if (root.contains("address")) {
            const Bytes a = hex(root["address"], "address");
            if (a.size() != 1) fail("address", "must be one byte (two hexadecimal digits)");
            s.address = a[0];
        }
        if (root.contains("baud")) s.baud = int(number(root["baud"], "baud", 1, 10000000));
        if (root.contains("wakeup_reply"))
            s.wakeupReply = hex(root["wakeup_reply"], "wakeup_reply", true);
        if (root.contains("wakeup_chunks")) {
            const QJsonArray a = array(root["wakeup_chunks"], "wakeup_chunks");
            for (int i = 0; i < a.size(); ++i)
                s.wakeupChunks.push_back(int(number(a[i], index("wakeup_chunks", i), 1, 255)));
        }
        if (root.contains("wakeup_delay_ms"))
            s.wakeupDelayMs = number(root["wakeup_delay_ms"], "wakeup_delay_ms", 0, kMaxMs);
        if (!root.contains("id")) fail("id", "missing: give the two identifier halves");
        const QJsonArray id = array(root["id"], "id");
        if (id.size() != 2) fail("id", "must hold exactly two hexadecimal texts");
        s.id1 = hex(id[0], "id[0]");
        s.id2 = hex(id[1], "id[1]");
        if (root.contains("echo")) {
            if (!root["echo"].isBool()) fail("echo", "must be true or false");
            s.echo = root["echo"].toBool();
        }
        if (root.contains("connected")) {
            if (!root["connected"].isBool()) fail("connected", "must be true or false");
            s.connected = root["connected"].toBool();
        }
        if (root.contains("reply_delay_ms"))
            s.replyDelayMs = fraction(root["reply_delay_ms"], "reply_delay_ms", 0, 1e9);
        if (root.contains("requests")) parseRequests(root["requests"], s);
        if (root.contains("clear")) parseClear(root["clear"], s);
        if (root.contains("tests")) parseTests(root["tests"], s);
        if (root.contains("sci")) {
            const QJsonObject sci = object(root["sci"], "sci");
            checkKeys(sci, "sci", {"baud"});
            if (sci.contains("baud")) s.sciBaud = int(number(sci["baud"], "sci.baud", 1, 10000000));
        }
        if (root.contains("faults")) parseFaults(root["faults"], s);
        if (root.contains("recorded")) {
            const QJsonObject r = object(root["recorded"], "recorded");
            checkKeys(r, "recorded", {"at", "program", "id"});
            for (auto it = r.begin(); it != r.end(); ++it) {
                if (!it.value().isString())
                    fail(join("recorded", it.key().toStdString()), "must be a text");
                s.recorded[it.key().toStdString()] = it.value().toString().toStdString();
            }
        }
        return s;
    }

private:
    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw ScenarioError(file_ + ": " + shortText(path, 2 * kQuoteMax) + ": " + what);
    }

    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string index(const std::string& path, int i) {
        return path + "[" + std::to_string(i) + "]";
    }

    void checkKeys(const QJsonObject& o, const std::string& path,
                   std::initializer_list<const char*> allowed) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string key = it.key().toStdString();
            bool known = false;
            for (const char* a : allowed) known = known || key == a;
            if (!known) {
                std::string list;
                for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
                fail(join(path, key), "unknown key (known here: " + list + ")");
            }
        }
    }

    QJsonObject object(const QJsonValue& v, const std::string& path) const {
        if (!v.isObject()) fail(path, "must be an object { ... }");
        return v.toObject();
    }
    QJsonArray array(const QJsonValue& v, const std::string& path) const {
        if (!v.isArray()) fail(path, "must be a list [ ... ]");
        return v.toArray();
    }

    int64_t number(const QJsonValue& v, const std::string& path, int64_t min, int64_t max) const {
        if (!v.isDouble()) fail(path, "must be a whole number");
        const double d = v.toDouble();
        if (d != std::floor(d)) fail(path, "must be a whole number");
        if (d < double(min)) {
            fail(path,
                 min == 0 ? "must not be negative" : "must be at least " + std::to_string(min));
        }
        if (d > double(max)) fail(path, "must be at most " + std::to_string(max));
        return int64_t(d);
    }

    double fraction(const QJsonValue& v, const std::string& path, double min, double max) const {
        if (!v.isDouble()) fail(path, "must be a number");
        const double d = v.toDouble();
        if (!std::isfinite(d)) fail(path, "must be a number");
        if (d < min) fail(path, "must not be negative");
        if (d > max) fail(path, "must be at most " + std::to_string(int64_t(max)));
        return d;
    }

    Bytes hexText(const std::string& text, const std::string& path, bool allowEmpty) const {
        if (text.empty() && !allowEmpty) fail(path, "empty byte text");
        if (text.size() % 2 != 0)
            fail(path, "\"" + shortText(text) + "\" has an odd number of digits");
        const auto bytes = HexToBytes(text);
        if (!bytes) fail(path, "\"" + shortText(text) + "\" is not hexadecimal byte text");
        return *bytes;
    }
    Bytes hex(const QJsonValue& v, const std::string& path, bool allowEmpty = false) const {
        if (!v.isString()) fail(path, "must be hexadecimal byte text such as \"55EF85\"");
        return hexText(v.toString().toStdString(), path, allowEmpty);
    }

    UnitFamily unit(const QJsonValue& v, const std::string& path) const {
        const std::string name = v.toString().toStdString();
        if (const std::optional<UnitFamily> u = FindUnitFamily(name)) return *u;
        fail(path, "unknown unit \"" + shortText(name) + "\" (known: ENGINE, AT, ABS, IMMO, SCI)");
    }

    // FE and FF always answer the identifier halves, F9 drives the running tests.
    void checkFreeKey(const Bytes& key, const std::string& path, const Scenario& s) const {
        if (key == Bytes{0xFE} || key == Bytes{0xFF})
            fail(path, "FE and FF answer the identifier halves (key \"id\")");
        if (key == Bytes{0xF9}) fail(path, "F9 continues the running tests (key \"tests\")");
        if (s.requests.count(key) || s.tests.count(key))
            fail(path, "this request is listed twice (in requests and tests, or in two spellings)");
    }

    void rangePair(const QJsonValue& v, const std::string& path, ValueSource& src) const {
        const QJsonArray a = array(v, path);
        if (a.size() != 2) fail(path, "must be [low, high]");
        src.lo = int(number(a[0], index(path, 0), 0, 255));
        src.hi = int(number(a[1], index(path, 1), 0, 255));
    }

    ValueSource valueSource(const QJsonValue& v, const std::string& path) const {
        ValueSource src;
        if (v.isNull()) {
            src.kind = ValueSource::Kind::Silent;
        } else if (v.isString()) {
            src.constant = hex(v, path);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            checkKeys(o, path, {"ramp", "sine", "period_ms", "sequence", "repeat_last", "timed"});
            const int kinds = int(o.contains("ramp")) + int(o.contains("sine")) +
                              int(o.contains("sequence")) + int(o.contains("timed"));
            if (kinds != 1) fail(path, "give exactly one of ramp, sine, sequence, timed");
            if (o.contains("repeat_last") && !o.contains("sequence"))
                fail(join(path, "repeat_last"), "only with sequence");
            if (o.contains("timed")) {
                if (o.contains("period_ms")) fail(join(path, "period_ms"), "not used by timed");
                src.kind = ValueSource::Kind::Timed;
                timed(o["timed"], join(path, "timed"), src);
            } else if (o.contains("sequence")) {
                if (o.contains("period_ms")) fail(join(path, "period_ms"), "not used by sequence");
                src.kind = ValueSource::Kind::Sequence;
                const QJsonArray a = array(o["sequence"], join(path, "sequence"));
                if (a.isEmpty()) fail(join(path, "sequence"), "must not be empty");
                for (int i = 0; i < a.size(); ++i)
                    src.sequence.push_back(hex(a[i], index(join(path, "sequence"), i)));
                if (o.contains("repeat_last")) {
                    if (!o["repeat_last"].isBool())
                        fail(join(path, "repeat_last"), "must be true or false");
                    src.repeatLast = o["repeat_last"].toBool();
                }
            } else {
                const bool ramp = o.contains("ramp");
                src.kind = ramp ? ValueSource::Kind::Ramp : ValueSource::Kind::Sine;
                rangePair(o[ramp ? "ramp" : "sine"], join(path, ramp ? "ramp" : "sine"), src);
                if (!o.contains("period_ms")) fail(join(path, "period_ms"), "missing");
                src.periodMs = number(o["period_ms"], join(path, "period_ms"), 1, kMaxMs);
            }
        } else {
            fail(path, "must be byte text, null, or an object with ramp, sine, sequence or timed");
        }
        return src;
    }

    // [[t_ms, "hex" or null], ...], the moments rising; a moment may have a fraction.
    void timed(const QJsonValue& v, const std::string& path, ValueSource& src) const {
        const QJsonArray a = array(v, path);
        if (a.isEmpty()) fail(path, "must not be empty");
        for (int i = 0; i < a.size(); ++i) {
            const std::string at = index(path, i);
            const QJsonArray e = array(a[i], at);
            if (e.size() != 2) fail(at, "must be [t_ms, answer]");
            const double ms = fraction(e[0], index(at, 0), 0, double(kMaxMs));
            const int64_t ns = int64_t(std::llround(ms * 1e6));
            if (!src.timed.empty() && ns <= src.timed.back().first)
                fail(index(at, 0), "must be later than the entry before");
            std::optional<Bytes> answer;
            if (!e[1].isNull()) answer = hex(e[1], index(at, 1));
            src.timed.emplace_back(ns, std::move(answer));
        }
    }

    void parseRequests(const QJsonValue& v, Scenario& s) const {
        const QJsonObject o = object(v, "requests");
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string path = join("requests", it.key().toStdString());
            const Bytes key = hexText(it.key().toStdString(), path, false);
            checkFreeKey(key, path, s);
            s.requests[key] = valueSource(it.value(), path);
        }
    }

    void parseClear(const QJsonValue& v, Scenario& s) const {
        const QJsonObject o = object(v, "clear");
        checkKeys(o, "clear", {"command", "zero"});
        s.clearCommand = {Bytes{0xFE}, Bytes{0xFF}};
        if (o.contains("command")) {
            s.clearCommand.clear();
            const QJsonArray a = array(o["command"], "clear.command");
            if (a.isEmpty()) fail("clear.command", "must not be empty");
            for (int i = 0; i < a.size(); ++i)
                s.clearCommand.push_back(hex(a[i], index("clear.command", i)));
        }
        if (o.contains("zero")) {
            const QJsonArray a = array(o["zero"], "clear.zero");
            for (int i = 0; i < a.size(); ++i)
                s.clearZero.push_back(hex(a[i], index("clear.zero", i)));
        }
    }

    void parseTests(const QJsonValue& v, Scenario& s) const {
        const QJsonObject o = object(v, "tests");
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string path = join("tests", it.key().toStdString());
            const Bytes key = hexText(it.key().toStdString(), path, false);
            checkFreeKey(key, path, s);
            const QJsonObject t = object(it.value(), path);
            checkKeys(t, path, {"reply", "running"});
            TestBehaviour test;
            if (!t.contains("reply")) fail(join(path, "reply"), "missing");
            test.reply = hex(t["reply"], join(path, "reply"));
            if (t.contains("running"))
                test.running = int(number(t["running"], join(path, "running"), 0, 1000000));
            s.tests[key] = test;
        }
    }

    void parseFaults(const QJsonValue& v, Scenario& s) const {
        const QJsonArray a = array(v, "faults");
        for (int i = 0; i < a.size(); ++i) {
            const std::string path = index("faults", i);
            const QJsonObject o = object(a[i], path);
            checkKeys(o, path,
                      {"at_ms", "silence_ms", "noise", "repeat_ms", "unplug", "disconnect_ms",
                       "wrong_ms", "long_ms", "rate_ms", "echo_off_ms"});
            Fault f;
            if (!o.contains("at_ms")) fail(join(path, "at_ms"), "missing");
            f.atMs = number(o["at_ms"], join(path, "at_ms"), 0, kMaxMs);
            // The faults that last a while, by their duration key.
            const std::pair<const char*, Fault::Kind> spans[] = {
                {"silence_ms", Fault::Kind::Silence},
                {"disconnect_ms", Fault::Kind::Disconnect},
                {"wrong_ms", Fault::Kind::Wrong},
                {"long_ms", Fault::Kind::Long},
                {"rate_ms", Fault::Kind::Rate},
                {"echo_off_ms", Fault::Kind::EchoOff}};  // no echo of the tester
            int kinds = int(o.contains("noise")) + int(o.contains("unplug"));
            for (const auto& [key, kind] : spans) kinds += int(o.contains(key));
            if (kinds != 1)
                fail(path,
                     "give exactly one of silence_ms, noise, unplug, disconnect_ms, wrong_ms, "
                     "long_ms, rate_ms, echo_off_ms");
            if (o.contains("repeat_ms") && !o.contains("noise"))
                fail(join(path, "repeat_ms"), "only with noise");
            for (const auto& [key, kind] : spans) {
                if (!o.contains(key)) continue;
                f.kind = kind;
                f.forMs = number(o[key], join(path, key), 0, kMaxMs);
            }
            if (o.contains("noise")) {
                f.kind = Fault::Kind::Noise;
                f.noise = hex(o["noise"], join(path, "noise"));
                if (o.contains("repeat_ms"))
                    f.forMs = number(o["repeat_ms"], join(path, "repeat_ms"), 1, kMaxMs);
            } else if (o.contains("unplug")) {
                if (o["unplug"] != QJsonValue(true)) fail(join(path, "unplug"), "must be true");
                f.kind = Fault::Kind::Unplug;
            }
            s.faults.push_back(f);
        }
    }

    std::string file_;
};

}  // namespace

Scenario ParseScenario(const std::string& jsonText, const std::string& fileName) {
    const std::string text = StripLineComments(jsonText);
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        throw ScenarioError(fileName + ":" + LineColumn(text, std::size_t(error.offset)) + ": " +
                            error.errorString().toStdString());
    }
    if (!doc.isObject()) throw ScenarioError(fileName + ":1:1: the scenario must be an object");
    return Parser(fileName).parse(doc.object());
}

Scenario LoadScenarioFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) throw ScenarioError(path + ": a folder, not a scenario file");
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw ScenarioError(path + ": not a file (a device or a pipe?), so not a scenario file");
    if (fs::exists(st) && fs::file_size(path, ec) > kMaxFileSize)
        throw ScenarioError(path + ": larger than 64 MB, so not a scenario file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path + ": cannot read the file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScenario(text.str(), path);
}

}  // namespace darvex
