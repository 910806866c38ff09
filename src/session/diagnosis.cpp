/*
 * Turns what a session observed on the diagnostic line into a verdict. LineWatch accumulates
 * counts and times as bytes go out and come in, at() takes a snapshot with the time-derived
 * figures filled in, and Diagnose maps that snapshot and the failure kind to a stage and ordered
 * checks. Diagnose handles the failure kinds that carry their own cause first. It then walks the
 * chain from echo to wake-up answer, so the earliest broken link decides.
 */
#include "session/diagnosis.h"

#include <algorithm>

#include "protocol/unit_family.h"

namespace darvex {

namespace {
using C = CheckId;
using K = Clue;

// Only the break's own 00 bytes came back: the unit said nothing.
bool OnlyBreakEcho(const DiagnosisSeen& s) {
    // An empty answer also passes, since all_of over no bytes is true, so a wake-up failure with
    // no answer bytes at all lands on the break-echo checks.
    return std::all_of(s.wakeupAnswer.begin(), s.wakeupAnswer.end(),
                       [](uint8_t b) { return b == 0x00; });
}

// The unit was silent after our bytes came back.
Verdict Silent(const DiagnosisSeen& s) {
    if (s.family == kSci)
        return {DiagnosisStage::Identifier,
                {{C::Ignition, K::EchoOnly}, {C::SciRate, K::EchoOnly}, {C::Family, K::EchoOnly}}};
    // Outside SCI, a unit already identified points to the data stage; otherwise the stage is the
    // identifier.
    const DiagnosisStage stage = s.identified ? DiagnosisStage::Data : DiagnosisStage::Identifier;
    return {stage, {{C::Ignition, K::AnswersStopped}, {C::OtherTester, K::AnswersStopped}}};
}
}  // namespace

Verdict Diagnose(const DiagnosisSeen& s, Failure failure) {
    switch (failure) {
        case Failure::PortFailed:
            return {DiagnosisStage::Port, {{C::Port, K::PortFailed}, {C::Adapter, K::PortFailed}}};
        case Failure::PortLost:
            return {DiagnosisStage::Port, {{C::Adapter, K::PortLost}, {C::Port, K::PortLost}}};
        case Failure::LineNoise:
            return {DiagnosisStage::Identifier,
                    {{C::OtherTester, K::QuietLineBusy}, {C::SciRate, K::QuietLineBusy}}};
        case Failure::UnknownId: {
            Verdict d{DiagnosisStage::Identifier, {{C::Family, K::UnknownId}}};
            if (s.answerLength > 0 && !s.keyByte)
                d.checks.push_back({C::OtherTester, K::NoKeyByte});
            return d;
        }
        case Failure::Wakeup:
        case Failure::NoCommunication:
            break;
    }
    // Nothing came back after our last bytes, not even their echo.
    if (!s.heardSinceSent)
        return {DiagnosisStage::Echo, {{C::Adapter, K::NoEcho}, {C::Port, K::NoEcho}}};
    // Bytes other than the break's zeros before the address byte ended mean something else was
    // talking, and this outranks the later echo and answer tests.
    if (s.earlyBytes > 0)
        return {DiagnosisStage::WakeupAnswer,
                {{C::OtherTester, K::EarlyBytes}, {C::Family, K::EarlyBytes}}};
    if (s.lastEchoSpoiled)
        return {DiagnosisStage::Echo,
                {{C::OtherTester, K::SpoiledEcho}, {C::Adapter, K::SpoiledEcho}}};
    // Only here does a silence failure leave the shared path; a wake-up failure goes on to judge
    // the answer's contents.
    if (failure == Failure::NoCommunication) return Silent(s);
    if (OnlyBreakEcho(s))
        return {DiagnosisStage::WakeupAnswer,
                {{C::Ignition, K::BreakEchoOnly},
                 {C::Family, K::BreakEchoOnly},
                 {C::EnablePin, K::BreakEchoOnly},
                 {C::Pin7, K::BreakEchoOnly}}};
    if (!s.keyByte)
        return {DiagnosisStage::WakeupAnswer,
                {{C::Family, K::NoKeyByte}, {C::OtherTester, K::NoKeyByte}}};
    return {DiagnosisStage::WakeupAnswer,
            {{C::Family, K::AnswerLength}, {C::OtherTester, K::AnswerLength}}};
}

void LineWatch::begin(const std::string& port, bool open, int family, int baud, int answerLength,
                      int64_t now) {
    // Resetting to a fresh DiagnosisSeen leaves heardSinceSent true, so a session that fails
    // before sending anything is not taken for a missing echo.
    seen_ = DiagnosisSeen{};
    seen_.port = port;
    seen_.portOpen = open;
    seen_.family = family;
    seen_.baud = baud;
    seen_.answerLength = answerLength;
    startedAt_ = now;
    addressAt_ = -1;
    lastByteAt_ = -1;
}

// Any send clears heardSinceSent until the next non-empty reception sets it again; the time
// argument is not used.
void LineWatch::sent(std::size_t n, int64_t) {
    seen_.bytesSent += int(n);
    seen_.heardSinceSent = false;
}

void LineWatch::addressSent(int64_t now) {
    seen_.addressSent = true;
    seen_.heardSinceSent = false;
    addressAt_ = now;
}

void LineWatch::received(const Bytes& rx, bool patternRuns, int64_t now) {
    if (rx.empty()) return;
    seen_.bytesReceived += int(rx.size());
    seen_.heardSinceSent = true;
    // Zero bytes are left out of the count, since the break's own echo is zeros.
    if (patternRuns)
        seen_.earlyBytes += int(std::count_if(rx.begin(), rx.end(), [](uint8_t b) { return b; }));
    // Set once only, on the first reception after the address byte.
    if (addressAt_ >= 0 && seen_.firstByteMs < 0) seen_.firstByteMs = now - addressAt_;
    lastByteAt_ = now;
}

void LineWatch::echoHeard(std::size_t n) {
    seen_.echoBytes += int(n);
    seen_.lastEchoSpoiled = false;
}

void LineWatch::echoSpoiled() {
    ++seen_.spoiledEchoes;
    seen_.lastEchoSpoiled = true;
}

DiagnosisSeen LineWatch::at(int64_t now, bool portOpen) const {
    DiagnosisSeen s = seen_;
    s.portOpen = portOpen;
    s.silentMs = now - (lastByteAt_ >= 0 ? lastByteAt_ : startedAt_);
    const int64_t span = now - startedAt_;
    // The count is widened to 64 bits before multiplying. For example, 300 bytes over 1500 ms
    // gives 300*1000/1500 = 200. A zero span gives 0 rather than dividing by zero.
    s.bytesPerSecond = span > 0 ? int(int64_t(s.bytesReceived) * 1000 / span) : 0;
    return s;
}

}  // namespace darvex
