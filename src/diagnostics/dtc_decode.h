#pragma once
// Turning the answers of a trouble-code read into numbered text lines.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"

namespace darvex {

struct DtcDecodeResult {
    std::vector<std::string> lines;    // shown texts, in order; line k is numbered k + 1
    bool bitmatrixIncomplete = false;  // decoding ended at a bit matrix without 8 entries
};

// Decodes the request slots before the terminator: each slot's description is the first of
// `rows` (the DTC_ECU rows, in SEND order) whose SEND equals the slot's txbyte, in the language
// `lang`.
DtcDecodeResult DecodeDTC(const std::vector<TECU>& slots, const std::vector<DtcRecord>& rows,
                          const std::string& lang);

// The code of a code-list entry: the hexadecimal digits before its first "h" ("1Ah - ..." is
// 0x1A). Nothing when the entry has no "h" or its code is empty, not hexadecimal, of odd length
// or longer than six digits: such an entry matches no answer. The checker uses it too.
std::optional<uint32_t> CodeListEntryCode(const std::string& entry);

// "01", "02", ... "99", "100".
std::string DtcLineNumber(int n);

}  // namespace darvex
