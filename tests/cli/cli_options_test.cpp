/*
 * Tests of ParseCli, which reads a darvex-cli argument vector into a CliOptions and returns an
 * empty string when it accepts the line, or otherwise a message saying what is wrong. Refusals are
 * checked by a part of that message, so the wording can grow without breaking a case. Acceptances
 * are checked by the fields the parse filled in. The last test covers CsvLog::Quote, the cell
 * quoting of the CSV log.
 */
#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "log/csv_log.h"

using namespace darvex;

// Each case pairs a command line with a fragment its refusal message must contain; the cases cover
// a missing or unknown command, the --port/--sim choice, unit and rate checks, and argument
// counts.
TEST(CliOptions, RefusesBadCommandLines) {
    const struct {
        std::vector<std::string> argv;
        const char* problem;  // part of the message
    } cases[] = {
        {{}, "no command"},
        {{"--sim", "a.json", "fly"}, "unknown command"},
        {{"identify"}, "either --port"},
        {{"--port", "/dev/ttyUSB0", "--sim", "a.json", "identify"}, "either --port"},
        {{"--port", "/dev/ttyUSB0", "--realtime", "identify"}, "--realtime goes with --sim"},
        {{"--sim", "a.json", "--unit", "CAR", "identify"}, "unknown unit"},
        {{"--sim", "a.json", "--unit", "SCI", "--baud", "9600", "identify"}, "SCI rates"},
        {{"--sim", "a.json", "--unit", "SCI", "dtc"}, "only be identified"},
        {{"--sim", "a.json", "log"}, "at least one parameter"},
        {{"--sim", "a.json", "log", "x1"}, "not a whole number"},
        {{"--sim", "a.json", "log", "1", "--duration", "0"}, "from 0.1 to 604800"},
        {{"--sim", "a.json", "test"}, "one test number"},
        {{"--sim", "a.json", "dtc", "5"}, "takes no arguments"},
        {{"--sim", "a.json", "--lang", "de", "dtc"}, "en or ru"},
        {{"--sim", "a.json", "--bogus", "dtc"}, "unknown option"},
        {{"db"}, "build, check or dump"},
        {{"db", "build"}, "needs the SQL file"},
    };
    // A fresh CliOptions per case keeps fields set by an earlier parse out of the next one. An
    // accepted line returns an empty string, in which a nonempty fragment is never found, so
    // acceptance fails the case.
    for (const auto& c : cases) {
        CliOptions o;
        const std::string problem = ParseCli(c.argv, o);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
}

// A scan's range may only narrow 00-BF; each refusal says what is wrong and quotes the value.
TEST(CliOptions, ScanRangeAndItsCompanions) {
    // Each case's words are appended to a fixed scan line that already has its source and output
    // file, so only the part under test can be at fault.
    const struct {
        std::vector<std::string> extra;  // after "--sim a.json scan --out c.json"
        const char* problem;             // part of the message; empty: accepted
    } cases[] = {
        {{"--range", "10-3f"}, ""},
        {{"--range", "BF-BF"}, ""},
        {{"--range", "0-B"}, ""},
        {{"--range", "C0-FF"}, "--range 'C0-FF' goes past BF: a scan asks only 00-BF"},
        {{"--range", "00-C0"}, "--range '00-C0' goes past BF"},
        {{"--range", "30-10"}, "--range '30-10': the first byte is after the last"},
        {{"--range", "100-1"}, "--range '100-1' is not A-B, two hexadecimal bytes"},
        {{"--range", "10"}, "is not A-B"},
        {{"--range", "x0-10"}, "is not A-B"},
        {{"--range", "10-"}, "is not A-B"},
        {{"--range"}, "--range needs A-B"},
        {{"--fast"}, "--fast does not go with scan"},
        {{"--record", "r.json"}, "not to --record"},
        {{"--unit", "IMMO"}, "scan runs for ENGINE, AT or ABS"},
        {{"--unit", "SCI"}, "scan runs for ENGINE, AT or ABS"},
        {{"1"}, "scan takes no arguments"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"--sim", "a.json", "scan", "--out", "c.json"};
        argv.insert(argv.end(), c.extra.begin(), c.extra.end());
        CliOptions o;
        const std::string problem = ParseCli(argv, o);
        // A fragment whose first character is the terminator is the empty literal, meaning the
        // case must be accepted with an empty message rather than matched.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << argv.back();
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
    // The bytes are read as hexadecimal regardless of letter case: "10-3f" gives a first of 0x10
    // and a last of 0x3F.
    CliOptions o;
    ASSERT_EQ(ParseCli({"--sim", "a.json", "scan", "--out", "c.json", "--range", "10-3f"}, o), "");
    EXPECT_EQ(o.range.first, 0x10);
    EXPECT_EQ(o.range.last, 0x3F);
    // Each of these lines must be refused, with no particular message checked: scan with no --out,
    // --range given to identify, --out given to log, and --dry-run given to dtc.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"--sim", "a.json", "scan"},
          {"--sim", "a.json", "--range", "10-20", "identify"},
          {"--sim", "a.json", "--out", "c.json", "log", "1"},
          {"--sim", "a.json", "--dry-run", "dtc"}}) {
        CliOptions refused;
        EXPECT_NE(ParseCli(argv, refused), "") << argv.back();
    }
    // A dry run sends nothing: it needs neither a unit nor a file.
    CliOptions dry;
    EXPECT_EQ(ParseCli({"scan", "--dry-run"}, dry), "");
}

// Options may stand before the command and after its arguments; all of them land in the same
// CliOptions.
TEST(CliOptions, ReadsALogCommand) {
    CliOptions o;
    ASSERT_EQ(ParseCli({"--sim", "s.json", "--unit", "AT", "--json", "log", "1", "21", "--duration",
                        "2.5", "--csv", "out.csv"},
                       o),
              "");
    EXPECT_EQ(o.command, "log");
    EXPECT_EQ(o.args, (std::vector<std::string>{"1", "21"}));
    // The unit is kept as a number; with "--unit AT" the parse gives 1.
    EXPECT_EQ(o.unit, 1);
    EXPECT_TRUE(o.json);
    EXPECT_DOUBLE_EQ(o.duration, 2.5);
    EXPECT_EQ(o.csv, "out.csv");
    // Only "--fast" sets this field, as the second parse below shows.
    EXPECT_FALSE(o.fast);  // the polling schedule unless asked
    CliOptions f;
    ASSERT_EQ(ParseCli({"--port", "/dev/ttyUSB0", "--fast", "log", "21"}, f), "");
    EXPECT_TRUE(f.fast);
}

// --alarm and --derive: each refused with what is wrong and where, in the language asked for.
TEST(CliOptions, RefusesBadAlarmsAndDerivedChannels) {
    // Nineteen logged parameters plus two derived channels make 21 channels, one past the limit of
    // 20; eleven --derive options go one past the limit of 10 derived channels.
    std::vector<std::string> nineteen = {"--sim", "a.json", "log"};
    for (int i = 1; i <= 19; ++i) nineteen.push_back(std::to_string(i));
    std::vector<std::string> twentyOne = nineteen;
    for (const char* d : {"--derive", "A=P1", "--derive", "B=P2"}) twentyOne.push_back(d);
    std::vector<std::string> eleven = {"--sim", "a.json", "log", "1"};
    for (int i = 0; i < 11; ++i) {
        eleven.push_back("--derive");
        eleven.push_back("D" + std::to_string(i) + "=P1");
    }
    const struct {
        std::vector<std::string> argv;
        const char* problem;
    } cases[] = {
        {{"--sim", "a.json", "log", "1", "--alarm", "1=5"},
         "Condition \"1=5\": write NUM>VALUE or NUM<VALUE"},
        {{"--sim", "a.json", "log", "1", "--alarm", "1>five"}, "\"five\" after the sign is not"},
        {{"--sim", "a.json", "log", "1", "--alarm", "2>5"},
         "Condition '2>5': 2 is neither a logged parameter nor a derived channel"},
        {{"--sim", "a.json", "log", "1", "--alarm", "Duty>5"}, "Duty is neither a logged"},
        {{"--sim", "a.json", "log", "1", "--alarm", "1>10", "--alarm", "1<20"},
         "parameter 1: the low limit 20 is above the high limit 10"},
        {{"--sim", "a.json", "log", "1", "--derive", "Duty[%]=P1", "--alarm", "Duty>9", "--alarm",
          "Duty<10"},
         "\"Duty\": the low limit 10 is above the high limit 9"},
        {{"--sim", "a.json", "log", "1", "--derive", "Duty"}, "Derived channel \"Duty\": write"},
        {{"--sim", "a.json", "log", "1", "--derive", "a=P1", "--derive", "a=P2"},
         "Derived channel \"a\" is defined twice"},
        {{"--sim", "a.json", "dtc", "--derive", "a=P1"},
         "--alarm, --derive and --trigger go with log"},
        {{"--sim", "a.json", "dtc", "--alarm", "1>2"},
         "--alarm, --derive and --trigger go with log"},
        {{"--sim", "a.json", "log", "1", "--alarm"}, "--alarm needs NUM>VALUE"},
        {eleven, "No more than 10 derived channels"},
        {twentyOne, "at most 20 channels"},
        {{"--sim", "a.json", "log", "1", "--csv", "x.csv", "--trigger", "2>5"},
         "Condition '2>5': 2 is neither a logged parameter nor a derived channel"},
        {{"--sim", "a.json", "log", "1", "--trigger", "1>5"}, "--trigger goes with log --csv FILE"},
        {{"--sim", "a.json", "log", "1", "--csv", "x.csv", "--pre", "2"},
         "--pre and --post go with --trigger"},
        {{"--sim", "a.json", "log", "1", "--csv", "x.csv", "--trigger", "1>5", "--post", "601"},
         "--post needs a number of seconds from 0 to 600"},
        {{"--sim", "a.json", "dtc", "--trigger", "1>2"}, "go with log"},
        {{"--sim", "a.json", "--lang", "ru", "log", "1", "--alarm", "1>x"},
         "Условие \"1>x\": \"x\" после знака не число"},
    };
    // As in the first test, each case only needs its fragment somewhere in the returned message.
    for (const auto& c : cases) {
        CliOptions o;
        const std::string problem = ParseCli(c.argv, o);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
}

// Alarms are kept in the order given, so "21<500", the second one, becomes alarms[1]: parameter
// 21, a below-limit (above false) with value 500. The derived "Duty[%]=P21*P1/1200" splits into
// the name "Duty", the unit "%" inside the brackets and the formula after '='. "Duty>85" then sets
// that channel's high limit to 85, while its low limit stays unset and tests false.
TEST(CliOptions, ReadsAlarmsAndDerivedChannels) {
    CliOptions o;
    ASSERT_EQ(ParseCli({"--sim", "s.json", "log", "1", "21", "--alarm", "21>6000", "--alarm",
                        "21<500", "--derive", "Duty[%]=P21*P1/1200", "--alarm", "Duty>85"},
                       o),
              "");
    ASSERT_EQ(o.alarms.size(), 3u);
    EXPECT_EQ(o.alarms[1].num, 21);
    EXPECT_FALSE(o.alarms[1].above);
    EXPECT_EQ(o.alarms[1].value, 500);
    ASSERT_EQ(o.derived.size(), 1u);
    EXPECT_EQ(o.derived[0].name, "Duty");
    EXPECT_EQ(o.derived[0].unit, "%");
    EXPECT_EQ(o.derived[0].formula, "P21*P1/1200");
    EXPECT_EQ(o.derived[0].limits.high, 85.0);
    EXPECT_FALSE(o.derived[0].limits.low);
}

// --priority NUM=W: each refusal names the option as given and what is wrong with it, in the
// language of --lang wherever that stands.
TEST(CliOptions, PrioritiesOfALog) {
    // This base line already has --fast and logs parameters 21 and 10, so every case is able to
    // reach the priority checks themselves.
    const std::vector<std::string> fastLog = {"--sim", "a.json", "--fast", "log", "21", "10"};
    const struct {
        std::vector<std::string> extra;
        const char* problem;
    } cases[] = {
        {{"--priority", "21=11"}, "--priority '21=11': the priority must be a whole number from 1"},
        {{"--priority", "21=0"}, "--priority '21=0': the priority must be"},
        {{"--priority", "21=2.5"}, "--priority '21=2.5': give NUM=W"},
        {{"--priority", "21"}, "--priority '21': give NUM=W"},
        {{"--priority", "=3"}, "give NUM=W"},
        {{"--priority"}, "--priority '': give NUM=W"},
        {{"--priority", "7=3"}, "--priority '7=3': parameter 7 is not among the parameters of log"},
        {{"--priority", "21=3", "--priority", "21=4"},
         "'21=4': parameter 21 has a priority already"},
        {{"--priority", "21=11", "--lang", "ru"}, "приоритет должен быть целым числом от 1 до 10"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = fastLog;
        argv.insert(argv.end(), c.extra.begin(), c.extra.end());
        CliOptions o;
        const std::string problem = ParseCli(argv, o);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
    // Without --fast a priority is refused with advice to add it, and outside log it is refused
    // outright even when --fast is present.
    CliOptions slow, dtc;
    EXPECT_NE(
        ParseCli({"--sim", "a.json", "log", "21", "--priority", "21=2"}, slow).find("add --fast"),
        std::string::npos);
    EXPECT_NE(ParseCli({"--sim", "a.json", "--fast", "dtc", "--priority", "21=2"}, dtc)
                  .find("--priority goes with log"),
              std::string::npos);
    CliOptions good;
    ASSERT_EQ(ParseCli({"--sim", "a.json", "--fast", "log", "21", "10", "--priority", "10=10",
                        "--priority", "21=1"},
                       good),
              "");
    // Priorities are kept as (parameter, weight) pairs in the order given; both ends of the range,
    // 1 and 10, are accepted.
    EXPECT_EQ(good.priorities, (std::vector<std::pair<int, int>>{{10, 10}, {21, 1}}));
}

// A cell holding a comma or a quote is wrapped in quotes with each inner quote doubled: say "hi"
// becomes "say ""hi""" while plain text is left bare.
TEST(CsvLog, QuotesCellsThatNeedIt) {
    EXPECT_EQ(CsvLog::Quote("plain"), "plain");
    EXPECT_EQ(CsvLog::Quote("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvLog::Quote("say \"hi\""), "\"say \"\"hi\"\"\"");
}
