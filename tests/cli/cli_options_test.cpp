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

TEST(CsvLog, QuotesCellsThatNeedIt) {
    EXPECT_EQ(CsvLog::Quote("plain"), "plain");
    EXPECT_EQ(CsvLog::Quote("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvLog::Quote("say \"hi\""), "\"say \"\"hi\"\"\"");
}
