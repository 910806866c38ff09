#pragma once
// Turning the answers of a trouble-code read into numbered text lines.

#include <string>
#include <vector>

#include "database/catalog.h"
#include "protocol/records.h"

namespace darvex {

struct DtcDecodeResult {
    std::vector<std::string> lines;    // shown texts, in order; line k is numbered k + 1
    bool bitmatrixIncomplete = false;  // decoding ended at a bit matrix without 8 entries
};

// Decodes the request slots before the terminator: each slot's description is the DTC_ECU
// row whose SEND equals the slot's txbyte (first in SEND order), in the language `lang`.
DtcDecodeResult DecodeDTC(const std::vector<TECU>& slots, const Catalog& catalog,
                          const std::string& lang);

// "01", "02", ... "99", "100".
std::string DtcLineNumber(int n);

}  // namespace darvex
