// Bit descriptions and bit lines on any text. A text the checker passes as CALC or BIT_PARAM
// must convert every answer byte and build its lines without a refused item.

#include <cstdint>
#include <string>

#include "database/catalog.h"
#include "database/db_tools.h"
#include "diagnostics/bit_params.h"
#include "diagnostics/value_conversion.h"
#include "protocol/hex_text.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BitLinesResult lines = InitBitsLines(text);
    for (int i = 1; i <= kBitLinesPerChannel; ++i)
        if (lines.lines[i].name.size() > 64 || lines.lines[i].label.size() > 32) __builtin_trap();

    Catalog cat;
    DataRecord r;
    r.NUM = 1;
    r.SEND = "02";
    r.CALC = KindOfCalc(text) == CalcKind::Bits ? text : "";
    r.BIT_PARAM = text;
    cat.data.push_back(r);
    bool calcPasses = true, bitsPass = true;
    for (const CheckIssue& i : CheckCatalog(cat)) {
        if (i.problem.rfind("CALC", 0) == 0) calcPasses = false;
        if (i.problem.rfind("BIT_PARAM", 0) == 0) bitsPass = false;
    }
    if (bitsPass && !Trim(text).empty() && lines.wrongItem) __builtin_trap();
    for (int b = 0; b <= 255; ++b) {
        const LogicResult state = LogicParser(b, r.CALC);
        if (calcPasses && state.error) __builtin_trap();
    }
    return 0;
}
