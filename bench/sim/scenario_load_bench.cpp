// What reading a large scenario costs: a generated recording-like file of N timed entries
// (default 4,000,000, about 65 MB: 20 requests whose answer changes at every entry) and F
// one-byte noise faults (default 0), read and turned into a virtual ECU. Prints the file's size,
// the seconds and the peak memory of the process before and after, against the bound of five
// times the file's size.
//   scenario_load_bench [ENTRIES [FAULTS [FILE]]]   FILE: write the scenario there and keep it
// (for measuring a whole program on it, e.g. darvex-cli --sim FILE identify).

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim/virtual_ecu.h"

namespace {

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Written piece by piece, so that making the file costs the process nothing.
void Generate(const std::string& path, long entries, long faults) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fprintf(f, "{\n  \"id\": [\"E4\", \"3A\"],\n  \"requests\": {");
    const long requests = 20, perRequest = (entries + requests - 1) / requests;
    for (long r = 0; r < requests && r * perRequest < entries; ++r) {
        std::fprintf(f, "%s\n    \"%02lX\": {\"timed\": [", r ? "," : "", 0x10 + r);
        const long n = std::min(perRequest, entries - r * perRequest);
        for (long i = 0; i < n; ++i) {
            // One change every 25 ms, every other one at a fraction of a millisecond.
            std::fprintf(f, i % 2 ? "%s[%ld.5,\"%02lX\"]" : "%s[%ld,\"%02lX\"]",
                         i == 0  ? ""
                         : i % 8 ? ","
                                 : ",\n",
                         i * 25, (i * 7 + r) & 0xFF);
        }
        std::fprintf(f, "]}");
    }
    std::fprintf(f, "\n  },\n  \"faults\": [");
    for (long i = 0; i < faults; ++i)
        std::fprintf(f, "%s\n{\"at_ms\":%ld,\"noise\":\"A5\"}", i ? "," : "", 5 * i);
    std::fprintf(f, "\n  ]\n}\n");
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const long entries = argc > 1 ? std::atol(argv[1]) : 4000000;
    const long faults = argc > 2 ? std::atol(argv[2]) : 0;
    const bool keep = argc > 3;
    const std::string path =
        keep ? argv[3]
             : (fs::temp_directory_path() /
                ("darvex_scenario_bench_" + std::to_string(::getpid()) + ".json"))
                   .string();
    Generate(path, entries, faults);
    const double mb = double(fs::file_size(path)) / 1e6;
    const long baseKb = PeakKb();

    const auto t0 = std::chrono::steady_clock::now();
    darvex::Scenario scenario = darvex::LoadScenarioFile(path);
    const double readS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long readKb = PeakKb();
    darvex::VirtualEcu ecu(std::move(scenario));
    const double ecuS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long ecuKb = PeakKb();

    std::printf("scenario of %ld timed entries and %ld noise faults: %.1f MB\n", entries, faults,
                mb);
    std::printf("  read: %.2f s, peak memory %.0f MB more (%.1f times the file; bound 5)\n", readS,
                double(readKb - baseKb) / 1024, double(readKb - baseKb) / 1024 / (mb / 1.048576));
    std::printf("  with the virtual ECU: %.2f s, peak memory %.0f MB more, process %.0f MB\n", ecuS,
                double(ecuKb - baseKb) / 1024, double(ecuKb) / 1024);
    if (!keep) fs::remove(path);
    return 0;
}
