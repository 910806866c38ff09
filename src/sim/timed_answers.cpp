/*
 * Keeps each answer as a small entry pointing into one shared byte store and rebuilds a copy on
 * lookup. `at` binary-searches by moment, so it relies on `add` receiving rising moments.
 */
#include "sim/timed_answers.h"

#include <algorithm>

namespace darvex {

void TimedAnswers::add(int64_t atNs, const std::optional<Bytes>& answer) {
    // A silent entry keeps the size kSilent and adds no bytes.
    Entry e{atNs, uint32_t(bytes_.size()), kSilent};
    if (answer) {
        e.size = uint32_t(answer->size());
        bytes_.insert(bytes_.end(), answer->begin(), answer->end());
    }
    entries_.push_back(e);
}

std::pair<int64_t, std::optional<Bytes>> TimedAnswers::entry(std::size_t i) const {
    const Entry& e = entries_[i];
    if (e.size == kSilent) return {e.atNs, std::nullopt};
    const auto from = bytes_.begin() + std::ptrdiff_t(e.from);
    return {e.atNs, Bytes(from, from + std::ptrdiff_t(e.size))};
}

std::optional<Bytes> TimedAnswers::at(int64_t atNs) const {
    // This finds the first entry strictly later. With entries at 10 and 20, a lookup at 15 or 19
    // gives the entry at 10, and a lookup at 20 gives the entry at 20.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), atNs,
                                        [](int64_t t, const Entry& e) { return t < e.atNs; });
    if (after == entries_.begin()) return std::nullopt;
    return entry(std::size_t(after - entries_.begin()) - 1).second;
}

}  // namespace darvex
