// Cost of turning answers into shown values and trouble-code lines.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>
#include <vector>

#include "diagnostics/dtc_decode.h"
#include "diagnostics/value_conversion.h"

namespace darvex {
namespace {

// One TCitadel is reused for every iteration. The uint8_t answer wraps from 255 to 0, so the runs
// cycle through all 256 byte values. DoNotOptimize on both the result and r.Result's data stops
// the compiler from dropping the conversion.
void convertEach(benchmark::State& state, const std::string& calc, const FunctionTables& tables) {
    TCitadel r;
    r.Calc = calc;
    r.Digits = 1;
    uint8_t b = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertAnswer(r, b++, tables));
        benchmark::DoNotOptimize(r.Result.data());
    }
}

void BM_ConvertFormula(benchmark::State& state) {
    // The formula uses commas as decimal points. The fresh-parser case below instead gives
    // muparser a dot-decimal expression with the answer 53 already in place.
    convertEach(state, "([value]-64)*0,75+1,5", FunctionTables{});
}
BENCHMARK(BM_ConvertFormula);

// For comparison: what each formula would cost with a new muparser object per answer.
void BM_FormulaFreshParser(benchmark::State& state) {
    // Each iteration constructs, parses and evaluates a new parser, so setup cost is counted every
    // time.
    for (auto _ : state) {
        mu::Parser parser;
        parser.SetExpr("(53-64)*0.75+1.5");
        benchmark::DoNotOptimize(parser.Eval());
    }
}
BENCHMARK(BM_FormulaFreshParser);

void BM_ConvertFunctionTable(benchmark::State& state) {
    FunctionTables tables;
    tables.names = {"Rpm", "Temp", "Volt"};
    // Fills row 3 of FunctionTable with b*8 (0, 8, 16, ...) for every b up to kFunctionRows.
    for (int b = 0; b < kFunctionRows; ++b) tables.FunctionTable[3][b] = b * 8;
    convertEach(state, "@volt", tables);
}
BENCHMARK(BM_ConvertFunctionTable);

void BM_ConvertBitDescription(benchmark::State& state) {
    convertEach(state, "0,0,0,Closed,0,0,Open,0,=Idle", FunctionTables{});
}
BENCHMARK(BM_ConvertBitDescription);

// A full read: 99 requests, half bit matrices and half code lists, every answer decoding.
void BM_DecodeDTC99(benchmark::State& state) {
    std::vector<DtcRecord> rows;
    std::vector<TECU> slots;
    for (int i = 0; i < 99; ++i) {
        char send[3];
        // The request column is i in two hex digits: 0 gives "00", 98 gives "62".
        std::snprintf(send, sizeof send, "%02X", i);
        // Odd rows get the '@'-prefixed list of byte-tagged codes, even rows a plain list of eight
        // codes.
        const std::string text =
            i % 2 ? "@12h-P0120 - Throttle position,1Ah-P0130 - O2 sensor,12h-P0125 - Coolant"
                  : "P0100 - Air flow,P0105 - MAP,P0110 - Intake air,P0115 - Coolant,"
                    "P0120 - Throttle,P0130 - O2 sensor,P0135 - O2 heater,P0300 - Misfire";
        rows.push_back({std::to_string(i), send, text, text});
        // Every one of the 99 slots answers with the bytes 0x12, 0x00.
        slots.push_back({send, {0x12, 0x00}, 0, 0});
    }
    // A hundredth slot follows them, with an empty request, no answer bytes and both number fields
    // set to 1.
    slots.push_back({"", {}, 1, 1});
    std::size_t lines = 0;
    for (auto _ : state) {
        const DtcDecodeResult r = DecodeDTC(slots, rows, "en");
        lines = r.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    // Reports the line count of the last decode.
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DecodeDTC99)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace darvex

BENCHMARK_MAIN();
