/*
 * Checks the scenario reader, ParseScenario for text and LoadScenarioFile for a path, only through
 * what it returns or throws. Rejected texts must throw ScenarioError with a message of one of two
 * forms. Faults in the JSON text name "file:line:column:", and faults in a known key name "file:
 * key path:" using dots and [index]. Accepted texts are checked for the fields they set, the
 * defaults they leave, the bound on listed byte texts, JSON number and escape forms, and the
 * scenario files shipped with the program.
 */
#include "sim/scenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace darvex {
namespace {

using ::testing::StartsWith;

// Every text here must be refused. Only the start of the message is compared, so a case pins down
// the place and reason without fixing any wording after them.
TEST(ScenarioTest, BadTextsNameThePlace) {
    struct Case {
        const char* text;
        const char* message;  // the start of the message
    };
    const Case cases[] = {
        {"// engine\n{\"unit\": \"ENGINE\",\n \"id\": [\"E4\" \"3A\"]}", "t.json:3:15: "},
        {"{\"id\": [\"E4\", \"3A\"], // no closing brace\n", "t.json:2:1: "},
        {"[1, 2]", "t.json:1:1: the scenario must be an object"},
        // the reader's own checks of the text: the place just after what was wrong
        {R"({"id": ["E4", "3A"]} x)", "t.json:1:23: garbage at the end of the document"},
        {R"({"id": ["E4", "3A"], "echo": tru})", "t.json:1:31: illegal value"},
        {R"({"id": ["E4", "3A"], "baud": 01})", "t.json:1:32: illegal number"},
        {R"({"id": ["E4", "3A"], "baud": 1.})", "t.json:1:33: illegal number"},
        {R"({"id": ["E4", "3A"], "recorded": {"at": "a\q"}})",
         "t.json:1:45: illegal escape sequence"},
        {"{\"id\": [\"E4\", \"3A\"], \"recorded\": {\"at\": \"a\n\"}}",
         "t.json:2:1: control character in a text"},
        {R"({"id": ["E4", "3A"], "recorded": {"at": "abc)", "t.json:1:45: unterminated string"},
        {R"({"id": ["E4", "3A"] "echo": true})", "t.json:1:22: missing value separator"},
        {R"({"id": ["E4", "3A"], "echo" true})", "t.json:1:30: missing name separator"},
        {R"({"id": ["E4", "3A"], "requests": {"21": "14",}})", "t.json:1:47: missing name"},
        {R"({"id": ["E4", "3A"], "wakeup_chunks": [1, 2)", "t.json:1:44: unterminated array"},
        {R"({"id": ["E4", "3A"], "echo": true, "echo": false})", "t.json: echo: given twice"},
        {R"({"id": ["E4", "3A"], "faults": [{"at_ms": 1, "at_ms": 2, "unplug": true}]})",
         "t.json: faults[0].at_ms: given twice"},
        {R"({"unit": "ENGIN", "id": ["E4", "3A"]})", "t.json: unit: unknown unit \"ENGIN\""},
        {R"({"id": ["E4", "3A5"]})", "t.json: id[1]: \"3A5\" has an odd number of digits"},
        {R"({"id": ["E4", "3G"]})", "t.json: id[1]: \"3G\" is not hexadecimal byte text"},
        {R"({"unit": "AT"})", "t.json: id: missing"},
        {R"({"id": ["E4", "3A"], "reply_delay": 2})", "t.json: reply_delay: unknown key"},
        {R"({"id": ["E4", "3A"], "reply_delay_ms": -1})",
         "t.json: reply_delay_ms: must not be negative"},
        {R"({"id": ["E4", "3A"], "reply_delay_ms": "1.5"})",
         "t.json: reply_delay_ms: must be a number"},
        {R"({"id": ["E4", "3A"], "wakeup_delay_ms": 1.5})",
         "t.json: wakeup_delay_ms: must be a whole number"},
        {R"({"id": ["E4", "3A"], "faults": [{"at_ms": 1, "noise": "A5"}, {"at_ms": -5, "unplug": true}]})",
         "t.json: faults[1].at_ms: must not be negative"},
        {R"({"id": ["E4", "3A"], "faults": [{"at_ms": 1, "silense_ms": 5}]})",
         "t.json: faults[0].silense_ms: unknown key"},
        {R"({"id": ["E4", "3A"], "faults": [{"at_ms": 1}]})",
         "t.json: faults[0]: give exactly one of silence_ms, noise, unplug"},
        {R"({"id": ["E4", "3A"], "requests": {"17": {"ramp": [30, 250], "period": 4000}}})",
         "t.json: requests.17.period: unknown key"},
        {R"({"id": ["E4", "3A"], "requests": {"17": {"ramp": [30, 256], "period_ms": 4}}})",
         "t.json: requests.17.ramp[1]: must be at most 255"},
        {R"({"id": ["E4", "3A"], "requests": {"1": "00"}})",
         "t.json: requests.1: \"1\" has an odd number of digits"},
        {R"({"id": ["E4", "3A"], "requests": {"FE": "00"}})",
         "t.json: requests.FE: FE and FF answer the identifier halves"},
        {R"({"id": ["E4", "3A"], "requests": {"D8": "00"}, "tests": {"d8": {"reply": "00"}}})",
         "t.json: tests.d8: this request is listed twice"},
        {R"({"id": ["E4", "3A"], "sci": {"baud": 0}})", "t.json: sci.baud: must be at least 1"},
        {R"({"id": ["E4", "3A"], "clear": {"zero": ["4"]}})",
         "t.json: clear.zero[0]: \"4\" has an odd number of digits"},
        // recorded answers, as a hand-edited recording may get them wrong
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": [[0, "14"], [20.5, "15"], [20.5, "16"]]}}})",
         "t.json: requests.21.timed[2][0]: must be later than the entry before"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": [[0, "14"], [5, "1G"]]}}})",
         "t.json: requests.21.timed[1][1]: \"1G\" is not hexadecimal byte text"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": [[-1, "14"]]}}})",
         "t.json: requests.21.timed[0][0]: must not be negative"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": [[0, "14", 3]]}}})",
         "t.json: requests.21.timed[0]: must be [t_ms, answer]"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": []}}})",
         "t.json: requests.21.timed: must not be empty"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"timed": [[0, "14"]], "sequence": ["14"]}}})",
         "t.json: requests.21: give exactly one of ramp, sine, sequence, timed"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"ramp": [1, 2], "period_ms": 9, "repeat_last": false}}})",
         "t.json: requests.21.repeat_last: only with sequence"},
        {R"({"id": ["E4", "3A"], "requests": {"21": {"sequence": ["14"], "repeat_last": 0}}})",
         "t.json: requests.21.repeat_last: must be true or false"},
        {R"({"id": ["E4", "3A"], "recorded": {"at": "2026-12-13T03:41:31Z", "user": "me"}})",
         "t.json: recorded.user: unknown key (known here: at, program, id)"},
        {R"({"id": ["E4", "3A"], "recorded": {"id": 5}})", "t.json: recorded.id: must be a text"},
    };
    // A return from ParseScenario counts as a failure. Only ScenarioError is caught, so any other
    // exception escapes and fails the test as well.
    for (const Case& c : cases) {
        try {
            ParseScenario(c.text, "t.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScenarioError& e) {
            // The case's text is streamed with the expectation so that a failure shows which input
            // produced the wrong message.
            EXPECT_THAT(e.what(), StartsWith(c.message)) << c.text;
        }
    }
}

TEST(ScenarioTest, ReadsTheDocumentedKeysAndDefaults) {
    // The raw text holds comments, including "//" both inside a string and inside a comment, so
    // the reader must skip comments without cutting strings short.
    const Scenario s = ParseScenario(R"(
        // the example of the format description
        { "unit": "AT", "wakeup_chunks": [1, 2], "id": ["E4", "3a"],
          "requests": {"21": "14", "2102": "1415", "17": {"ramp": [30, 250], "period_ms": 4000},
                       "07": {"sequence": ["87", "86"]}, "99": null},  // "//" in a comment
          "clear": {"zero": ["40"]}, "tests": {"D8": {"reply": "00", "running": 3}},
          "faults": [{"at_ms": 5000, "silence_ms": 4000}, {"at_ms": 100, "noise": "A5"},
                     {"at_ms": 9000, "unplug": true}] })",
                                     "t.json");
    EXPECT_EQ(s.unit, kAt);
    EXPECT_EQ(s.address, 0x01);  // the family's default
    // The text gives no wakeup_reply, echo, reply_delay_ms or sci baud. These expectations
    // therefore pin down the defaults for an AT unit.
    EXPECT_EQ(s.wakeupReply, (Bytes{0x55, 0xEF, 0x85}));
    EXPECT_EQ(s.wakeupChunks, (std::vector<int>{1, 2}));
    // The lowercase "3a" reads as the same byte as "3A".
    EXPECT_EQ(s.id2, Bytes{0x3A});
    EXPECT_TRUE(s.echo);
    EXPECT_EQ(s.replyDelayMs, 2);
    EXPECT_EQ(s.sciBaud, 1953);
    // A request key of four hex digits becomes a two-byte request, distinct from the one-byte key
    // "21".
    EXPECT_EQ(s.requests.at(Bytes({0x21, 0x02})).constant, (Bytes{0x14, 0x15}));
    EXPECT_EQ(s.requests.at(Bytes{0x17}).kind, ValueSource::Kind::Ramp);
    // A request given as null still gets an entry, but of kind Silent.
    EXPECT_EQ(s.requests.at(Bytes{0x99}).kind, ValueSource::Kind::Silent);
    // No "command" is given under "clear", so the clear command defaults to the two requests FE
    // then FF.
    EXPECT_EQ(s.clearCommand, (std::vector<Bytes>{{0xFE}, {0xFF}}));
    EXPECT_EQ(s.tests.at(Bytes{0xD8}).running, 3);
    ASSERT_EQ(s.faults.size(), 3u);
    EXPECT_EQ(s.faults[2].kind, Fault::Kind::Unplug);
    // Faults keep their written order rather than being sorted by time. The fault at index 1 has
    // at_ms 100, which is earlier than the 5000 of index 0.
    EXPECT_EQ(s.faults[1].noise, Bytes{0xA5});
}

// Requests and the like cost far more memory than their text, so their number is bounded (a
// request's key and its sequence entries count): at the bound read, past it refused.
TEST(ScenarioTest, ListedByteTextsAreBounded) {
    // The literal already holds the first "00", so the loop adds entries - 1 more. For example,
    // entries = 3 gives ["00", "00", "00"].
    const auto withSequence = [](int entries) {
        std::string text = R"({"id": ["E4", "3A"], "requests": {"07": {"sequence": ["00")";
        for (int i = 1; i < entries; ++i) text += ", \"00\"";
        return text + "]}}}";
    };
    // The key "07" counts as one listed byte text. With 65535 sequence entries the total is 65536,
    // which is exactly the bound and is still read.
    EXPECT_EQ(ParseScenario(withSequence(65535), "t.json").requests.at(Bytes{7}).sequence.size(),
              65535u);
    try {
        // One more entry makes 65537. The error names index 65535, the entry that takes the total
        // past the bound.
        ParseScenario(withSequence(65536), "t.json");
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
        EXPECT_THAT(e.what(), StartsWith("t.json: requests.07.sequence[65535]: more than 65536 "
                                         "requests, tests, sequence entries and clear requests"));
    }
}

// What JSON allows in texts and numbers reads as JSON means it, whatever the locale.
TEST(ScenarioTest, ReadsJsonTextsAndNumbers) {
    // The numbers are written in exponent and signed forms. 1.5625E4 must come out as the whole
    // 15625, 5e-1 as 0.5, and -0 as 0, which passes the check against negative values.
    const Scenario s = ParseScenario(
        R"({"id": ["E4", "3A"], "baud": 1.5625E4, "reply_delay_ms": 5e-1, "wakeup_delay_ms": -0,
            "recorded": {"program": "d\u00e4rvex \"1\"\t\\ \ud83d\ude97 //"}} // end)",
        "t.json");
    EXPECT_EQ(s.baud, 15625);
    EXPECT_EQ(s.replyDelayMs, 0.5);
    EXPECT_EQ(s.wakeupDelayMs, 0);
    EXPECT_EQ(s.recorded.at("program"), "d\xC3\xA4rvex \"1\"\t\\ \xF0\x9F\x9A\x97 //");
}

TEST(ScenarioTest, ShippedScenariosLoad) {
    // Each shipped file is loaded from the directory named by DARVEX_SCENARIO_DIR. The path is
    // streamed so that a failure names the file that did not load.
    for (const char* name : {"engine", "sci", "at", "no-answer", "no-adapter", "faults"}) {
        const std::string path = std::string(DARVEX_SCENARIO_DIR) + "/" + name + ".json";
        EXPECT_NO_THROW(LoadScenarioFile(path)) << path;
    }
    // The engine file is loaded again so that a few of its values can be checked, beyond merely
    // loading without an error.
    const Scenario engine = LoadScenarioFile(std::string(DARVEX_SCENARIO_DIR) + "/engine.json");
    EXPECT_EQ(engine.id1, Bytes{0xE4});
    EXPECT_EQ(engine.requests.at(Bytes{0xFD}).constant, Bytes{0x20});
    EXPECT_EQ(engine.clearZero.size(), 4u);
    // A file that cannot be opened throws the same ScenarioError type as a text that cannot be
    // parsed.
    EXPECT_THROW(LoadScenarioFile("/nonexistent/x.json"), ScenarioError);
}

}  // namespace
}  // namespace darvex
