/*
 * Builds the 1-based function tables from raw database cells and fills each run of zeros that
 * follows a non-zero entry with a straight line; lookup then finds an entry by column name.
 * InterpolateNext locates the non-zero entries that bound each run.
 */
#include "protocol/function_tables.h"

#include "protocol/hex_text.h"

namespace darvex {

std::optional<int32_t> FunctionTables::lookup(const std::string& name, uint8_t b) const {
    std::optional<int32_t> found;
    const std::size_t n = names.size() < kFunctionCount ? names.size() : kFunctionCount;
    for (std::size_t k = 0; k < n; ++k)
        if (SameName(names[k], name)) found = FunctionTable[k + 1][b];
    return found;
}

int InterpolateNext(const FunctionTables& t, int i, int j) {
    // A start past the table is returned as is, which ends InterpolateFN's walk; a scan finding no
    // non-zero entry stops at 255.
    if (j > kFunctionRows - 1 || i < 1 || i > kFunctionCount) return j;
    if (j < 0) j = 0;
    const auto& table = t.FunctionTable[static_cast<std::size_t>(i)];
    while (table[static_cast<std::size_t>(j)] == 0 && j < kFunctionRows - 1) ++j;
    return j;
}

FunctionTables InterpolateFN(const std::vector<std::string>& names,
                             const std::vector<std::vector<int32_t>>& rows) {
    FunctionTables t;
    const std::size_t columns = names.size() < kFunctionCount ? names.size() : kFunctionCount;
    t.names.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(columns));
    const std::size_t rowCount = rows.size() < kFunctionRows ? rows.size() : kFunctionRows;
    for (std::size_t r = 0; r < rowCount; ++r)
        for (std::size_t k = 1; k <= columns && k <= rows[r].size(); ++k)
            t.FunctionTable[k][r] = rows[r][k - 1];

    for (int k = 1; k <= static_cast<int>(columns); ++k) {
        auto& table = t.FunctionTable[static_cast<std::size_t>(k)];
        int b = 0;
        while (b < kFunctionRows) {
            // Example: entries 3 = 10 and 7 = 2 with zeros between give c = 3, n = 7, s = 2 and
            // entries 4..6 = 8, 6, 4. Zeros before the first non-zero entry stay 0, and after the
            // last one the line runs down to 0 at entry 255.
            const int c = InterpolateNext(t, k, b);
            const double d = table[static_cast<std::size_t>(c)];
            const int n = InterpolateNext(t, k, c + 1);
            const double e = n > kFunctionRows - 1 ? 0.0 : table[static_cast<std::size_t>(n)];
            b = n;
            if (n - c >= 2) {
                const double s = (d - e) / (n - c);
                // The straight line from (c, d) to (n, e), cut toward zero.
                for (int j = c + 1; j <= n - 1; ++j)
                    table[static_cast<std::size_t>(j)] = static_cast<int32_t>(d - (j - c) * s);
            }
        }
        // Entry 255 always ends up equal to entry 254, whatever the cell or the line put there.
        table[kFunctionRows - 1] = table[kFunctionRows - 2];
    }
    return t;
}

}  // namespace darvex
