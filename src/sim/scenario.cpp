/*
 * Turns a scenario's JSON text into a Scenario in one pass over a JsonReader. Each value is
 * checked where it stands, and a failure throws ScenarioError naming its dotted path, such as
 * requests.0A.sequence[2]. Per-object Keys records reject unknown and repeated keys and hold what
 * the cross-key checks at an object's end need. One counter caps the listed entries across the
 * whole file. LoadScenarioFile rejects folders, devices and oversized files, reads the text into
 * one buffer, and passes it to ParseScenario.
 */
#include "sim/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "protocol/hex_text.h"
#include "sim/json_reader.h"

namespace darvex {

namespace {

// 2^40 ms is about 35 years. Scaled to nanoseconds it stays near 1.1e18, so the timed moments and
// fault ends built from it fit in int64.
constexpr int64_t kMaxMs = int64_t(1) << 40;  // far beyond any session, far from overflow
constexpr std::size_t kQuoteMax = 40;
// Requests, tests, sequence entries and clear requests together: each costs far more memory
// than its few bytes of text, and a unit has a few hundred at most. Timed entries and faults,
// which make recordings long, cost a few times their text and are not counted.
constexpr std::size_t kMaxListed = 65536;
using JsonKind = JsonReader::Kind;

// A value or key in a message: a short piece of it, not megabytes.
std::string shortText(const std::string& s, std::size_t max = kQuoteMax) {
    // For example, a 100-character value is quoted as its first 40 characters followed by "...".
    return s.size() > max ? s.substr(0, max) + "..." : s;
}

// Walks the text once, checking each value where it stands and keeping only what the unit
// needs. Checks that concern several keys of an object come at its end.
class Parser {
public:
    // r_ keeps a reference to text, so the text must outlive the Parser, as it does for the span
    // of ParseScenario.
    Parser(const std::string& text, std::string file) : r_(text, file), file_(std::move(file)) {}

    Scenario parse() {
        Scenario s;
        s.fileName = file_;
        // Checked before beginObject so that a non-object document gets this message rather than
        // the reader's generic "illegal value".
        if (r_.peek() != JsonKind::Object)
            throw ScenarioError(file_ + ":1:1: the scenario must be an object");
        r_.beginObject();
        // Held apart from the Scenario because the default depends on the unit, which may appear
        // after "address" in the file.
        std::optional<uint8_t> address;
        bool haveId = false;
        Keys keys("", {"unit", "address", "baud", "wakeup_reply", "wakeup_chunks",
                       "wakeup_delay_ms", "id", "echo", "connected", "reply_delay_ms", "requests",
                       "clear", "tests", "sci", "faults", "recorded"});
        std::string key;
        while (r_.nextKey(key)) {
            // Rejects unknown keys and repeats before any value is read, so a duplicate cannot
            // overwrite an earlier one.
            check(keys, key);
            if (key == "unit") {
                s.unit = unit("unit");
            } else if (key == "address") {
                const Bytes a = hex("address");
                if (a.size() != 1) fail("address", "must be one byte (two hexadecimal digits)");
                address = a[0];
            } else if (key == "baud") {
                s.baud = int(number("baud", 1, 10000000));
            } else if (key == "wakeup_reply") {
                s.wakeupReply = hex("wakeup_reply", true);
            } else if (key == "wakeup_chunks") {
                array("wakeup_chunks");
                for (int i = 0; r_.nextElement(); ++i)
                    s.wakeupChunks.push_back(int(number(index("wakeup_chunks", i), 1, 255)));
            } else if (key == "wakeup_delay_ms") {
                s.wakeupDelayMs = number("wakeup_delay_ms", 0, kMaxMs);
            } else if (key == "id") {
                array("id");
                int n = 0;
                for (; r_.nextElement(); ++n) {
                    if (n >= 2) fail("id", "must hold exactly two hexadecimal texts");
                    (n == 0 ? s.id1 : s.id2) = hex(index("id", n));
                }
                // Catches lists that are too short; lists that are too long fail inside the loop,
                // as soon as a third element appears.
                if (n != 2) fail("id", "must hold exactly two hexadecimal texts");
                haveId = true;
            } else if (key == "echo") {
                s.echo = boolean("echo");
            } else if (key == "connected") {
                s.connected = boolean("connected");
            } else if (key == "reply_delay_ms") {
                s.replyDelayMs = fraction("reply_delay_ms", 0, 1e9);
            } else if (key == "requests") {
                parseRequests(s);
            } else if (key == "clear") {
                parseClear(s);
            } else if (key == "tests") {
                parseTests(s);
            } else if (key == "sci") {
                object("sci");
                Keys sciKeys("sci", {"baud"});
                while (r_.nextKey(key)) {
                    check(sciKeys, key);
                    // check admits only "baud" here, so this branch needs no test of the key.
                    s.sciBaud = int(number("sci.baud", 1, 10000000));
                }
            } else if (key == "faults") {
                parseFaults(s);
            } else if (key == "recorded") {
                object("recorded");
                Keys recordedKeys("recorded", {"at", "program", "id"});
                while (r_.nextKey(key)) {
                    check(recordedKeys, key);
                    // Each recorded key appears at most once, and only at, program and id are
                    // allowed; their values are stored as given.
                    if (r_.peek() != JsonKind::String)
                        fail(join("recorded", key), "must be a text");
                    s.recorded[key] = r_.string();
                }
            }
        }
        r_.finish();
        if (!haveId) fail("id", "missing: give the two identifier halves");
        // Resolved only after the whole object, so "address" and "unit" may appear in either
        // order.
        s.address = address ? *address : Profile(s.unit).address;
        return s;
    }

private:
    // The keys an object may have, and those it had: each at most once.
    struct Keys {
        Keys(std::string p, std::initializer_list<const char*> a)
            : path(std::move(p)), allowed(a) {}
        bool has(const char* key) const {
            for (const std::string& k : seen)
                if (k == key) return true;
            return false;
        }
        std::string path;
        std::vector<const char*> allowed;
        std::vector<std::string> seen;
    };

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        // The path is cut to 80 characters, twice the quote limit, because request keys taken from
        // the file become part of it.
        throw ScenarioError(file_ + ": " + shortText(path, 2 * kQuoteMax) + ": " + what);
    }

    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string index(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    void check(Keys& keys, const std::string& key) const {
        bool known = false;
        for (const char* a : keys.allowed) known = known || key == a;
        if (!known) {
            std::string list;
            for (const char* a : keys.allowed) list += std::string(list.empty() ? "" : ", ") + a;
            // The message lists every allowed key, so a misspelling shows its correct form.
            fail(join(keys.path, key), "unknown key (known here: " + list + ")");
        }
        if (keys.has(key.c_str())) fail(join(keys.path, key), "given twice");
        keys.seen.push_back(key);
    }

    void object(const std::string& path) {
        if (r_.peek() != JsonKind::Object) fail(path, "must be an object { ... }");
        r_.beginObject();
    }
    void array(const std::string& path) {
        if (r_.peek() != JsonKind::Array) fail(path, "must be a list [ ... ]");
        r_.beginArray();
    }
    bool boolean(const std::string& path) {
        if (r_.peek() != JsonKind::Bool) fail(path, "must be true or false");
        return r_.boolean();
    }

    int64_t number(const std::string& path, int64_t min, int64_t max) {
        if (r_.peek() != JsonKind::Number) fail(path, "must be a whole number");
        const double d = r_.number();
        // For example, 2.5 fails here, while 2.0 and 2e3 pass as whole numbers.
        if (d != std::floor(d)) fail(path, "must be a whole number");
        if (d < double(min)) {
            fail(path,
                 min == 0 ? "must not be negative" : "must be at least " + std::to_string(min));
        }
        if (d > double(max)) fail(path, "must be at most " + std::to_string(max));
        // The checks above keep d between min and max, both int64 values, so the conversion stays
        // in range.
        return int64_t(d);
    }

    // Failures name the place only when they happen: a timed list may hold millions of values.
    template <class Path>
    double fractionAt(const Path& path, double min, double max) {
        if (r_.peek() != JsonKind::Number) fail(path(), "must be a number");
        const double d = r_.number();
        if (!std::isfinite(d)) fail(path(), "must be a number");
        // The only callers pass a min of 0, so "negative" is the accurate wording.
        if (d < min) fail(path(), "must not be negative");
        if (d > max) fail(path(), "must be at most " + std::to_string(int64_t(max)));
        return d;
    }
    double fraction(const std::string& path, double min, double max) {
        return fractionAt([&] { return path; }, min, max);
    }

    template <class Path>
    Bytes hexText(const std::string& text, const Path& path, bool allowEmpty) const {
        if (text.empty() && !allowEmpty) fail(path(), "empty byte text");
        // Odd length is checked first so that it gets its own message; HexToBytes would only say
        // "not hexadecimal".
        if (text.size() % 2 != 0)
            fail(path(), "\"" + shortText(text) + "\" has an odd number of digits");
        const auto bytes = HexToBytes(text);
        if (!bytes) fail(path(), "\"" + shortText(text) + "\" is not hexadecimal byte text");
        return *bytes;
    }
    template <class Path>
    Bytes hexAt(const Path& path, bool allowEmpty = false) {
        if (r_.peek() != JsonKind::String)
            fail(path(), "must be hexadecimal byte text such as \"55EF85\"");
        return hexText(r_.string(), path, allowEmpty);
    }
    Bytes hex(const std::string& path, bool allowEmpty = false) {
        return hexAt([&] { return path; }, allowEmpty);
    }
    // Decodes an object key such as a request name into bytes. The key has already been read, so
    // no reader call happens here.
    Bytes key(const std::string& text, const std::string& path) const {
        return hexText(
            text, [&] { return path; }, false);
    }

    void count(const std::string& path) {
        // A single counter covers the whole file. The 65,537th listed entry of any kind fails,
        // wherever it stands.
        if (++listed_ > kMaxListed)
            fail(path, "more than " + std::to_string(kMaxListed) +
                           " requests, tests, sequence entries and clear requests in all");
    }
    Bytes listed(const std::string& path) {
        count(path);
        return hex(path);
    }

    UnitFamily unit(const std::string& path) {
        const std::string name = r_.peek() == JsonKind::String ? r_.string() : std::string();
        // Unit names are resolved by FindUnitFamily; anything it does not know gets the message
        // with the list of known names.
        if (const std::optional<UnitFamily> u = FindUnitFamily(name)) return *u;
        fail(path, "unknown unit \"" + shortText(name) + "\" (known: ENGINE, AT, ABS, IMMO, SCI)");
    }

    // FE and FF always answer the identifier halves, F9 drives the running tests.
    void checkFreeKey(const Bytes& key, const std::string& path, const Scenario& s) const {
        if (key == Bytes{0xFE} || key == Bytes{0xFF})
            fail(path, "FE and FF answer the identifier halves (key \"id\")");
        if (key == Bytes{0xF9}) fail(path, "F9 continues the running tests (key \"tests\")");
        // Request names are not passed through check, so a repeated name is caught only here, as
        // the same bytes already present in requests or tests.
        if (s.requests.count(key) || s.tests.count(key))
            fail(path, "this request is listed twice (in requests and tests, or in two spellings)");
    }

    void rangePair(const std::string& path, ValueSource& src) {
        array(path);
        int n = 0;
        for (; r_.nextElement(); ++n) {
            if (n >= 2) fail(path, "must be [low, high]");
            (n == 0 ? src.lo : src.hi) = int(number(index(path, std::size_t(n)), 0, 255));
        }
        if (n != 2) fail(path, "must be [low, high]");
    }

    ValueSource valueSource(const std::string& path) {
        ValueSource src;
        const JsonKind kind = r_.peek();
        if (kind == JsonKind::Null) {
            r_.null();
            src.kind = ValueSource::Kind::Silent;
        } else if (kind == JsonKind::String) {
            // A string gives a constant answer; the object form below sets its kind explicitly.
            src.constant = hex(path);
        } else if (kind == JsonKind::Object) {
            r_.beginObject();
            Keys keys(path, {"ramp", "sine", "period_ms", "sequence", "repeat_last", "timed"});
            std::string key;
            while (r_.nextKey(key)) {
                check(keys, key);
                const std::string at = join(path, key);
                if (key == "ramp" || key == "sine") {
                    // ramp and sine both fill lo and hi. The exactly-one count after the loop
                    // rejects an object that holds both.
                    rangePair(at, src);
                } else if (key == "period_ms") {
                    src.periodMs = number(at, 1, kMaxMs);
                } else if (key == "sequence") {
                    array(at);
                    for (std::size_t i = 0; r_.nextElement(); ++i)
                        src.sequence.push_back(listed(index(at, i)));
                    // An empty sequence would leave nothing to answer with, so it fails here.
                    if (src.sequence.empty()) fail(at, "must not be empty");
                } else if (key == "repeat_last") {
                    src.repeatLast = boolean(at);
                } else if (key == "timed") {
                    timed(at, src);
                }
            }
            // All cross-key rules run after the object ends, so the keys may come in any order.
            const int kinds = int(keys.has("ramp")) + int(keys.has("sine")) +
                              int(keys.has("sequence")) + int(keys.has("timed"));
            if (kinds != 1) fail(path, "give exactly one of ramp, sine, sequence, timed");
            if (keys.has("repeat_last") && !keys.has("sequence"))
                fail(join(path, "repeat_last"), "only with sequence");
            if (keys.has("timed")) {
                if (keys.has("period_ms")) fail(join(path, "period_ms"), "not used by timed");
                src.kind = ValueSource::Kind::Timed;
            } else if (keys.has("sequence")) {
                if (keys.has("period_ms")) fail(join(path, "period_ms"), "not used by sequence");
                src.kind = ValueSource::Kind::Sequence;
            } else {
                src.kind = keys.has("ramp") ? ValueSource::Kind::Ramp : ValueSource::Kind::Sine;
                // ramp and sine need a period; sequence and timed refuse one.
                if (!keys.has("period_ms")) fail(join(path, "period_ms"), "missing");
            }
        } else {
            fail(path, "must be byte text, null, or an object with ramp, sine, sequence or timed");
        }
        return src;
    }

    // [[t_ms, "hex" or null], ...], the moments rising; a moment may have a fraction.
    void timed(const std::string& path, ValueSource& src) {
        array(path);
        std::size_t i = 0;
        for (; r_.nextElement(); ++i) {
            const auto at = [&] { return index(path, i); };
            // Returns a path builder for element j of the current entry, such as
            // recorded.timed[3][0], built only on failure.
            const auto part = [&](std::size_t j) { return [&, j] { return index(at(), j); }; };
            if (r_.peek() != JsonKind::Array) fail(at(), "must be a list [ ... ]");
            r_.beginArray();
            if (!r_.nextElement()) fail(at(), "must be [t_ms, answer]");
            const double ms = fractionAt(part(0), 0, double(kMaxMs));
            // For example, 12.5 ms becomes 12,500,000 ns. Values closer than half a nanosecond
            // round to the same moment and then fail the rising check below.
            const int64_t ns = int64_t(std::llround(ms * 1e6));
            if (!src.timed.empty() && ns <= src.timed.lastNs())
                fail(part(0)(), "must be later than the entry before");
            if (!r_.nextElement()) fail(at(), "must be [t_ms, answer]");
            std::optional<Bytes> answer;
            if (r_.peek() == JsonKind::Null)
                r_.null();
            else
                answer = hexAt(part(1));
            // A third element in an entry is an error: each entry must be exactly [t_ms, answer].
            if (r_.nextElement()) fail(at(), "must be [t_ms, answer]");
            // A null answer is stored as an empty optional, a moment at which the unit is silent.
            src.timed.add(ns, answer);
        }
        if (i == 0) fail(path, "must not be empty");
    }

    void parseRequests(Scenario& s) {
        object("requests");
        std::string name;
        while (r_.nextKey(name)) {
            const std::string path = join("requests", name);
            // Counted before decoding, so even a file full of bad keys stops at the cap.
            count(path);
            const Bytes request = key(name, path);
            checkFreeKey(request, path, s);
            s.requests[request] = valueSource(path);
        }
    }

    void parseClear(Scenario& s) {
        object("clear");
        Keys keys("clear", {"command", "zero"});
        // Set as the default when the clear object appears. A "command" key replaces it through
        // list.clear() below.
        s.clearCommand = {Bytes{0xFE}, Bytes{0xFF}};
        std::string key;
        while (r_.nextKey(key)) {
            check(keys, key);
            const std::string path = join("clear", key);
            std::vector<Bytes>& list = key == "command" ? s.clearCommand : s.clearZero;
            list.clear();
            array(path);
            for (std::size_t i = 0; r_.nextElement(); ++i) list.push_back(listed(index(path, i)));
            // zero may be empty; command may not, since it names what triggers the clear.
            if (key == "command" && list.empty()) fail(path, "must not be empty");
        }
    }

    void parseTests(Scenario& s) {
        object("tests");
        std::string name;
        while (r_.nextKey(name)) {
            const std::string path = join("tests", name);
            count(path);
            const Bytes request = key(name, path);
            checkFreeKey(request, path, s);
            object(path);
            Keys keys(path, {"reply", "running"});
            TestBehaviour test;
            std::string key;
            while (r_.nextKey(key)) {
                check(keys, key);
                if (key == "reply")
                    test.reply = hex(join(path, "reply"));
                else
                    test.running = int(number(join(path, "running"), 0, 1000000));
            }
            // reply is required; running is optional.
            if (!keys.has("reply")) fail(join(path, "reply"), "missing");
            s.tests[request] = test;
        }
    }

    void parseFaults(Scenario& s) {
        array("faults");
        // The faults that last a while, by their duration key.
        const std::pair<const char*, Fault::Kind> spans[] = {
            {"silence_ms", Fault::Kind::Silence},
            {"disconnect_ms", Fault::Kind::Disconnect},
            {"wrong_ms", Fault::Kind::Wrong},
            {"long_ms", Fault::Kind::Long},
            {"rate_ms", Fault::Kind::Rate},
            {"echo_off_ms", Fault::Kind::EchoOff}};  // no echo of the tester
        for (std::size_t i = 0; r_.nextElement(); ++i) {
            const std::string path = index("faults", i);
            object(path);
            Keys keys(path, {"at_ms", "silence_ms", "noise", "repeat_ms", "unplug", "disconnect_ms",
                             "wrong_ms", "long_ms", "rate_ms", "echo_off_ms"});
            Fault f;
            int64_t repeatMs = 0;
            std::string key;
            while (r_.nextKey(key)) {
                check(keys, key);
                const std::string at = join(path, key);
                if (key == "at_ms") {
                    f.atMs = number(at, 0, kMaxMs);
                } else if (key == "noise") {
                    f.kind = Fault::Kind::Noise;
                    f.noise = hex(at);
                } else if (key == "repeat_ms") {
                    repeatMs = number(at, 1, kMaxMs);
                } else if (key == "unplug") {
                    // unplug accepts only the literal true; false or any other value fails.
                    if (r_.peek() != JsonKind::Bool || !r_.boolean()) fail(at, "must be true");
                    f.kind = Fault::Kind::Unplug;
                } else {
                    for (const auto& [name, kind] : spans) {
                        if (key != name) continue;
                        f.kind = kind;
                        // check has already ruled out repeats. A second span key would overwrite
                        // the kind, but the exactly-one count below rejects that case.
                        f.forMs = number(at, 0, kMaxMs);
                    }
                }
            }
            if (!keys.has("at_ms")) fail(join(path, "at_ms"), "missing");
            int kinds = int(keys.has("noise")) + int(keys.has("unplug"));
            for (const auto& [name, kind] : spans) kinds += int(keys.has(name));
            if (kinds != 1)
                fail(path,
                     "give exactly one of silence_ms, noise, unplug, disconnect_ms, wrong_ms, "
                     "long_ms, rate_ms, echo_off_ms");
            // repeat_ms is at least 1 and becomes forMs. That makes the noise a lasting flood in
            // FaultTimeline; without it the noise is a single burst.
            if (keys.has("repeat_ms")) {
                if (f.kind != Fault::Kind::Noise) fail(join(path, "repeat_ms"), "only with noise");
                f.forMs = repeatMs;
            }
            // Faults keep file order; FaultTimeline sorts them stably by start time.
            s.faults.push_back(std::move(f));
        }
    }

    JsonReader r_;
    std::string file_;
    std::size_t listed_ = 0;
};

}  // namespace

Scenario ParseScenario(const std::string& jsonText, const std::string& fileName) {
    return Parser(jsonText, fileName).parse();
}

Scenario LoadScenarioFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form keeps a missing path from throwing here. That case falls through to the
    // open below and gets the "cannot read" message.
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) throw ScenarioError(path + ": a folder, not a scenario file");
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw ScenarioError(path + ": not a file (a device or a pipe?), so not a scenario file");
    const std::uintmax_t size = fs::exists(st) ? fs::file_size(path, ec) : 0;
    if (size > kScenarioMaxBytes)
        throw ScenarioError(path + ": larger than 64 MB, so not a scenario file");
    // Binary mode reads the bytes unchanged, so the offsets used for line and column match the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path + ": cannot read the file: " + std::strerror(errno));
    // Read into one buffer of the file's size: the text is the one copy the reader walks.
    std::string text(std::size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // Trimmed to what was actually read, in case the file shrank after it was measured.
    text.resize(std::size_t(in.gcount()));
    return ParseScenario(text, path);
}

}  // namespace darvex
