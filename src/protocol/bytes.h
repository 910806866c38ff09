#pragma once
// Bytes as they travel on the K-line.

#include <cstdint>
#include <vector>

namespace darvex {

using Bytes = std::vector<uint8_t>;

}  // namespace darvex
