// The log reader on any text: the CSV, and after a first "\0\0" the sidecar's JSON. A log read
// is drawn through the decimation and the cursor, and must hold what the viewer relies on.

#include <cmath>
#include <cstdint>
#include <string>

#include "log/log_reader.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(std::string("\0\0", 2));
    const std::string csv = input.substr(0, split);
    const std::string sidecar = split == std::string::npos ? "" : input.substr(split + 2);
    LogData log;
    LogReadOptions options;
    options.unit = size % 2 ? TimeUnit::Seconds : TimeUnit::Unknown;
    const LogReadResult r = ParseLog(csv, sidecar, "fuzz.csv", log, options);
    if (!r.ok()) {
        if (r.status == LogReadResult::Failed && r.error.rfind("fuzz.csv: line ", 0) != 0)
            __builtin_trap();
        return 0;
    }
    for (std::size_t i = 1; i < log.times.size(); ++i)
        if (!(log.times[i] >= log.times[i - 1])) __builtin_trap();
    for (const LogChannel& c : log.channels) {
        if (c.values.size() != log.times.size()) __builtin_trap();
        for (float v : c.values)
            if (c.states && v == v && !(v >= 0 && v < float(c.stateNames.size()))) __builtin_trap();
        const Decimated d =
            Decimate(log.times, c.values, c.levels, log.times.front(), log.times.back() + 1, 37);
        for (const PixelColumn& p : d.columns)
            if (!p.empty() && !(p.min <= p.first && p.first <= p.max)) __builtin_trap();
        (void)ValueAt(log.times, c.values, log.times.back());
        if (!log.times.empty()) (void)ValueText(c, c.values.back());
    }
    return 0;
}
