#pragma once
// A request's recorded answers by moment, kept compact: a recording may hold millions of them,
// so each costs its moment, its place in one shared byte store and its bytes, not a heap
// object of its own.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "protocol/bytes.h"

namespace darvex {

class TimedAnswers {
public:
    // An entry from `atNs` (ns from the first opening of the port) on: the answer, or silence
    // (nothing). Moments must rise: the caller checks them against lastNs().
    void add(int64_t atNs, const std::optional<Bytes>& answer);
    // The answer at `atNs`: the entry latest at or before it; before the first entry, silence.
    std::optional<Bytes> at(int64_t atNs) const;

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    int64_t lastNs() const { return entries_.back().atNs; }
    // Entry `i`: its moment and answer.
    std::pair<int64_t, std::optional<Bytes>> entry(std::size_t i) const;

private:
    static constexpr uint32_t kSilent = UINT32_MAX;
    struct Entry {
        int64_t atNs;
        uint32_t from;  // in bytes_
        uint32_t size;  // kSilent: no answer
    };
    std::vector<Entry> entries_;
    Bytes bytes_;
};

}  // namespace darvex
