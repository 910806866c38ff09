// The formula path: a CALC text with [value] through XArgum, CalcArt (muparser) and the value
// conversion. A formula the checker passes must compute for every answer byte.

#include <cstdint>
#include <string>

#include "database/catalog.h"
#include "database/db_tools.h"
#include "diagnostics/value_conversion.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 400) return 0;
    std::string calc(reinterpret_cast<const char*>(data + 1), size - 1);
    if (calc.find("[value]") == std::string::npos) calc += "[value]";
    FunctionTables tables;

    Catalog cat;
    DataRecord r;
    r.NUM = 1;
    r.SEND = "02";
    r.CALC = calc;
    cat.data.push_back(r);
    const bool passes = CheckCatalog(cat).empty();

    TCitadel rec;
    rec.Calc = cut(calc, 255);
    rec.Digits = data[0];
    const Conversion c = ConvertAnswer(rec, data[0], tables);
    if (passes && c != Conversion::Converted) __builtin_trap();
    if (rec.Result.size() > 32) __builtin_trap();
    FormatDigits(data[0], rec.LastVal);
    return 0;
}
