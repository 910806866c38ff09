/*
 * Reads darvex-cli's command line into a CliOptions and checks it, returning an empty string when
 * it is accepted or the first problem found as text. ParseCli walks the words once: options take
 * the next word as their value, the first bare word becomes the command and every later bare word
 * an argument. Alarms, derived channels, the trigger and priorities are only collected during the
 * walk and are read afterwards, once the command, the language and the logged parameter numbers
 * are known. The Check*Target functions are separate steps that compare the chosen output files
 * with the files the session reads.
 */
#include "cli/cli_options.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "database/module.h"
#include "database/password.h"
#include "host/scan_summary.h"
#include "session/session.h"

namespace darvex {

// The bounds the text states for --duration, --pre, --post and --range are the same ones the
// parsers below enforce, so changing a limit means changing both places.
std::string CliUsage() {
    return "usage: darvex-cli [--data-dir DIR] (--port NAME | --sim FILE [--realtime]) [--record "
           "FILE]\n"
           "                  [--unit ENGINE|AT|ABS|IMMO|SCI] [--baud N] [--lang en|ru] [--json] "
           "[--trace] [--fast]\n"
           "                  COMMAND\n"
           "       darvex-cli -h | --help | --version\n"
           "commands:\n"
           "  identify                 wake the unit, read its identifier and check it against the "
           "database\n"
           "  dtc                      identify, read and decode the trouble codes\n"
           "  clear                    identify, clear the trouble codes, read them again\n"
           "  params                   identify, list the family's parameters: number, name, unit\n"
           "  log NUM... [--duration S] [--csv FILE] [--priority NUM=W]...\n"
           "                           identify, poll up to 20 parameters, print every value\n"
           "                           (S: 0.1 to 604800 seconds, default 10), then the values\n"
           "                           per second; with --fast, --priority asks parameter NUM W\n"
           "                           times (1 to 10, default 1) as often as one of priority 1\n"
           "      --alarm NUM>VALUE, --alarm NUM<VALUE\n"
           "                           (repeatable) one line on stderr when a value crosses "
           "the limit;\n"
           "                           it clears 2 % of the parameter's range back (NUM: a "
           "logged\n"
           "                           parameter or a derived channel's name)\n"
           "      --trigger NUM>VALUE [--pre S] [--post S]\n"
           "                           with --csv: write the file only from S seconds before the "
           "value\n"
           "                           crosses VALUE (--pre, kept in memory, at most 50000 "
           "rows)\n"
           "                           until S seconds after it is back (--post); S: 0 to 600, "
           "default 0\n"
           "      --derive 'NAME[UNIT]=FORMULA'\n"
           "                           (repeatable, at most 10) a channel computed from the "
           "logged\n"
           "                           parameters by number, logged after them "
           "('Duty[%]=P12*P1/1200')\n"
           "  test NUM                 identify, run the actuator test with this number\n"
           "  report dtc --pdf FILE [--template DIR]\n"
           "                           identify, read the trouble codes, write the trouble-code "
           "report\n"
           "  report params NUM... --pdf FILE [--template DIR]\n"
           "                           identify, poll these parameters for one cycle, write their "
           "report\n"
           "  --record FILE            with any command that wakes the unit: record the session "
           "into\n"
           "                           a scenario file that --sim FILE replays\n"
           "  scan --out FILE [--range A-B] [--dry-run]\n"
           "                           capture an unknown unit: identify it, ask each request "
           "byte of\n"
           "                           00-BF once (--range: a narrower range, hexadecimal), "
           "never C0-FF,\n"
           "                           test requests or FE/FF outside the identification; "
           "write a scenario\n"
           "                           to FILE and a summary beside it (unit.json: "
           "unit.txt);\n"
           "                           --dry-run: list what would be sent, send nothing\n"
           "  serve --pty LINK         with --sim FILE: serve the virtual ECU on a pseudo-terminal "
           "(LINK:\n"
           "                           a link to its device) in real time until Ctrl+C; it "
           "takes the\n"
           "                           opening of the port as the wake-up\n"
           "  ports                    list the serial ports with their chip, driver, USB "
           "numbers,\n"
           "                           stable name, access and FTDI latency timer\n"
           "  plot LOG.csv --png FILE [--channels NAME,...] [--from S] [--to S] [--size WxH]\n"
           "               [--time-unit s|ms]\n"
           "                           draw a log's channels over its time as a PNG image (no "
           "unit,\n"
           "                           no display needed; default: every channel, the whole "
           "log,\n"
           "                           1200x800)\n"
           "  db build SQL [OUT]       build a database file from its SQL source (OUT: "
           "DIR/vex.abs)\n"
           "  db check [FILE]          report records and texts a session would trip over\n"
           "  db dump [FILE]           print every table\n"
           "the database password: DARVEX_DB_PASSWORD, otherwise the file vex.key beside vex.abs\n";
}

namespace {
// Both bounds are inclusive: 0.1 and 604800 are accepted, 0.09 is refused.
constexpr double kMinDuration = 0.1;
constexpr double kMaxDuration = 604800;  // a week

// strtod must consume the whole string, so "1.5s" fails at the 's'. Empty input and a non-finite
// result such as "inf" or "nan" also fail. strtod skips leading whitespace and reads hexadecimal,
// so " 2" and "0x10" pass.
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A decimal integer that fits 32 bits, optionally signed, nothing else.
bool parseInteger(const std::string& s, long& out) {
    // Eleven characters is a sign plus ten digits, enough for "-2147483648". "4294967296" passes
    // the digit check but fails the 32-bit range test below.
    if (s.empty() || s.size() > 11) return false;
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    // A lone "+" or "-" is refused here, before the digit loop.
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return out >= INT32_MIN && out <= INT32_MAX;
}

// "a,b": the pieces between the commas (a name with a comma in it is joined again by plot,
// which knows the log's names).
std::vector<std::string> SplitChannels(const std::string& list) {
    // Starts with one empty piece, so "" yields one empty name and "a,,b" yields "a", "", "b".
    // Empty pieces are kept.
    std::vector<std::string> out(1);
    for (char c : list) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// "800x600": two whole numbers from 100 to 10000.
bool parseSize(const std::string& s, int& width, int& height) {
    // The split is at the first 'x', and only a lowercase x counts. "800x600x2" fails because
    // "600x2" is not an integer.
    const std::size_t x = s.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseInteger(s.substr(0, x), w) ||
        !parseInteger(s.substr(x + 1), h) || w < 100 || w > 10000 || h < 100 || h > 10000)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// "10-3F": two hexadecimal bytes (one or two digits each) within 00-BF, the first not after
// the last. Empty, or what is wrong.
std::string parseRange(const std::string& text, ScanRange& out) {
    // The quoted option text is built once and prefixed to each of the three refusals.
    const std::string quoted = "--range " + ShortQuote(text);
    const std::size_t dash = text.find('-');
    // A byte is one or two hex digits with no "0x" prefix. For example, "A" gives 10 and "BF"
    // gives 191.
    auto byte = [](const std::string& s, int& v) {
        if (s.empty() || s.size() > 2) return false;
        for (char c : s)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = int(std::strtol(s.c_str(), nullptr, 16));
        return true;
    };
    ScanRange r;
    // The split is at the first dash. For "10-3F" the range is first 0x10 and last 0x3F. "-5"
    // fails because the first part is empty.
    if (dash == std::string::npos || !byte(text.substr(0, dash), r.first) ||
        !byte(text.substr(dash + 1), r.last))
        return quoted + " is not A-B, two hexadecimal bytes such as 00-BF";
    // Each end is checked against kScanLast before the order, so "C0-10" reports the upper limit,
    // not the order.
    if (r.first > kScanLast || r.last > kScanLast)
        return quoted + " goes past BF: a scan asks only 00-BF and never sends C0-FF";
    // Equal ends are allowed: "20-20" scans one byte.
    if (r.first > r.last) return quoted + ": the first byte is after the last";
    out = r;
    return "";
}

// Whether the channel of `c` is a logged parameter or a derived channel of `o`.
bool IsLogged(const Condition& c, const CliOptions& o) {
    // A condition with a number is matched against the logged arguments as integers, so "012"
    // matches 12, and arguments that are not integers are skipped. A condition without a number
    // must name a derived channel exactly.
    return c.num ? std::any_of(o.args.begin(), o.args.end(),
                               [&](const std::string& a) {
                                   long n = 0;
                                   return parseInteger(a, n) && n == *c.num;
                               })
                 : std::any_of(o.derived.begin(), o.derived.end(),
                               [&](const DerivedChannel& d) { return d.name == c.channel; });
}

// --derive and --alarm, once the logged parameters are known: each definition and condition
// read, every alarm on a logged parameter or a derived channel, two limits of one channel not
// crossed, no more than the graph's 20 channels in all.
std::string ParseWatch(const std::vector<std::string>& alarms,
                       const std::vector<std::string>& derives, CliOptions& o) {
    // Derived channels are read before the alarms so that an alarm may name one. The first
    // definition that fails ends the parse with its translated text.
    for (const std::string& text : derives) {
        DerivedChannel c;
        if (const Refusal r = ParseDerivedDefinition(text, c)) return r.text(o.lang);
        o.derived.push_back(c);
    }
    // The derived channels are checked together, given how many parameters are logged.
    if (const Refusal r = CheckDerived(o.derived, {}, static_cast<int>(o.args.size())))
        return r.text(o.lang);
    // Keyed by the number in decimal or by the channel name. The low and high limits of one
    // channel build up across options: "12>90" followed by "12<10" fill one entry, which
    // CheckLimits then sees whole.
    std::map<std::string, AlarmLimits> limits;  // by the channel as written
    for (const std::string& text : alarms) {
        Condition c;
        if (const Refusal r = ParseCondition(text, c)) return r.text(o.lang);
        if (!IsLogged(c, o))
            return Say(o.lang, msg::ConditionNotLogged, {ShortQuote(text), c.channel});
        AlarmLimits& l = limits[c.num ? std::to_string(*c.num) : c.channel];
        (c.above ? l.high : l.low) = c.value;
        const std::string where =
            c.num ? Say(o.lang, msg::ParameterLabel, {c.channel}) : "\"" + c.channel + "\"";
        if (const Refusal r = CheckLimits(where, l)) return r.text(o.lang);
        o.alarms.push_back(c);
    }
    // Only derived channels get their limits copied in. The limits of numbered parameters stay
    // only in the conditions held in o.alarms.
    for (DerivedChannel& d : o.derived)
        if (limits.count(d.name)) d.limits = limits[d.name];
    return "";
}

// --priority NUM=W of a log: NUM one of its parameters, once; W from 1 to 10. `given`: the
// options' values as they came.
std::string CheckPriorities(const std::vector<std::string>& given, CliOptions& o) {
    // The offending value is quoted, and the parameter number is passed as a second argument only
    // by the messages that name it.
    auto says = [&](const Msg& m, const std::string& value, const std::string& num = "") {
        return Say(o.lang, m, {ShortQuote(value), num});
    };
    // --priority without --fast is refused before any value is read.
    if (!given.empty() && !o.fast) return StringTranslate(o.lang, msg::PriorityWithFast);
    std::set<long> logged, seen;
    for (const std::string& a : o.args) {
        long n = 0;
        if (parseInteger(a, n)) logged.insert(n);
    }
    for (const std::string& g : given) {
        const std::size_t eq = g.find('=');
        long num = 0, weight = 0;
        // "12=3" gives num 12 and weight 3. The split is at the first '=', so "12=3=4" fails on
        // the weight and "12=" fails on the empty weight.
        if (eq == std::string::npos || !parseInteger(g.substr(0, eq), num) ||
            !parseInteger(g.substr(eq + 1), weight))
            return says(msg::PriorityForm, g);
        if (weight < 1 || weight > Session::kMaxPriority) return says(msg::PriorityRange, g);
        if (!logged.count(num)) return says(msg::PriorityNotLogged, g, std::to_string(num));
        // A parameter's second priority is refused even when both weights are the same.
        if (!seen.insert(num).second) return says(msg::PriorityTwice, g, std::to_string(num));
        // The int casts cannot overflow, because parseInteger already limited both values to 32
        // bits.
        o.priorities.emplace_back(int(num), int(weight));
    }
    return "";
}

std::string CheckReportArgs(const CliOptions& o) {
    // args[0] is the report's kind, and any later words are parameter numbers.
    if (o.args.empty() || (o.args[0] != "dtc" && o.args[0] != "params"))
        return "report needs dtc or params";
    if (o.args[0] == "dtc" && o.args.size() > 1) return "report dtc takes no parameter numbers";
    if (o.args[0] == "params" && o.args.size() < 2)
        return "report params needs at least one parameter number";
    // Twenty-one words are the kind plus twenty numbers. For dtc the earlier check has already
    // limited it to one word.
    if (o.args.size() > 21)
        return "report params takes at most 20 parameters: the polled list holds no more";
    std::set<long> seen;
    for (std::size_t k = 1; k < o.args.size(); ++k) {
        long n = 0;
        if (!parseInteger(o.args[k], n)) return ShortQuote(o.args[k]) + " is not a whole number";
        if (!seen.insert(n).second) return "parameter " + o.args[k] + " is given twice";
    }
    // A missing --pdf is reported only after the arguments themselves are in order.
    if (o.pdf.empty()) return "report needs --pdf FILE";
    return "";
}
}  // namespace

// The options are filled in place, so on a refusal o is left partly filled. Help and version
// return at once, so later words are never read.
std::string ParseCli(const std::vector<std::string>& argv, CliOptions& o) {
    // A --priority given without a value still adds an empty entry here. CheckPriorities then
    // reports it, in the chosen language, as a badly formed value.
    std::vector<std::string> priorities;  // checked once the command and --lang are known
    const std::set<std::string> commands = {"identify", "dtc",   "clear", "params", "log",  "test",
                                            "report",   "ports", "db",    "serve",  "plot", "scan"};
    bool rangeGiven = false;
    std::vector<std::string> alarmTexts, deriveTexts;  // read once the language is known
    std::optional<std::string> triggerText;
    bool preGiven = false, postGiven = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // The lambda moves i past the value it takes. The value may itself start with '-': "--csv
        // --json" takes "--json" as the file name.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argv.size()) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            o.help = true;
            return "";
        } else if (a == "--version") {
            o.version = true;
            return "";
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return "--data-dir needs a folder";
        } else if (a == "--port") {
            if (!value(o.port)) return "--port needs a device name";
        } else if (a == "--sim") {
            if (!value(o.sim)) return "--sim needs a scenario file";
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--unit") {
            if (!value(v)) return "--unit needs ENGINE, AT, ABS, IMMO or SCI";
            const std::optional<UnitFamily> found = FindUnitFamily(v);
            if (!found)
                return "unknown unit " + ShortQuote(v) + ": use ENGINE, AT, ABS, IMMO or SCI";
            o.unit = *found;
        } else if (a == "--baud") {
            long b = 0;
            // The clamp only keeps the int cast in range. SciBaudIndex decides whether the rate is
            // accepted, and the unclamped value is what gets stored.
            if (!value(v) || !parseInteger(v, b) ||
                !SciBaudIndex(int(std::clamp<long>(b, 0, 1000000))))
                return "--baud must be one of the SCI rates 2400, 1953, 488, 250, 244";
            o.baud = static_cast<int>(b);
        } else if (a == "--lang") {
            if (!value(o.lang) || (o.lang != "en" && o.lang != "ru"))
                return "--lang needs en or ru";
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--priority") {
            if (!value(v)) v.clear();
            priorities.push_back(v);
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--duration") {
            // o.duration is written before the range test, so a refused value is left in o.
            if (!value(v) || !parseNumber(v, o.duration) || o.duration < kMinDuration ||
                o.duration > kMaxDuration)
                return "--duration needs a number of seconds from 0.1 to 604800";
        } else if (a == "--csv") {
            if (!value(o.csv) || o.csv.empty()) return "--csv needs a file name";
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return "--record needs a file name";
        } else if (a == "--pdf") {
            if (!value(o.pdf)) return "--pdf needs a file name";
        } else if (a == "--pty") {
            if (!value(o.pty) || o.pty.empty()) return "--pty needs the name of a link to make";
        } else if (a == "--png") {
            if (!value(o.png) || o.png.empty()) return "--png needs a file name";
        } else if (a == "--channels") {
            if (!value(v) || v.empty()) return "--channels needs channel names separated by commas";
            o.channels = SplitChannels(v);
        } else if (a == "--from" || a == "--to") {
            double t = 0;
            if (!value(v) || !parseNumber(v, t)) return a + " needs a number of seconds";
            (a == "--from" ? o.from : o.to) = t;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height))
                return "--size needs WIDTHxHEIGHT, each from 100 to 10000 pixels";
        } else if (a == "--time-unit") {
            if (!value(o.timeUnit) || (o.timeUnit != "s" && o.timeUnit != "ms"))
                return "--time-unit needs s or ms";
        } else if (a == "--out") {
            if (!value(o.out) || o.out.empty()) return "--out needs a file name";
        } else if (a == "--range") {
            if (!value(v)) return "--range needs A-B, two hexadecimal bytes such as 00-BF";
            if (std::string problem = parseRange(v, o.range); !problem.empty()) return problem;
            rangeGiven = true;
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--alarm") {
            if (!value(v)) return "--alarm needs NUM>VALUE or NUM<VALUE";
            alarmTexts.push_back(v);
        } else if (a == "--derive") {
            if (!value(v)) return "--derive needs NAME[UNIT]=FORMULA";
            deriveTexts.push_back(v);
        } else if (a == "--trigger") {
            if (!value(v)) return "--trigger needs NUM>VALUE or NUM<VALUE";
            triggerText = v;
        } else if (a == "--pre" || a == "--post") {
            // If --pre or --post is repeated, the last value wins. The field is written before the
            // range test.
            double& field = a == "--pre" ? o.pre : o.post;
            if (!value(v) || !parseNumber(v, field) || field < 0 || field > 600)
                return a + " needs a number of seconds from 0 to 600";
            (a == "--pre" ? preGiven : postGiven) = true;
        } else if (a == "--template") {
            if (!value(o.templateDir)) return "--template needs a Reports folder";
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            return "unknown option " + ShortQuote(a);
        } else if (o.command.empty()) {
            if (!commands.count(a)) return "unknown command " + ShortQuote(a);
            o.command = a;
        } else {
            o.args.push_back(a);
        }
    }
    if (o.command.empty()) return "no command given";
    // From here the checks run in a fixed order, and the first refusal is the one reported.
    if ((!o.out.empty() || rangeGiven || o.dryRun) && o.command != "scan")
        return "--out, --range and --dry-run go with scan";
    if ((!alarmTexts.empty() || !deriveTexts.empty() || triggerText) && o.command != "log")
        return "--alarm, --derive and --trigger go with log";
    if (!priorities.empty() && o.command != "log")
        return StringTranslate(o.lang, msg::PriorityWithLog);
    // ports and db never open a session, so there is nothing to record.
    if (!o.record.empty() && (o.command == "ports" || o.command == "db"))
        return "--record goes with a command that wakes the unit, not with " + o.command;
    // ports returns before the --port/--sim requirement, so it needs neither.
    if (o.command == "ports") return o.args.empty() ? "" : "ports takes no arguments";
    if (o.command == "db") {
        if (o.args.empty() || (o.args[0] != "build" && o.args[0] != "check" && o.args[0] != "dump"))
            return "db needs build, check or dump";
        if (o.args[0] == "build" && o.args.size() < 2) return "db build needs the SQL file";
        // build allows the SQL file and an optional OUT (three words with "build"). check and dump
        // allow one optional file.
        if (o.args.size() > (o.args[0] == "build" ? 3u : 2u))
            return "db " + o.args[0] + " takes " + (o.args[0] == "build" ? "SQL [OUT]" : "[FILE]") +
                   ", not more";
        return "";
    }
    // Plot options are detected by values that differ from the defaults. "--size 1200x800"
    // therefore goes unnoticed, while "--from 0" counts because its optional holds a value.
    const bool plotOption = !o.png.empty() || !o.channels.empty() || o.from || o.to ||
                            o.width != 1200 || o.height != 800 || !o.timeUnit.empty();
    if (o.command == "plot") {
        if (o.args.size() != 1) return "plot needs one log file";
        if (o.png.empty()) return "plot needs --png FILE";
        if (!o.port.empty() || !o.sim.empty() || !o.record.empty() || !o.csv.empty())
            return "plot reads a log file: no --port, --sim, --record or --csv";
        // The window must be strictly increasing: equal --from and --to are refused.
        if (o.from && o.to && *o.from >= *o.to) return "--from must be before --to";
        return "";
    }
    if (plotOption) return "--png, --channels, --from, --to, --size and --time-unit go with plot";
    if (!o.pty.empty() && o.command != "serve") return "--pty goes with serve";
    if (o.command == "serve") {
        // serve replays a scenario onto a pseudo-terminal, so it is refused with a real port.
        if (o.sim.empty() || !o.port.empty()) return "serve needs --sim FILE and no --port";
        if (o.pty.empty()) return "serve needs --pty LINK";
        if (!o.args.empty()) return "serve takes no arguments";
        if (!o.record.empty() || !o.csv.empty()) return "serve writes no --record or --csv";
        return "";
    }
    // A dry run of a scan sends nothing: it needs no unit.
    const bool noUnitNeeded = o.command == "scan" && o.dryRun;
    // Both sources at once are always refused. Neither source is refused unless the command is a
    // scan dry run.
    if (!o.port.empty() && !o.sim.empty()) return "give either --port NAME or --sim FILE";
    if (o.port.empty() && o.sim.empty() && !noUnitNeeded)
        return "give either --port NAME or --sim FILE";
    if (!o.port.empty() && o.realtime) return "--realtime goes with --sim";
    if (o.command == "log" && o.args.empty()) return "log needs at least one parameter number";
    if (o.command == "log" && o.args.size() > static_cast<std::size_t>(kPollCapacity))
        return "log polls at most " + std::to_string(kPollCapacity) + " parameters";
    if (o.command == "test" && o.args.size() != 1) return "test needs one test number";
    // report runs its own checks. log and test check integers and duplicates, and every other
    // command must have no arguments.
    if (o.command == "report") {
        const std::string problem = CheckReportArgs(o);
        if (!problem.empty()) return problem;
    } else if (o.command == "log" || o.command == "test") {
        std::set<long> seen;
        for (const auto& n : o.args) {
            long k = 0;
            if (!parseInteger(n, k)) return ShortQuote(n) + " is not a whole number";
            if (!seen.insert(k).second) return "parameter " + n + " is given twice";
        }
    } else if (!o.args.empty()) {
        return o.command + " takes no arguments";
    }
    // This runs for every command that reaches here. With no --priority it only collects sets and
    // returns empty, because priorities on any other command were already refused above.
    if (const std::string problem = CheckPriorities(priorities, o); !problem.empty())
        return problem;
    if (!o.csv.empty() && o.command != "log") return "--csv goes with log";
    if (o.command == "scan") {
        if (o.out.empty() && !o.dryRun) return "scan needs --out FILE (or --dry-run)";
        if (!o.record.empty()) return "scan writes its scenario to --out, not to --record";
        if (o.fast) return "--fast does not go with scan: it asks one byte per normal step";
        // The scan unit check comes after the output checks, so a missing --out is reported first.
        if (o.unit != kEngine && o.unit != kAt && o.unit != kAbs)
            return "scan runs for ENGINE, AT or ABS";
    }
    // ParseWatch runs only after the log arguments are known to be distinct integers, which
    // IsLogged relies on.
    if (const std::string problem = ParseWatch(alarmTexts, deriveTexts, o); !problem.empty())
        return problem;
    if ((preGiven || postGiven) && !triggerText) return "--pre and --post go with --trigger";
    // The trigger is read after ParseWatch has filled o.derived, so it may name a derived channel.
    if (triggerText) {
        if (o.csv.empty()) return "--trigger goes with log --csv FILE";
        Condition c;
        if (const Refusal r = ParseCondition(*triggerText, c)) return r.text(o.lang);
        if (!IsLogged(c, o))
            return Say(o.lang, msg::ConditionNotLogged, {ShortQuote(*triggerText), c.channel});
        o.trigger = c;
    }
    // The SCI restriction is checked last, so any earlier problem is reported first.
    if (o.unit == kSci && o.command != "identify") return "an SCI unit can only be identified";
    return "";
}

std::vector<FileInUse> CliFilesInUse(const CliOptions& o, const std::string& dataDir) {
    // The database path is dataDir followed directly by the file name, and the key file's path is
    // derived from it.
    const std::string database = dataDir + kDatabaseFileName;
    return SessionFiles(o.sim, database, KeyFilePath(database));
}

std::string CheckCsvTarget(const CliOptions& o, const std::vector<FileInUse>& inUse) {
    return o.csv.empty() ? "" : CheckOutputTarget("--csv", o.csv, inUse);
}

std::string CheckRecordTarget(const CliOptions& o, const std::vector<FileInUse>& inUse) {
    namespace fs = std::filesystem;
    if (o.record.empty()) return "";
    std::error_code ec;
    // The two paths clash when they are the same text, or when the record file exists and is the
    // same file as the CSV (for example, reached by another path). Any filesystem error sets ec
    // and counts as no clash.
    if (!o.csv.empty() &&
        (o.csv == o.record || (fs::exists(o.record, ec) && fs::equivalent(o.csv, o.record, ec))))
        return "--record " + ShortQuote(o.record) + " is the CSV file; give another file";
    return CheckOutputTarget("--record", o.record, inUse);
}

std::string CheckScanTargets(const CliOptions& o, const std::vector<FileInUse>& inUse) {
    // Only a scan with --out writes files, so a dry run without --out is not checked.
    if (o.command != "scan" || o.out.empty()) return "";
    const std::string problem = CheckOutputTarget("--out", o.out, inUse);
    // The scenario is checked first and then the summary written beside it. The first problem
    // found is returned.
    return problem.empty() ? CheckOutputTarget("--out", ScanSummaryPath(o.out), inUse) : problem;
}

}  // namespace darvex
