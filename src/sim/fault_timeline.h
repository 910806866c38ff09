#pragma once
// A unit's faults by time, so that the virtual ECU asks "does a fault of this kind last at t?"
// and "which faults begin by t?" in logarithmic or constant time however many there are (a
// recorded noisy line may hold millions). Times are ns from the port's first opening.

#include <cstdint>
#include <vector>

#include "sim/scenario.h"

namespace darvex {

class FaultTimeline {
public:
    explicit FaultTimeline(std::vector<Fault> faults);

    // A fault added as the session goes. One that happens once and begins before the last
    // taken one is taken next.
    void add(Fault fault);
    // Faults that happen once: a single noise burst (for_ms 0) and an unplug.
    static bool happensOnce(const Fault& f);

    // Whether a fault of `kind` lasts at `atNs`: begun at or before, not yet ended.
    bool during(Fault::Kind kind, int64_t atNs) const { return lastingAt(kind, atNs) != nullptr; }
    // A noise flood lasting at `atNs`, or null.
    const Fault* floodAt(int64_t atNs) const { return lastingAt(Fault::Kind::Noise, atNs); }

    // The next fault that happens once and begins at or before `atNs`, in time order (file
    // order at equal times), each once; null when there is none.
    const Fault* takeDue(int64_t atNs);

private:
    // One kind's lasting faults by beginning, and for each position the one of them up to
    // there that ends last: a fault lasts at t when that one, up to the last beginning at or
    // before t, ends after t.
    struct Lasting {
        std::vector<Fault> faults;
        std::vector<std::size_t> endsLast;
    };
    const Fault* lastingAt(Fault::Kind kind, int64_t atNs) const;
    static int64_t beginNs(const Fault& f);
    static int64_t endNs(const Fault& f);
    static void index(Lasting& l, std::size_t from);

    std::vector<Lasting> lasting_;  // by kind
    std::vector<Fault> once_;       // by beginning
    std::size_t nextOnce_ = 0;
};

}  // namespace darvex
