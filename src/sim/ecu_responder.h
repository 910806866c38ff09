#pragma once
// What the virtual control unit answers to one request, by its scenario: identifier halves,
// constant and moving values, the trouble-code clear, and actuator tests that keep running.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/scenario.h"

namespace darvex {

class EcuResponder {
public:
    explicit EcuResponder(const Scenario& scenario) : sc_(scenario) {}

    // A new conversation: the next 0xFE, 0xFF pair is the identification, not a command.
    void wokeUp();

    // The answer to `request` heard at `atMs` (the unit's own time, for the moving values;
    // `atNs` the same moment to the nanosecond, for recorded answers, by default the
    // millisecond's start); nothing when the unit stays silent.
    std::optional<Bytes> answer(const Bytes& request, int64_t atMs, int64_t atNs = -1);

    bool cleared() const { return cleared_; }

private:
    void noteForClear(const Bytes& request);
    std::optional<Bytes> valueOf(const Bytes& request, const ValueSource& src, int64_t atMs,
                                 int64_t atNs);

    const Scenario& sc_;
    bool identified_ = false;
    bool cleared_ = false;
    std::vector<Bytes> recent_;  // latest requests, for the clear command
    std::map<Bytes, std::size_t> sequencePos_;
    bool testRunning_ = false;
    int testLeft_ = 0;  // continuation requests still answered "running"
};

}  // namespace darvex
