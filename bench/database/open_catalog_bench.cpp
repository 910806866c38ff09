// Opening the diagnostic database and loading the Catalog, key derivation included: the cost
// a session start pays once. Prints milliseconds per run (target: under 100 ms).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "database/db_tools.h"
#include "database/module.h"
#include "database/password.h"

namespace {
using Clock = std::chrono::steady_clock;

// Converts the span from a to b into milliseconds as a double, so figures under one millisecond
// keep their fractions.
double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Sorts its own copy of the times and prints the smallest, the element at size/2 and the largest;
// with the 20 runs used here the median is element 10, the upper of the two middle values.
void report(const char* what, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    std::printf("%-40s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%zu runs)\n", what, t.front(),
                t[t.size() / 2], t.back(), t.size());
}
}  // namespace

int main() {
    const auto file = (std::filesystem::temp_directory_path() / "darvex_bench_vex.abs").string();
    const std::string password = "Bench123";
    // The database is built once, before the clock runs, so its build time is in no figure.
    darvex::BuildDatabase(DARVEX_SAMPLE_SQL, file, password);
    constexpr int kRuns = 20;
    std::vector<double> open, load, total;
    std::size_t params = 0;
    // Each run makes a new PasswordBuilder and Tdmm, so every run pays the full key derivation,
    // which falls into the `open` figure.
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        darvex::PasswordBuilder builder(password);
        darvex::Tdmm dm;
        dm.SetPassword(builder.RunToCompletion());
        dm.ConnectToBase(file);
        const auto t1 = Clock::now();
        // Only LoadCatalog lies between t1 and t2.
        const darvex::Catalog cat = dm.LoadCatalog();
        const auto t2 = Clock::now();
        // Overwritten each run; the count printed is the last run's.
        params = cat.data.size();
        open.push_back(ms(t0, t1));
        load.push_back(ms(t1, t2));
        total.push_back(ms(t0, t2));
    }
    std::printf("sample database: %zu data parameters\n", params);
    report("open (key derivation, all tables)", open);
    report("LoadCatalog from the open tables", load);
    report("open + LoadCatalog", total);
    std::filesystem::remove(file);
    return 0;
}
