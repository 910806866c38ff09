// Trouble-code descriptions: the decoder on any text and answer byte, and the checker's verdict
// on the same text. A description the checker passes must decode every answer.

#include <cstdint>
#include <string>

#include "database/catalog.h"
#include "database/db_tools.h"
#include "diagnostics/dtc_decode.h"
#include "protocol/hex_text.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t answer = data[0];
    Catalog cat;
    cat.dtc.push_back(
        {"1", "40", std::string(reinterpret_cast<const char*>(data + 1), size - 1), ""});
    cat.families.push_back({"ENGINE", "1`", "", ""});

    std::vector<TECU> slots = {TECU{"40", {answer}, 0, 0}, TECU{"", {}, 1, 1}};
    const DtcDecodeResult r = DecodeDTC(slots, cat.dtc, "en");
    if (r.lines.size() > kMaxSubStrings) __builtin_trap();

    const bool passes = CheckCatalog(cat).empty();
    if (passes && r.bitmatrixIncomplete) __builtin_trap();
    return 0;
}
