#pragma once
// Tabulated conversion functions: the columns of the database table `functions`, each one
// 256 raw values with the gaps filled by linear interpolation.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace darvex {

constexpr int kFunctionCount = 10;
constexpr int kFunctionRows = 256;

struct FunctionTables {
    // Column names of `functions` from column 1 on, at most kFunctionCount.
    std::vector<std::string> names;
    // FunctionTable[k][b]: table k (1-based, column k) at raw value b. Index 0 unused.
    std::array<std::array<int32_t, kFunctionRows>, kFunctionCount + 1> FunctionTable{};

    // The entry for raw value b of the table whose name matches `name` without regard to
    // case (the last matching column wins); nothing when no column matches.
    std::optional<int32_t> lookup(const std::string& name, uint8_t b) const;
};

// Raw cells: rows[r][k-1] is the cell of row r, column k (k = 1..); a missing or empty cell is 0.
// Rows past 256 and columns past 10 are ignored.
FunctionTables InterpolateFN(const std::vector<std::string>& names,
                             const std::vector<std::vector<int32_t>>& rows);
// First index from j on whose entry in table i is non-zero, or 255; a start above 255 is
// returned unchanged.
int InterpolateNext(const FunctionTables& t, int i, int j);

}  // namespace darvex
