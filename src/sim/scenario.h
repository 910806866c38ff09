#pragma once
// What a virtual control unit is and how it behaves: read from a scenario file (JSON with //
// comments), described for users in docs/scenario-format.md.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/port.h"
#include "protocol/unit_family.h"
#include "sim/timed_answers.h"

namespace darvex {

// A scenario that cannot be used. The message names the file and the place: "<file>:<line>:
// <column>: ..." for broken JSON, "<file>: <key path>: ..." for a bad value.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the answer to one request comes from.
struct ValueSource {
    enum class Kind {
        Constant,  // `constant`, every time
        Ramp,      // lo to hi over `periodMs`, then again from lo
        Sine,      // around the middle of lo and hi, one wave per `periodMs`
        Sequence,  // `sequence` one entry per request; the last one repeats unless `repeatLast` is
                   // false
        Silent,    // the unit hears the request and never answers
        Timed,     // `timed`: the entry latest at or before the moment of the request
    };
    Kind kind = Kind::Constant;
    Bytes constant;
    int lo = 0;
    int hi = 0;
    int64_t periodMs = 1;
    std::vector<Bytes> sequence;
    bool repeatLast = true;  // false: silent once the sequence is used up
    TimedAnswers timed;
};

// An actuator test: the answer to its request; an accepted one (00) keeps running for
// `running` continuation requests (0xF9, answered FF) and then ends (answered 00).
struct TestBehaviour {
    Bytes reply;
    int running = 0;
};

struct Fault {
    enum class Kind {
        Silence,     // the unit neither hears nor answers; the echo stays
        Noise,       // `noise` on the line, once or every millisecond for `forMs`
        Unplug,      // the adapter is pulled out of the computer
        Disconnect,  // the adapter is off the car: nothing at all comes back, not even the echo
        Wrong,       // every byte the unit sends arrives inverted
        Long,        // every answer of the unit carries one byte more (00)
        Rate,        // the unit talks at another rate: it takes nothing the tester sends
        EchoOff,     // the adapter does not hear the tester's bytes: no echo comes back
    };
    Kind kind = Kind::Silence;
    int64_t atMs = 0;   // from the moment the port was first opened
    int64_t forMs = 0;  // how long it lasts (Noise: 0 is once)
    Bytes noise;
};

struct Scenario {
    std::string fileName;
    UnitFamily unit = kEngine;
    uint8_t address = 0x00;  // the 5 bit/s address the unit wakes to (K-line units)
    int baud = kKLineBaud;   // the K-line rate the unit talks at
    Bytes wakeupReply{0x55, 0xEF, 0x85};
    std::vector<int> wakeupChunks;  // reception sizes of the wake-up answer; rest comes last
    int64_t wakeupDelayMs = 20;     // from the end of the address byte's stop bit
    Bytes id1;                      // answer to 0xFE
    Bytes id2;                      // answer to 0xFF
    bool echo = true;
    bool connected = true;  // false: the adapter is not on a car, the tester hears nothing
    double replyDelayMs =
        2;  // turnaround, from the end of a request's last byte; fractions allowed
    // Keys are request bytes in line order (the order they travel on the wire).
    std::map<Bytes, ValueSource> requests;
    std::vector<Bytes> clearCommand;  // consecutive requests that clear the codes
    std::vector<Bytes> clearZero;     // requests answered 00 once cleared
    std::map<Bytes, TestBehaviour> tests;
    int sciBaud = Profile(kSci).baud;
    std::vector<Fault> faults;
    // Where a recorded scenario came from: "at", "program", "id"; never read by the unit.
    std::map<std::string, std::string> recorded;
};

// The largest scenario file read: far beyond any written by hand; a recording starts a new part
// before it grows past this (docs/scenario-format.md).
constexpr std::uintmax_t kScenarioMaxBytes = std::uintmax_t(64) << 20;

// Parses scenario text; `fileName` only labels the messages. Throws ScenarioError.
Scenario ParseScenario(const std::string& jsonText, const std::string& fileName);

// Reads and parses a scenario file. Throws ScenarioError (also when it cannot be read).
Scenario LoadScenarioFile(const std::string& path);

}  // namespace darvex
