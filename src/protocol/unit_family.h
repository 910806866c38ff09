#pragma once
// The unit families the tester talks to, one profile row each: how a unit of the family is
// woken, what its wake-up answer looks like, how long the session waits for it and at what
// rate the line runs. The session, the virtual ECU, the recorder and darvex-cli all read
// these rows, so a family is described once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace darvex {

// The entries of the unit family list, in order; the number is the entry's row.
enum UnitFamily : int { kEngine = 0, kAt = 1, kAbs = 2, kImmo = 3, kSci = 4 };
constexpr int kUnitFamilies = 5;

constexpr int kKLineBaud = 15625;  // every K-line unit
// The rates an SCI unit may talk at, in the order of the rate list.
constexpr std::array<int, 5> kSciBauds{2400, 1953, 488, 250, 244};

// Which procedure explains a wake-up that got no usable answer (the outcome it posts).
enum class WakeupErrorProcedure {
    Engine,  // InitEngineError
    At,      // InitATError (automatic transmission and ABS)
    None,    // no explanation: the session just ends
};

struct UnitProfile {
    UnitFamily family;
    // ENGINE, AT, ABS, IMMO, SCI: the database's family key, a scenario's "unit", --unit.
    const char* key;
    const char* listText;  // the entry's text in the family list
    uint8_t address;       // the 5 bit/s address the unit wakes to (SCI has none: 00)
    // The address pattern: break and release stretches in ms, break first, after 400 ms of
    // released line. Empty for SCI, whose unit listens once the port is opened anew.
    std::vector<int> wakeup;
    // Bytes of a complete wake-up answer, the break's own 00 bytes included; 0: no rule.
    std::size_t answerLength;
    int keyBytePos;  // where the key byte 55 stands in that answer; -1: none
    WakeupErrorProcedure errorProcedure;
    int replyTimeoutMs;  // silence after which the session gives up (ReplyTimeout)
    int baud;            // the line's rate; SCI: the rate chosen first from kSciBauds
};

const UnitProfile& Profile(UnitFamily family);
// The family's key: ENGINE, AT, ABS, IMMO or SCI.
const char* UnitFamilyName(UnitFamily family);
// The family whose key is `key` (exactly, upper case); nothing for another text.
std::optional<UnitFamily> FindUnitFamily(const std::string& key);
// The row of `baud` in kSciBauds; nothing when it is not an SCI rate.
std::optional<int> SciBaudIndex(int baud);

}  // namespace darvex
