#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "log/csv_log.h"

using namespace darvex;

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
    for (const auto& c : cases) {
        CliOptions o;
        const std::string problem = ParseCli(c.argv, o);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
}

TEST(CliOptions, ReadsALogCommand) {
    CliOptions o;
    ASSERT_EQ(ParseCli({"--sim", "s.json", "--unit", "AT", "--json", "log", "1", "21", "--duration",
                        "2.5", "--csv", "out.csv"},
                       o),
              "");
    EXPECT_EQ(o.command, "log");
    EXPECT_EQ(o.args, (std::vector<std::string>{"1", "21"}));
    EXPECT_EQ(o.unit, 1);
    EXPECT_TRUE(o.json);
    EXPECT_DOUBLE_EQ(o.duration, 2.5);
    EXPECT_EQ(o.csv, "out.csv");
    EXPECT_FALSE(o.fast);  // the polling schedule unless asked
    CliOptions f;
    ASSERT_EQ(ParseCli({"--port", "/dev/ttyUSB0", "--fast", "log", "21"}, f), "");
    EXPECT_TRUE(f.fast);
}

// --priority NUM=W: each refusal names the option as given and what is wrong with it, in the
// language of --lang wherever that stands.
TEST(CliOptions, PrioritiesOfALog) {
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
    EXPECT_EQ(good.priorities, (std::vector<std::pair<int, int>>{{10, 10}, {21, 1}}));
}

TEST(CsvLog, QuotesCellsThatNeedIt) {
    EXPECT_EQ(CsvLog::Quote("plain"), "plain");
    EXPECT_EQ(CsvLog::Quote("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvLog::Quote("say \"hi\""), "\"say \"\"hi\"\"\"");
}
