/*
 * Keeps a unit's faults sorted by start time so the virtual ECU can query them quickly.
 * Single-shot faults sit in one list, taken in order by a cursor. Lasting faults sit in one list
 * per kind, each with a prefix index of the latest-ending fault, so asking whether a kind lasts at
 * a moment is one binary search plus one lookup. Faults may be added mid-session; the index is
 * rebuilt only from the insertion point onward.
 */
#include "sim/fault_timeline.h"

#include <algorithm>

namespace darvex {

namespace {
constexpr int64_t kNsPerMs = 1000000;
// One slot per kind up to EchoOff, so lasting_ can be indexed directly by the enum value.
constexpr std::size_t kKinds = std::size_t(Fault::Kind::EchoOff) + 1;

// Strict less-than: faults starting at the same moment compare equal, so stable_sort keeps their
// file order and upper_bound inserts a new one after them.
bool beginsBefore(const Fault& a, const Fault& b) {
    return a.atMs < b.atMs;
}
}  // namespace

int64_t FaultTimeline::beginNs(const Fault& f) {
    return f.atMs * kNsPerMs;
}
int64_t FaultTimeline::endNs(const Fault& f) {
    // With atMs and forMs each at most 2^40 (the parser's limit), the product is at most 2^41 *
    // 10^6, about 2.2e18, below the int64 maximum of about 9.2e18.
    return (f.atMs + f.forMs) * kNsPerMs;
}

bool FaultTimeline::happensOnce(const Fault& f) {
    return f.kind == Fault::Kind::Unplug || (f.kind == Fault::Kind::Noise && f.forMs == 0);
}

FaultTimeline::FaultTimeline(std::vector<Fault> faults) : lasting_(kKinds) {
    for (Fault& f : faults) {
        if (happensOnce(f))
            once_.push_back(std::move(f));
        else
            lasting_[std::size_t(f.kind)].faults.push_back(std::move(f));
    }
    std::stable_sort(once_.begin(), once_.end(), beginsBefore);
    for (Lasting& l : lasting_) {
        std::stable_sort(l.faults.begin(), l.faults.end(), beginsBefore);
        index(l, 0);
    }
}

void FaultTimeline::index(Lasting& l, std::size_t from) {
    l.endsLast.resize(l.faults.size());
    for (std::size_t i = from; i < l.faults.size(); ++i) {
        // endsLast[i] holds the position of whichever fault among 0..i ends last. For example,
        // faults beginning at 0, 10 and 20 ms and ending at 100, 30 and 50 ms give 0, 0, 0.
        const bool later = i == 0 || endNs(l.faults[i]) > endNs(l.faults[l.endsLast[i - 1]]);
        l.endsLast[i] = later ? i : l.endsLast[i - 1];
    }
}

void FaultTimeline::add(Fault fault) {
    if (happensOnce(fault)) {
        // Never inserted before nextOnce_. A due fault that would sort among already-taken ones
        // goes right at the cursor and is returned by the next takeDue.
        const auto at = std::max(once_.begin() + std::ptrdiff_t(nextOnce_),
                                 std::upper_bound(once_.begin(), once_.end(), fault, beginsBefore));
        once_.insert(at, std::move(fault));
        return;
    }
    Lasting& l = lasting_[std::size_t(fault.kind)];
    const auto at = std::upper_bound(l.faults.begin(), l.faults.end(), fault, beginsBefore);
    const std::size_t pos = std::size_t(at - l.faults.begin());
    l.faults.insert(at, std::move(fault));
    // Only positions from the insertion point onward can change, because earlier prefixes do not
    // include the new fault.
    index(l, pos);
}

const Fault* FaultTimeline::lastingAt(Fault::Kind kind, int64_t atNs) const {
    const Lasting& l = lasting_[std::size_t(kind)];
    // Finds the first fault that begins after atNs, so every fault before it has begun. With the
    // example above and t = 60 ms, that is the end of the list and endsLast[2] = 0, whose end of
    // 100 ms is later than t. At t = 120 ms the result is null.
    const auto after = std::upper_bound(l.faults.begin(), l.faults.end(), atNs,
                                        [](int64_t t, const Fault& f) { return t < beginNs(f); });
    if (after == l.faults.begin()) return nullptr;
    const Fault& f = l.faults[l.endsLast[std::size_t(after - l.faults.begin()) - 1]];
    // Strict comparison: a fault is over at exactly its end time.
    return endNs(f) > atNs ? &f : nullptr;
}

const Fault* FaultTimeline::takeDue(int64_t atNs) {
    if (nextOnce_ >= once_.size() || beginNs(once_[nextOnce_]) > atNs) return nullptr;
    return &once_[nextOnce_++];
}

}  // namespace darvex
