#pragma once
// Fixed tables indexed from a given first index (the parameter tables count from 1).
// An index outside the table is a programming error, caught by at() in every build.

#include <array>
#include <cstddef>
#include <stdexcept>

namespace darvex {

template <typename T, int First, int Last>
class BasedArray {
public:
    static constexpr int first = First;
    static constexpr int last = Last;
    static constexpr int capacity = Last - First + 1;

    T& operator[](int i) { return items_.at(static_cast<std::size_t>(i - First)); }
    const T& operator[](int i) const { return items_.at(static_cast<std::size_t>(i - First)); }
    void fill(const T& v) { items_.fill(v); }

private:
    std::array<T, capacity> items_{};
};

}  // namespace darvex
