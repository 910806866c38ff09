#pragma once
// What the session saw of the line while it woke and ran the unit, and what that points to
// when the session fails to start or loses the unit: the stage that did not work and the checks
// worth making, most likely first. Each check carries the fact that points to it, so no cause
// is named that the line did not show. The texts are the front ends' (diagnosis_texts.h).

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/bytes.h"

namespace darvex {

// The first link of the chain, from the port to the data, that the session did not see working.
enum class DiagnosisStage { Port, Echo, WakeupAnswer, Identifier, Data };

// What the user can check.
enum class CheckId {
    Port,         // the right port is chosen
    Adapter,      // the adapter is in the diagnostic socket and powered
    Ignition,     // the ignition is on
    Family,       // the unit family chosen
    EnablePin,    // the diagnostic-enable pin, on cars that need it
    Pin7,         // a pin-7 adapter's pin switched
    OtherTester,  // no other tester on the line
    SciRate,      // the rate chosen for an SCI unit
};

// The fact the session saw that points to a check.
enum class Clue {
    PortFailed,      // the port failed before the session could begin
    PortLost,        // the port went away in the middle of the session
    NoEcho,          // our own bytes did not come back
    EchoOnly,        // our own bytes came back, nothing else
    BreakEchoOnly,   // only the address byte's own 00 came back
    AnswersStopped,  // the unit answered, then fell silent
    EarlyBytes,      // bytes on the line before the unit was addressed
    SpoiledEcho,     // other bytes where our own echo belonged
    NoKeyByte,       // a wake-up answer without its key byte
    AnswerLength,    // a wake-up answer of the wrong length
    UnknownId,       // an identifier not among the known units
    QuietLineBusy,   // bytes on the SCI line while it should be quiet
};

struct DiagnosisCheck {
    CheckId id;
    Clue clue;
    bool operator==(const DiagnosisCheck& o) const { return id == o.id && clue == o.clue; }
};

// What the session saw, from Start to the failure.
struct DiagnosisSeen {
    std::string port;
    bool portOpen = false;
    int family = -1;  // UnitFamily, -1 for none
    int baud = 0;
    bool addressSent = false;      // the 5 bit/s address byte went out whole
    int bytesSent = 0;             // our requests' bytes (the address byte not counted)
    int bytesReceived = 0;         // everything received, our echo included
    int echoBytes = 0;             // of them, our requests' own bytes heard back
    int spoiledEchoes = 0;         // receptions where other bytes came in place of our echo
    int earlyBytes = 0;            // bytes other than a break's echo before the address byte ended
    bool heardSinceSent = true;    // something came back after our last bytes (or the address)
    bool lastEchoSpoiled = false;  // the last reception where our echo belonged was other bytes
    int64_t firstByteMs = -1;      // from the end of the address byte to the first byte after it
    int64_t silentMs = -1;         // since the last byte received when the session gave up
    int bytesPerSecond = 0;        // the rate bytes came at, over the session
    Bytes wakeupAnswer;            // as received (the break's echo first), at most 16 bytes
    int answerLength = 0;          // the length the family's answer has
    bool keyByte = false;          // the wake-up answer had its key byte at its place
    std::string identifier;        // hexadecimal, empty when none came
    bool identified = false;       // a known unit
};

// How the session failed.
enum class Failure {
    PortFailed,       // a port operation failed
    PortLost,         // the port went away under the session (unplugged)
    Wakeup,           // no wake-up answer, or a wrong one, in time
    NoCommunication,  // silence, or a line that carries no communication
    LineNoise,        // bytes on the SCI line while it should be quiet
    UnknownId,        // an identifier not among the known units
};

struct Verdict {
    DiagnosisStage stage;
    std::vector<DiagnosisCheck> checks;  // most likely first
};

// The stage and the checks for what was seen. Pure: a table test pins it through the session.
Verdict Diagnose(const DiagnosisSeen& seen, Failure failure);

// The session's record of the line, one per session, fed where bytes go out and come in.
class LineWatch {
public:
    void begin(const std::string& port, bool open, int family, int baud, int answerLength,
               int64_t now);
    void sent(std::size_t n, int64_t now);
    void addressSent(int64_t now);
    // A reception; `patternRuns`: the address byte is still going out.
    void received(const Bytes& rx, bool patternRuns, int64_t now);
    void echoHeard(std::size_t n);
    void echoSpoiled();
    void identifier(const std::string& id) { seen_.identifier = id; }
    bool portOpenAtStart() const { return seen_.portOpen; }
    // The facts when the session gives up at `now`, the port's state as it is then; the
    // wake-up answer and the identifier are the session's own.
    DiagnosisSeen at(int64_t now, bool portOpen) const;

private:
    DiagnosisSeen seen_;
    int64_t startedAt_ = 0;
    int64_t addressAt_ = -1;
    int64_t lastByteAt_ = -1;
};

}  // namespace darvex
