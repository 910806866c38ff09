// Whole sessions through the darvex-cli program against virtual ECU scenarios.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_fixture.h"

namespace {

using darvex::testing::readFile;
using darvex::testing::RunResult;

// Runs whole darvex-cli sessions against virtual ECU scenarios written as JSON and checks exit
// status, stdout, stderr and the files written. CliRun adds scenario(), which stores a JSON text
// as a new numbered file in the fixture folder and returns its path. A test can therefore pass
// several variants with --sim, each built by with() changing one piece of the kEngine text.
// CliFixture's run() returns exit, out and err, and its optional second argument (timeout, env, or
// bash with ulimit) goes before the program to send signals, drop the display or limit file size.
// Expected statuses are 0 success, 1 failed session, 2 refused arguments, 3 port or adapter lost
// and 4 database problems.
class CliRun : public darvex::testing::CliFixture {
protected:
    // files_ is incremented before it is used, so the names run s1.json, s2.json and so on. Each
    // call makes a new file, and files written earlier in the same test stay in place.
    std::string scenario(const std::string& json) {
        const std::string file = path("s" + std::to_string(++files_) + ".json");
        std::ofstream(file) << json;
        return file;
    }

    // Counts the scenario files written so far in this test.
    int files_ = 0;
};

// An engine unit with one value of each kind, trouble codes 11 and 13 set, and tests.
const char* kEngine = R"({
  "unit": "ENGINE", "id": ["E4", "3A"],
  "requests": {"FD": "20", "21": "14", "07": "87", "00": "80", "40": "05", "41": "00", "45": "00",
               "46": "00", "71": "00", "FC": "00", "FA": "00"},
  "tests": {"D8": {"reply": "00", "running": 2}},
  "clear": {"command": ["FE", "FF"], "zero": ["40"]}
})";

// Only the first match is replaced. If from does not occur, base comes back unchanged, and the
// case then runs against the unmodified scenario.
std::string with(std::string base, const std::string& from, const std::string& to) {
    const auto p = base.find(from);
    if (p != std::string::npos) base.replace(p, from.size(), to);
    return base;
}

// Each case gets its own scenario file. An expected text may show up on either stdout or stderr,
// because outcomes go to stdout and diagnostics go to stderr.
TEST_F(CliRun, CommandsAndTheirExitStatus) {
    const struct {
        const char* name;
        std::string scenario;
        std::string args;
        int exit;
        std::vector<std::string> expected;  // in stdout, or stderr
    } cases[] = {
        {"identified", kEngine, "identify", 0, {"identifier: E43A (known)"}},
        {"unknown identifier",
         with(kEngine, "\"3A\"", "\"3B\""),
         "identify",
         1,
         {"E43B (not in the database)"}},
        // The adapter hears its own break, so a silent unit leaves one byte: too short for a key
        // byte.
        {"no answer",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "address": "01"})",
         "identify",
         1,
         {"The wrong answer"}},
        {"wrong key byte",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "wakeup_reply": "56EF"})",
         "identify",
         1,
         {"The wrong answer"}},
        {"wrong length",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "wakeup_reply": "55EF8501"})",
         "identify",
         1,
         {"The invalid length of the answer"}},
        {"codes read",
         kEngine,
         "dtc",
         0,
         {"01  11 Oxygen sensor", "02  13 Intake air temperature sensor"}},
        {"codes in Russian", kEngine, "--lang ru dtc", 0, {"01  11 Датчик кислорода"}},
        {"codes cleared", kEngine, "clear", 0, {"Cleared"}},
        {"codes not cleared",
         with(kEngine, R"("clear": {"command": ["FE", "FF"], "zero": ["40"]})", R"("echo": true)"),
         "clear",
         1,
         {"DTC is not cleared"}},
        {"parameters listed",
         kEngine,
         "params",
         0,
         {"   1  Engine speed  [rpm]", "Throttle closed (idle)"}},
        {"running test",
         kEngine,
         "test 1",
         0,
         {"test Fuel pump: accepted", "test Fuel pump: completed", "Test completed"}},
        {"refused test",
         with(kEngine, "\"reply\": \"00\"", "\"reply\": \"01\""),
         "test 1",
         1,
         {"Block denied the request"}},
        {"reset test", kEngine, "test 8", 0, {"Fault memory reset - Test reseet is competed"}},
        {"no such test", kEngine, "test 99", 2, {"has no test 99"}},
        {"no such parameter", kEngine, "log 99", 2, {"parameter 99 is not polled"}},
        {"silence",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "requests": {"FD": "20"}, "faults": [{"at_ms": 3500, "silence_ms": 9000}]})",
         "log 1 --duration 20",
         1,
         {"No Communication"}},
        // The line turns to noise while values are logged: no value from it, and the run of
        // requests without their echo ends the log (before: logged on, exit 0).
        {"line of noise",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "requests": {"FD": "20", "21": "14"}, "faults": [{"at_ms": 3500, "noise": "A55AC30F9E", "repeat_ms": 600000}]})",
         "log 1 --duration 20",
         1,
         {"No Communication"}},
        {"unplugged",
         R"({"unit": "ENGINE", "id": ["E4", "3A"], "requests": {"FD": "20"}, "faults": [{"at_ms": 3500, "unplug": true}]})",
         "log 1 --duration 20",
         3,
         {"Darvex: Error"}},
        {"SCI unit",
         R"({"unit": "SCI", "id": ["12", "34"]})",
         "--unit SCI identify",
         0,
         {"identifier: 1234", "Connection OK!"}},
        {"SCI unit at another rate",
         R"({"unit": "SCI", "id": ["12", "34"], "sci": {"baud": 488}})",
         "--unit SCI --baud 488 identify",
         0,
         {"Connection OK!"}},
        {"SCI unit not answering at this rate",
         R"({"unit": "SCI", "id": ["12", "34"]})",
         "--unit SCI --baud 244 identify",
         1,
         {"No Communication"}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure message, since all cases share one loop.
        SCOPED_TRACE(c.name);
        const RunResult r = run("--sim " + scenario(c.scenario) + " " + c.args);
        EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
        for (const auto& e : c.expected)
            EXPECT_TRUE(r.out.find(e) != std::string::npos || r.err.find(e) != std::string::npos)
                << "missing '" << e << "' in\n"
                << r.out << r.err;
    }
}

TEST_F(CliRun, JsonValuesThroughFormulaTableAndBits) {
    // The --json log of parameters 1, 6 and 28 for one second must hold the identification event
    // and one value event of each kind: a formula value, a table value and a bit value.
    const RunResult r = run("--sim " + scenario(kEngine) + " --json log 1 6 28 --duration 1");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find(R"("event":"identified","id":"E43A","known":true)"), std::string::npos)
        << r.out;
    // 0x14 * 31.25; raw 135 through the coolant table; bit 7 set.
    EXPECT_NE(r.out.find(R"("name":"Engine speed","num":1,"raw":20,"t":)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"("text":"625.0","unit":"rpm","value":625)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("num":6,"raw":135)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("text":"ON","unit":"","value":128)"), std::string::npos) << r.out;
    // Every line is one object with a time and an event.
    std::istringstream lines(r.out);
    // Every JSON output line must begin with '{' and contain a "t" field, including the lines that
    // are not values.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.front(), '{');
        EXPECT_NE(line.find("\"t\":"), std::string::npos) << line;
    }
}

// Two parameters give a pass every 3 * 36 = 108 ms. Over 2 s that is about 18 rows, so more than
// 15 are required.
TEST_F(CliRun, CsvLogHasHeaderAndOneRowPerCycle) {
    const std::string csv = path("log.csv");
    const RunResult r = run("--sim " + scenario(kEngine) + " log 1 28 --duration 2 --csv " + csv);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::istringstream lines(readFile(csv));
    std::string header, row;
    std::getline(lines, header);
    EXPECT_EQ(header, "time_s,Engine speed (rpm),Throttle closed (idle)");
    int rows = 0;
    while (std::getline(lines, row)) {
        // Every row holds the constant speed of 625 and the throttle ON, because the scenario's
        // answers never change.
        EXPECT_NE(row.find(",625,ON"), std::string::npos) << row;
        ++rows;
    }
    // Two parameters: a pass every (2 + 1) * (70 / 2 + 1) ms.
    EXPECT_GT(rows, 15);
}

// An alarm is one line when its value crosses the limit, not one per value: the engine speed
// stays at 625 rpm, above 600, the whole log. A derived channel's alarm names it (no number).
TEST_F(CliRun, AlarmIsOneLineOnStderrOrOneJsonEvent) {
    // Only two of the three alarms can fire. Speed 625 crosses 600, and Twice, which is 625 * 2 =
    // 1250, crosses 1000. The limit 1<100 is never reached.
    const std::string args =
        " log 1 28 --duration 2 --alarm '1>600' --alarm '1<100'"
        " --derive 'Twice[rpm]=P1*2' --alarm 'Twice>1000'";
    RunResult r = run("--sim " + scenario(kEngine) + " --json" + args);
    ASSERT_EQ(r.exit, 0) << r.err;
    // Counts occurrences of a piece of text, overlapping ones included, because each search
    // restarts one character after the last match.
    auto count = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    };
    std::vector<std::string> alarms;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(R"("event":"alarm")") != std::string::npos) alarms.push_back(line);
    ASSERT_EQ(alarms.size(), 2u) << r.out;
    EXPECT_EQ(alarms[0].find(R"({"event":"alarm","limit":600,"name":"Engine speed","num":1,"t":)"),
              0u)
        << alarms[0];
    EXPECT_NE(alarms[0].find(R"(,"value":625})"), std::string::npos) << alarms[0];
    // An alarm on a derived channel has num set to null, and its name is the one given in
    // --derive.
    EXPECT_EQ(alarms[1].find(R"({"event":"alarm","limit":1000,"name":"Twice","num":null,"t":)"), 0u)
        << alarms[1];
    EXPECT_NE(alarms[1].find(R"(,"value":1250})"), std::string::npos) << alarms[1];
    // In text mode each alarm is one translated line on stderr and nothing on stdout. The derived
    // name Twice is printed as given, untranslated.
    r = run("--sim " + scenario(kEngine) + " --lang ru" + args);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(count(r.err, "Тревога: Обороты двигателя 625 выше 600"), 1) << r.err;
    EXPECT_EQ(count(r.err, "Тревога: Twice 1250 выше 1000"), 1) << r.err;
    EXPECT_EQ(count(r.out, "Тревога"), 0);
}

// A derived channel's column follows the parameters'; a bit parameter's variable is its raw
// byte. A bit parameter has no limits.
TEST_F(CliRun, DerivedChannelIsAColumnAfterTheParameters) {
    const std::string csv = path("derived.csv");
    RunResult r =
        run("--sim " + scenario(kEngine) +
            " log 1 28 --duration 2 --derive 'Twice[rpm]=P1*2' --derive 'Raw=P28' --csv " + csv);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::istringstream lines(readFile(csv));
    std::string header, row;
    std::getline(lines, header);
    // Derived columns follow the parameter columns in the order given. Raw has no unit in
    // brackets, so its header has none.
    EXPECT_EQ(header, "time_s,Engine speed (rpm),Throttle closed (idle),Twice (rpm),Raw");
    int rows = 0;
    while (std::getline(lines, row)) {
        // Raw=P28 takes the bit parameter's raw byte, 128, while its parameter column shows ON.
        EXPECT_NE(row.find(",625,ON,1250,128"), std::string::npos) << row;
        ++rows;
    }
    EXPECT_GT(rows, 15);
    // The live line on stdout prints derived values with two decimals.
    EXPECT_NE(r.out.find("Twice 1250.00 rpm | Raw 128.00"), std::string::npos) << r.out;
    // The values per second are the unit's answers: a derived channel is not one.
    const std::size_t rate = r.err.find("values per second: ");
    ASSERT_NE(rate, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Twice", rate), std::string::npos) << r.err;

    // A limit on a bit parameter is refused as an argument error, status 2, before any logging.
    r = run("--sim " + scenario(kEngine) + " log 1 28 --duration 1 --alarm '28>0'");
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("28 is a bit parameter: it has no limits"), std::string::npos) << r.err;
}

// The engine speed is 500 rpm, 1000 rpm from 5 s to 5.5 s, then 500 again. The file starts
// --pre seconds before the rise (its time 0) and ends --post seconds after the fall, long before
// --duration; a trigger that never comes writes no file.
TEST_F(CliRun, TriggeredLogKeepsTheSecondsBeforeAndEndsAfterPost) {
    // Following the speed formula 31.25 per step, "10" gives 500 rpm and "20" gives 1000 rpm. The
    // timed answer is therefore 500 rpm, 1000 rpm from 5000 ms, and 500 rpm again from 5500 ms.
    const std::string unit = scenario(with(
        kEngine, R"("21": "14")", R"("21": {"timed": [[0, "10"], [5000, "20"], [5500, "10"]]})"));
    const std::string csv = path("triggered.csv");
    RunResult r = run("--sim " + unit + " log 1 --duration 60 --csv " + csv +
                      " --trigger '1>600' --pre 1 --post 0.5");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("trigger: armed, waiting for 1>600"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trigger: 1>600 held; the file starts 0.9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the log ends"), std::string::npos) << r.err;
    std::istringstream lines(readFile(csv));
    std::string header, row;
    std::getline(lines, header);
    EXPECT_EQ(header, "time_s,Engine speed (rpm)");
    std::vector<std::pair<double, std::string>> rows;
    while (std::getline(lines, row)) {
        const auto comma = row.find(',');
        rows.emplace_back(std::stod(row.substr(0, comma)), row.substr(comma + 1));
    }
    ASSERT_GT(rows.size(), 10u);
    // Times in the file count from the start of the pre window, not from the start of the session.
    EXPECT_EQ(rows.front().first, 0.0);
    // One parameter: a row every 142 ms.
    double rise = -1, held = -1;
    // rise is the first row at 1000 and held is the last row at 1000.
    for (const auto& [time, value] : rows) {
        if (value == "1000" && rise < 0) rise = time;
        if (value == "1000") held = time;
    }
    // The rise must fall within one row period of the 1 s pre window, between 0.858 s and 1.0 s.
    // With one parameter the formula above gives 2 * 71 = 142 ms.
    EXPECT_GT(rise, 1.0 - 0.142);
    EXPECT_LE(rise, 1.0);
    // The rows at 1000 must span the 0.5 s plateau, to within one row period.
    EXPECT_NEAR(held - rise, 0.5, 0.142);
    // The last row must lie within --post 0.5 s of the fall, and at most one row period short of
    // it.
    EXPECT_LE(rows.back().first, held + 0.5);
    EXPECT_GT(rows.back().first, held + 0.5 - 0.142);

    // A trigger that never fires in 8 s fails with status 1, and no CSV file may be created.
    r = run("--sim " + unit + " log 1 --duration 8 --csv " + path("never.csv") +
            " --trigger '1>1500'");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("the trigger 1>1500 never came: no file written"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::ifstream(path("never.csv")).good());
}

// Engine speed at priority 4, the throttle at 1: a pass asks the speed four times and the
// throttle once, and a row follows every answer of the speed, so one row in four has the
// throttle's cell. The values per second follow the log, in the same proportion.
TEST_F(CliRun, FastLogWithPrioritiesWritesARowPerTopAnswer) {
    const std::string csv = path("prio.csv");
    const std::string args =
        "--sim " + scenario(kEngine) + " --fast log 1 28 --priority 1=4 --duration 2 --csv " + csv;
    const RunResult r = run(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::istringstream lines(readFile(csv));
    std::string row;
    std::getline(lines, row);  // the header
    int rows = 0, both = 0;
    while (std::getline(lines, row)) {
        ++rows;
        // Rows with the throttle cell end in ",625,ON". Every other row, after its time, must be
        // exactly ",625," with the throttle cell left empty.
        if (row.find(",625,ON") != std::string::npos)
            ++both;
        else
            EXPECT_EQ(row.substr(row.find(',')), ",625,") << row;
    }
    EXPECT_GT(rows, 400);
    // One row in four has both values, so the other rows should number three times as many. For
    // example, with 500 rows, 125 have both and 375 do not; the tolerance is 6.
    EXPECT_NEAR(both * 3, rows - both, 6);
    EXPECT_NE(r.err.find("values per second: "), std::string::npos) << r.err;

    const RunResult json = run("--json " + args);
    ASSERT_EQ(json.exit, 0) << json.err;
    const std::string& out = json.out;
    // The rate event's line runs from just after the previous newline to the next newline. If it
    // were the first line, rfind would give npos, and npos + 1 wraps to 0, the start of the
    // output.
    const std::size_t at = out.find("\"event\":\"rate\"");
    ASSERT_NE(at, std::string::npos) << out;
    const QJsonObject rate =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(
                out.substr(out.rfind('\n', at) + 1, out.find('\n', at) - out.rfind('\n', at) - 1)))
            .object();
    const QJsonArray params = rate["params"].toArray();
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].toObject()["num"].toInt(), 1);
    const double speed = params[0].toObject()["per_second"].toDouble(),
                 throttle = params[1].toObject()["per_second"].toDouble();
    // Priority 4 should show in the rates: the speed is answered four times as often as the
    // throttle, and the total rate is the sum of the two.
    EXPECT_NEAR(speed / throttle, 4.0, 0.05);
    EXPECT_NEAR(rate["per_second"].toDouble(), speed + throttle, 0.2);
}

TEST_F(CliRun, LogWithoutValuesSaysSoAndWritesNoFile) {
    const std::string csv = path("empty.csv");
    // With request 21 set to null, the speed never answers. The log fails with status 1 and writes
    // no CSV file.
    const RunResult r = run("--sim " + scenario(with(kEngine, "\"21\": \"14\"", "\"21\": null")) +
                            " log 1 --duration 1 --csv " + csv);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("the log got no value"), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(csv).good());
}

// --preserve-status makes the exit status the program's own after SIGINT, not the one timeout
// would report. A clean Ctrl+C has to give 0 and a CSV with at least one row.
TEST_F(CliRun, CtrlCEndsARealTimeLogCleanly) {
    const std::string csv = path("interrupted.csv");
    // SIGINT after 5 s of real time: about 3 s go to the wake-up, the rest to the log.
    const RunResult r =
        run("--sim " + scenario(kEngine) + " --realtime log 1 --duration 60 --csv " + csv,
            "timeout --preserve-status -s INT 5 ");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("interrupted: ending the log"), std::string::npos) << r.err;
    std::istringstream lines(readFile(csv));
    std::string line;
    // Starting at -1 means the header line is not counted as a row.
    int rows = -1;  // the header
    while (std::getline(lines, line)) ++rows;
    EXPECT_GT(rows, 0);
}

TEST_F(CliRun, BadInputGivesUsagePortAndDatabaseStatus) {
    // The id array is missing the comma between "E4" and "3A" on the file's third line. The parse
    // error has to name that line.
    RunResult r =
        run("--sim " + scenario("{\n  \"unit\": \"ENGINE\",\n  \"id\": [\"E4\" \"3A\"]\n}") +
            " identify");
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find(":3:"), std::string::npos) << r.err;  // file:line:column

    r = run("--port /nonexistent/ttyUSB9 identify");
    EXPECT_EQ(r.exit, 3);
    EXPECT_NE(r.err.find("/nonexistent/ttyUSB9"), std::string::npos) << r.err;

    // The fixture folder has no vex.abs in it, so pointing --data-dir there is a database failure,
    // status 4, and the message names the missing file.
    r = run("--data-dir " + dir_ + " --sim " + scenario(kEngine) + " identify");
    EXPECT_EQ(r.exit, 4);
    EXPECT_NE(r.err.find("vex.abs"), std::string::npos) << r.err;

    // A scenario with no command is a usage error.
    r = run("--sim x.json");
    EXPECT_EQ(r.exit, 2);
}

// Scripts read an outcome's "code": the numbers stay the protocol's, each with its text, in
// the shipped scenario of a unit that does not answer the engine wake-up.
TEST_F(CliRun, JsonOutcomesKeepTheirNumbers) {
    const std::string noAnswer = std::string(DARVEX_SOURCE_DIR) + "/data/scenarios/no-answer.json";
    const struct {
        const char* args;
        int code;
        const char* text;
    } cases[] = {
        {"identify", 6, "The wrong answer"},             // only the adapter's own break is heard
        {"--unit SCI identify", 8, "No Communication"},  // nothing answers the SCI requests
    };
    // Each run must produce exactly one outcome event. toInt(-1) makes a missing or non-numeric
    // code read as -1 instead of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = run("--json --sim " + noAnswer + " " + c.args);
        EXPECT_EQ(r.exit, 1) << r.err;
        std::vector<QJsonObject> outcomes;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (o.value("event").toString() == "outcome") outcomes.push_back(o);
        }
        ASSERT_EQ(outcomes.size(), 1u) << r.out;
        EXPECT_EQ(outcomes[0].value("code").toInt(-1), c.code) << r.out;
        EXPECT_EQ(outcomes[0].value("text").toString().toStdString(), c.text) << r.out;
    }
}

// A unit that does not answer its address: the diagnosis says what the line showed and what to
// check, as one JSON line before the outcome, or on stderr for a person.
TEST_F(CliRun, ADiagnosisComesBeforeTheFailingOutcome) {
    const std::string noAnswer = std::string(DARVEX_SOURCE_DIR) + "/data/scenarios/no-answer.json";
    RunResult r = run("--json --sim " + noAnswer + " identify");
    EXPECT_EQ(r.exit, 1) << r.err;
    std::vector<QJsonObject> events;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString e = o.value("event").toString();
        // Only diagnosis and outcome events are kept, so their order can be checked: the diagnosis
        // must come first.
        if (e == "diagnosis" || e == "outcome") events.push_back(o);
    }
    ASSERT_EQ(events.size(), 2u) << r.out;
    const QJsonObject& d = events[0];
    EXPECT_EQ(d.value("event").toString(), "diagnosis");
    EXPECT_EQ(d.value("stage").toString(), "wakeup_answer");
    const QJsonArray checks = d.value("checks").toArray();
    ASSERT_FALSE(checks.isEmpty());
    EXPECT_EQ(checks[0].toString(), "ignition");
    const QJsonObject seen = d.value("seen").toObject();
    EXPECT_EQ(seen.value("family").toString(), "ENGINE");
    EXPECT_TRUE(seen.value("address_sent").toBool());
    EXPECT_EQ(seen.value("wakeup_answer").toString(), "00");  // the break's own echo
    EXPECT_EQ(events[1].value("code").toInt(), 6);

    // For a person the diagnosis and its checks go to stderr, and stdout holds nothing but the
    // outcome text.
    r = run("--sim " + noAnswer + " identify");
    const std::size_t diagnosis = r.err.find("diagnosis: the wake-up answer");
    EXPECT_NE(diagnosis, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("check that the ignition is on", diagnosis), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "The wrong answer\n");
}

TEST_F(CliRun, TheLogBoxTextsReachTheTerminal) {
    // The log box text reaches stderr in text mode. In --json it becomes a message event of kind
    // info.
    RunResult r = run("--sim " + scenario(kEngine) + " identify");
    EXPECT_NE(r.err.find("ID ECU found"), std::string::npos) << r.err;
    r = run("--json --sim " + scenario(with(kEngine, "\"3A\"", "\"3B\"")) + " identify");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find(R"({"event":"message","kind":"info","t":)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("text":"ID ECU not found"})"), std::string::npos) << r.out;
}

TEST_F(CliRun, AdapterGoneBeforeStartGivesOneMessage) {
    // The unplug fault at 0 ms is put in front of the "clear" key, so the adapter is gone before
    // the session starts. stderr must contain "Error" exactly once, with a case-sensitive count.
    const RunResult r = run("--sim " +
                            scenario(with(kEngine, "\"clear\"",
                                          R"("faults": [{"at_ms": 0, "unplug": true}], "clear")")) +
                            " dtc");
    EXPECT_EQ(r.exit, 3);
    std::size_t errors = 0;
    for (std::size_t p = r.err.find("Error"); p != std::string::npos;
         p = r.err.find("Error", p + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << r.err;
}

// A database whose records trip a session: built from the sample with a few records spoiled.
TEST_F(CliRun, HostileDatabaseRecordsGiveTheRealReason) {
    // Builds a database from the sample SQL with chosen records broken. It goes into the fixture
    // folder, next to a copy of the key file, so --data-dir dir_ finds both.
    std::string sql = readFile(std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.sql");
    auto spoil = [&sql](const std::string& from, const std::string& to) {
        const auto p = sql.find(from);
        ASSERT_NE(p, std::string::npos) << from;
        sql.replace(p, from.size(), to);
    };
    // Trouble-code request 45 described by three entries only: decoding stops there.
    const std::string dtc45 = "INSERT INTO DTC_ECU VALUES ('3', '45',";
    const auto from = sql.find(dtc45);
    ASSERT_NE(from, std::string::npos);
    // Replaces the whole INSERT statement for request 45, from its start through ");". The find
    // gives the position of ")", and +2 covers ")" and ";", so the newline after it stays.
    sql.replace(from, sql.find(");\n", from) + 2 - from, dtc45 + " 'a,b,c', 'a,b,c');");
    // A formula that cannot be computed for parameter 2.
    spoil("'7.8125*[value]'", "'7.8125*([value]'");
    const std::string spoiled = path("spoiled.sql");
    std::ofstream(spoiled) << sql;
    std::ofstream(path("vex.key"))
        << readFile(std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.key");
    ASSERT_EQ(run("db build " + spoiled + " " + path("vex.abs")).exit, 0);

    // Adds an answer to request 20 to the engine scenario, so the sessions below reach the broken
    // records.
    const std::string engine =
        scenario(with(kEngine, "\"FD\": \"20\"", "\"FD\": \"20\", \"20\": \"40\""));
    // An incomplete code table fails the read with status 1 and says why. It must never report "no
    // trouble codes" as if the read had succeeded.
    RunResult r = run("--data-dir " + dir_ + " --sim " + engine + " dtc");
    EXPECT_EQ(r.exit, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("Bitmatrix DTC is not full"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the trouble-code read is incomplete"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no trouble codes"), std::string::npos) << r.err;

    r = run("--data-dir " + dir_ + " --sim " + engine + " clear");
    EXPECT_EQ(r.exit, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("DTC is not cleared"), std::string::npos) << r.out;

    // One parameter that cannot be computed leaves an empty cell; the other is logged.
    const std::string csv = path("log.csv");
    // The log itself still succeeds. Parameter 2's cell is empty, so each row ends in a comma,
    // while parameter 1 keeps its 625.
    r = run("--data-dir " + dir_ + " --sim " + engine + " log 1 2 --duration 2 --csv " + csv);
    EXPECT_EQ(r.exit, 0) << r.err;
    std::istringstream lines(readFile(csv));
    std::string line;
    std::getline(lines, line);  // header
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.substr(line.size() - 1), ",") << line;  // the second column is empty
    EXPECT_NE(line.find(",625,"), std::string::npos) << line;

    // A parameter list that is not a list of numbers: one message and the database's status.
    spoil("'1`2`3`4`5`6`7`8`9`10`11`12`13", "'1`2`x`4`5`6`7`8`9`10`11`12`13");
    std::ofstream(spoiled) << sql;
    std::ofstream(path("vex.key"))
        << readFile(std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.key");
    ASSERT_EQ(run("db build " + spoiled + " " + path("vex.abs")).exit, 0);
    r = run("--data-dir " + dir_ + " --sim " + engine + " dtc");
    EXPECT_EQ(r.exit, 4) << r.out << r.err;
    EXPECT_NE(r.err.find("Parameter number is not an integer: x"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("No Communication"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("error:"), std::string::npos) << r.err;
}

TEST_F(CliRun, DatabaseToolsBuildCheckAndDump) {
    const std::string db = path("vex.abs");
    const std::string sql = std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.sql";
    // No password setting for this folder yet: the message says where it is looked for.
    RunResult r = run("db build " + sql + " " + db);
    EXPECT_EQ(r.exit, 4);
    EXPECT_NE(
        r.err.find(
            "DARVEX_DB_PASSWORD or put the key file vex.key beside the database (looked for " +
            path("vex.key") + ")"),
        std::string::npos)
        << r.err;
    std::ofstream(path("vex.key"))
        << readFile(std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.key");
    r = run("db build " + sql + " " + db);
    ASSERT_EQ(r.exit, 0) << r.err;
    r = run("db check " + db);
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no problems found"), std::string::npos);
    r = run("db dump " + db);
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.out.find("E43A"), std::string::npos);
}

TEST_F(CliRun, BadArgumentsAreRefusedAtOnceInOneLine) {
    const std::string sim = scenario(kEngine);
    std::string many;
    for (int i = 1; i <= 21; ++i) many += " " + std::to_string(i);
    // truncate makes a 65 MB file without writing its contents, which is enough to exceed the 64
    // MB limit.
    ASSERT_EQ(std::system(("truncate -s 65M " + path("huge.json")).c_str()), 0);
    std::filesystem::create_directories(path("folder"));
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--sim " + sim + " log 1 --duration nan",
         "--duration needs a number of seconds from 0.1 to 604800"},
        {"--sim " + sim + " log 1 --duration inf", "--duration needs"},
        {"--sim " + sim + " log 1 --duration 1e18", "--duration needs"},
        {"--sim " + sim + " log 1 --duration 1e-9", "--duration needs"},
        {"--sim " + sim + " log 1.5", "'1.5' is not a whole number"},
        {"--sim " + sim + " log 1 4 1", "parameter 1 is given twice"},
        {"--sim " + sim + " log" + many, "log polls at most 20 parameters"},
        {"--sim " + sim + " --unit SCI --baud nan identify", "--baud must be one of the SCI rates"},
        {"--sim " + sim + " --unit SCI --baud 1e30 identify",
         "--baud must be one of the SCI rates"},
        {"ports extra", "ports takes no arguments"},
        {"--sim " + sim + " serve", "serve needs --pty LINK"},
        {"--port /dev/ttyUSB0 serve --pty " + path("ecu"), "serve needs --sim FILE and no --port"},
        {"--sim " + sim + " serve extra --pty " + path("ecu"), "serve takes no arguments"},
        {"--sim " + sim + " --pty " + path("ecu") + " identify", "--pty goes with serve"},
        {"--sim " + path("folder") + " serve --pty " + path("ecu"),
         "a folder, not a scenario file"},
        {"db check a b", "db check takes [FILE], not more"},
        {"--sim " + sim + " log 1 --csv " + sim, "is the scenario file"},
        {"--sim " + sim + " log 1 --csv " + path("nowhere/log.csv"), "does not exist"},
        {"--sim " + sim + " log 1 --csv " + path("folder"), "is a folder"},
        {"--sim " + path("folder") + " identify", "a folder, not a scenario file"},
        {"--record " + path("r.json") + " ports",
         "--record goes with a command that wakes the unit, not with ports"},
        {"--record " + path("r.json") + " db check",
         "--record goes with a command that wakes the unit"},
        {"--sim " + sim + " --record " + sim + " identify", "--record '" + sim.substr(0, 40)},
        {"--sim " + sim + " --record " + sim + " dtc", "is the scenario file"},
        {"--sim " + sim + " --record " + path("nowhere/car.json") + " dtc",
         "--record: the folder '" + path("nowhere").substr(0, 40)},
        {"--sim " + sim + " --record " + path("folder") + " log 1", "is a folder"},
        {"--sim " + sim + " --record " + path("x.csv") + " log 1 --csv " + path("x.csv"),
         "is the CSV file"},
        {"--sim " + sim + " --record " + sim + "/car.json identify", "does not exist"},
        {"--sim /dev/zero identify", "not a file (a device or a pipe?)"},
        {"--sim " + path("huge.json") + " identify", "larger than 64 MB"},
        {"--sim " + scenario("{\"id\": [\"" + std::string(100000, 'Z') + "\", \"00\"]}") +
             " identify",
         "is not hexadecimal byte text"},
        {"--frobnicate" + std::string(1000, 'x'), "unknown option '--frobnicatexxxx"},
    };
    // Every refused argument must give status 2 and exactly one line on stderr, under 400 bytes.
    // This holds even for the 100000-character id and the 1000-character option name.
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exit, 2) << c.args.substr(0, 200) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u) << "a short message";
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
    }
    // None of the refused --csv or --record targets that pointed at the scenario file may have
    // written to it.
    EXPECT_EQ(readFile(sim).substr(0, 1), "{") << "the scenario is untouched";

    // Both help spellings print the usage to stdout with status 0. --version starts its line with
    // the program name.
    for (const char* help : {"-h", "--help"}) {
        const RunResult r = run(help);
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.out.rfind("usage: darvex-cli", 0), 0u) << r.out;
    }
    const RunResult v = run("--version");
    EXPECT_EQ(v.exit, 0);
    EXPECT_EQ(v.out.rfind("darvex-cli ", 0), 0u) << v.out;
}

TEST_F(CliRun, ClosedPipeEndsALogAndKeepsEveryFinishedRow) {
    const std::string csv = path("piped.csv");
    // head -1 exits after the first line, which closes the pipe while the week-long log is still
    // running. pipefail makes the shell's status the program's, and that status must be 0.
    const std::string cmd = std::string("bash -c 'set -o pipefail; ") + DARVEX_CLI +
                            " --data-dir " + DARVEX_DATA_DIR + " --sim " + scenario(kEngine) +
                            " log 1 28 --duration 604800 --csv " + csv +
                            " 2>/dev/null | head -1 >/dev/null'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::istringstream lines(readFile(csv));
    std::string line;
    int rows = 0;
    // Every line in the CSV, header included, must have exactly two commas. A row cut off in the
    // middle would fail this check.
    while (std::getline(lines, line)) {
        ++rows;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
    }
    EXPECT_GT(rows, 1);
}

// A good database is built first, so the test can show that an interrupted build leaves it exactly
// as it was.
TEST_F(CliRun, SignalsStopADatabaseBuildAndLeaveTheOldFile) {
    std::ofstream(path("vex.key"))
        << readFile(std::string(DARVEX_SOURCE_DIR) + "/data/sample/vex.key");
    const std::string db = path("vex.abs");
    ASSERT_EQ(run(std::string("db build ") + DARVEX_SOURCE_DIR + "/data/sample/vex.sql " + db).exit,
              0);
    const std::string before = readFile(db);
    // A query that never ends on its own.
    std::ofstream(path("endless.sql"))
        << "CREATE TABLE t (x);\n"
           "SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
           "SELECT x FROM c);\n";
    // The recursive query never ends on its own, so each signal arrives in the middle of the
    // build. Each signal must give status 4, leave the old file unchanged and leave no .tmp file.
    for (const char* sig : {"INT", "TERM"}) {
        const RunResult r = run("db build " + path("endless.sql") + " " + db,
                                std::string("timeout --preserve-status -s ") + sig + " 1 ");
        EXPECT_EQ(r.exit, 4) << sig << ": " << r.err;
        EXPECT_NE(r.err.find("was stopped; the old database is unchanged"), std::string::npos)
            << r.err;
        EXPECT_EQ(readFile(db), before);
        EXPECT_FALSE(std::filesystem::exists(db + ".tmp"));
    }
}

}  // namespace

// --record: the recording is a scenario, and the same command against it prints the same
// lines at the same moments (virtual time).
TEST_F(CliRun, RecordingReplaysTheSameSession) {
    const std::string car = std::string(DARVEX_SOURCE_DIR) + "/data/scenarios/engine.json";
    const std::string rec = path("car.json");
    // The same recording path is reused for each command. The replay of a command must give byte
    // for byte the same JSON output, which works because the sessions run in virtual time.
    for (const std::string command : {"log 1 4 28 --duration 5", "clear", "test 1"}) {
        const RunResult first = run("--json --sim " + car + " --record " + rec + " " + command);
        ASSERT_EQ(first.exit, 0) << command << "\n" << first.err;
        const RunResult replay = run("--json --sim " + rec + " " + command);
        EXPECT_EQ(replay.exit, 0) << command << "\n" << replay.err;
        EXPECT_EQ(replay.out, first.out) << command;
        EXPECT_NE(readFile(rec).find("\"program\": \"darvex-cli "), std::string::npos);
    }
}

// A real-time session stopped with Ctrl+C leaves a scenario; replayed, it gives the same
// values in the same order, each within 5 ms of its moment.
TEST_F(CliRun, RealTimeRecordingCutShortReplaysItsValues) {
    const std::string car = std::string(DARVEX_SOURCE_DIR) + "/data/scenarios/engine.json";
    const std::string rec = path("realtime.json");
    // The real-time run is cut after 5 s by SIGINT. The replay against the recording runs in
    // virtual time with the same 60 s duration.
    const RunResult first =
        run("--json --sim " + car + " --realtime --record " + rec + " log 1 4 --duration 60",
            "timeout --preserve-status -s INT 5 ");
    ASSERT_EQ(first.exit, 0) << first.err;
    const RunResult replay = run("--json --sim " + rec + " log 1 4 --duration 60");
    EXPECT_EQ(replay.exit, 0) << replay.err;
    auto values = [](const std::string& out) {
        // The key is the "num" field text joined with the "raw" field text. Two values are equal
        // only if both the parameter and the raw byte match.
        std::vector<std::pair<long, std::string>> v;  // moment, parameter and value
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("\"event\":\"value\"") == std::string::npos) continue;
            const auto t = line.find("\"t\":");
            const auto raw = line.find("\"raw\":"), num = line.find("\"num\":");
            v.emplace_back(std::stol(line.substr(t + 4)),
                           line.substr(num, line.find(',', num) - num) +
                               line.substr(raw, line.find(',', raw) - raw));
        }
        return v;
    };
    const auto recorded = values(first.out), replayed = values(replay.out);
    ASSERT_GT(recorded.size(), 10u) << first.out;
    // The replay may go on past the point where the recording was cut. Only its first
    // recorded.size() values are compared, and each must be within 5 ms of the original.
    ASSERT_GE(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(replayed[i].second, recorded[i].second) << "value " << i;
        EXPECT_LE(std::abs(replayed[i].first - recorded[i].first), 5)
            << "value " << i << " " << recorded[i].second;
    }
}

// A disk that fills stops the recording with a message; the file keeps its last good state.
TEST_F(CliRun, FullDiskStopsTheRecordingAndKeepsAScenario) {
    const std::string car = std::string(DARVEX_SOURCE_DIR) + "/data/scenarios/engine.json";
    std::filesystem::create_directories(path("full"));
    const std::string rec = path("full/car.json");
    // Ignoring SIGXFSZ turns the 2-block size limit into write errors the program can report.
    // stdout goes to /dev/null, so only the recording runs into the limit.
    const RunResult r =
        run("--sim " + car + " --record " + rec + " log 1 4 28 --duration 600",
            "bash -c 'trap \"\" XFSZ; ulimit -f 2; exec \"$0\" \"$@\" >/dev/null' ");
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find("the recording stopped: cannot write the recording " + rec),
              std::string::npos)
        << r.err;
    // Exactly one entry may remain in the folder, the recording itself, and it must still work as
    // a scenario for identify.
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(path("full")))
        files += !f.path().empty();
    EXPECT_EQ(files, 1) << "no temporary file left behind";
    EXPECT_EQ(run("--sim " + rec + " identify").exit, 0) << readFile(rec);

    // Where the system enforces it (not for root), a folder that cannot be written is refused.
    if (geteuid() != 0) {
        std::filesystem::create_directories(path("ro"));
        std::filesystem::permissions(
            path("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const RunResult ro = run("--sim " + car + " --record " + path("ro/car.json") + " identify");
        EXPECT_EQ(ro.exit, 2);
        EXPECT_NE(ro.err.find("cannot write"), std::string::npos) << ro.err;
    }
}

// The manual page keeps up with the program: every option and command --help names is in it.
TEST_F(CliRun, EveryOptionAndCommandOfTheHelpIsInTheManualPage) {
    const RunResult help = run("--help");
    ASSERT_EQ(help.exit, 0) << help.err;
    std::string page = readFile(std::string(DARVEX_SOURCE_DIR) + "/data/man/darvex-cli.1");
    ASSERT_FALSE(page.empty());
    // The page's text without its font changes and escapes.
    for (const std::string font : {"\\fB", "\\fR", "\\fI"})
        for (std::size_t at; (at = page.find(font)) != std::string::npos;) page.erase(at, 3);
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    std::vector<std::string> named;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // An option anywhere; a command at the start of its line ("  log NUM...").
        for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at)) {
            std::size_t end = at + 2;
            while (end < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-'))
                ++end;
            named.push_back(line.substr(at, end - at));
            at = end;
        }
        // A command line in the help starts with two spaces and a lowercase letter, and the
        // command is the word up to the next space.
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && std::islower(line[2]))
            named.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    // More than 20 names must be found, so a help format that this parsing no longer recognises
    // fails here rather than passing with nothing checked.
    ASSERT_GT(named.size(), 20u);
    for (const std::string& n : named) EXPECT_NE(page.find(n), std::string::npos) << n;
}

// A capture of a unit the database does not know: its scenario gives a second capture the same
// answers, its summary names the unit, and a dry run sends nothing.
TEST_F(CliRun, ACaptureReplaysItsAnswers) {
    const std::string unknown = scenario(R"({
      "unit": "ENGINE", "id": ["12", "34"],
      "requests": {"00": "80", "07": "87", "21": {"sine": [20, 30], "period_ms": 3000},
                   "5A": "0102", "BF": "01", "C5": "99"}
    })");
    // Maps each scanned request to its answer, skipping requests that got none. Two captures are
    // equal when these maps are equal.
    auto answers = [](const std::string& out) {
        std::map<std::string, std::string> a;  // request -> answer, the unanswered left out
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (o["event"].toString() == "scan" && !o["answer"].isNull())
                a[o["request"].toString().toStdString()] = o["answer"].toString().toStdString();
        }
        return a;
    };
    const std::string cap = path("cap.json");
    const RunResult first = run("--json --sim " + unknown + " scan --out " + cap);
    ASSERT_EQ(first.exit, 0) << first.err;
    const auto captured = answers(first.out);
    // Five requests have answers in the capture. C5 is in the scenario but must not appear in it.
    EXPECT_EQ(captured.size(), 5u) << first.out;
    EXPECT_EQ(captured.at("5A"), "01 02");
    EXPECT_EQ(captured.count("C5"), 0u);
    // The summary is written beside the capture under the same name with a .txt extension.
    const std::string summary = readFile(path("cap.txt"));
    EXPECT_NE(summary.find("Identifier: 1234 (not in the database)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Wake-up answer: 00 55 EF 85"), std::string::npos) << summary;
    EXPECT_NE(summary.find("5A: 01 02"), std::string::npos) << summary;
    EXPECT_NE(summary.find("The capture is complete."), std::string::npos) << summary;

    const RunResult replay = run("--json --sim " + cap + " scan --out " + path("again.json"));
    ASSERT_EQ(replay.exit, 0) << replay.err;
    EXPECT_EQ(answers(replay.out), captured);

    // The range 10-1F covers 16 requests. A dry run only reports what would be sent and never
    // wakes the unit.
    const RunResult dry = run("--sim " + unknown + " scan --dry-run --range 10-1F");
    EXPECT_EQ(dry.exit, 0) << dry.err;
    EXPECT_NE(dry.out.find("requests 10-1F: 16 bytes, at most"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.err.find("wake-up"), std::string::npos) << "nothing is woken: " << dry.err;
}

// Ctrl+C in the middle of a real-time capture leaves a scenario that replays what was asked.
TEST_F(CliRun, ACaptureCutShortLeavesAScenario) {
    const std::string unknown = scenario(R"({
      "unit": "ENGINE", "id": ["12", "34"],
      "requests": {"00": "80", "01": "81", "02": "82", "03": "83", "BF": "01"}
    })");
    const std::string cap = path("cut.json");
    // In real time, 5 s is enough to reach request 03 but not BF. A capture cut short exits with
    // 1, yet it still leaves a scenario that answers requests 00 to 03 in order.
    const RunResult first = run("--sim " + unknown + " --realtime scan --out " + cap,
                                "timeout --preserve-status -s INT 5 ");
    EXPECT_EQ(first.exit, 1) << first.err;
    EXPECT_NE(first.err.find("the capture ended after"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("03  83"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("BF  01"), std::string::npos) << "not so far in 5 s";
    EXPECT_NE(readFile(path("cut.txt")).find("The capture ended early"), std::string::npos);
    const RunResult replay = run("--sim " + cap + " scan --range 00-03 --out " + path("r.json"));
    EXPECT_EQ(replay.exit, 0) << replay.err;
    EXPECT_NE(replay.out.find("00  80\n01  81\n02  82\n03  83\n"), std::string::npos) << replay.out;
}
