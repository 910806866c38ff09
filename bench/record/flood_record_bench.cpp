// Recording a log under a noise flood: darvex-cli --sim flood.json --record out.json log 1 2 3
// --duration S (default 60) against the default engine unit whose line, from the third second
// on, carries 1 to 16 random bytes every millisecond. The recording must keep a bounded cost
// and the duration must end the command. Prints the last row's time of the log's clock, the
// seconds it took, the program's peak memory (limit 100 MB) and the recording's size. With
// --realtime the unit runs on the real clock, as a car's line would, and the log takes S seconds.
//   flood_record_bench [SECONDS [--realtime]]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The default engine scenario with the flood added to its faults.
void WriteFlood(const fs::path& path, int seconds) {
    std::ifstream in(DARVEX_SCENARIO);
    std::stringstream engine;
    engine << in.rdbuf();
    std::string text = engine.str();
    const std::size_t faults = text.find("\"faults\"");
    std::mt19937 rng(7);
    std::string flood = "\"faults\": [";
    for (int ms = 3000; ms < seconds * 1000 + 5000; ++ms) {
        flood += ms == 3000 ? "\n" : ",\n";
        flood += "{\"at_ms\": " + std::to_string(ms) + ", \"noise\": \"";
        for (unsigned n = 1 + rng() % 16; n > 0; --n) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", unsigned(rng() & 0xFF));
            flood += hex;
        }
        flood += "\"}";
    }
    if (faults == std::string::npos) {
        text.insert(text.rfind('}'), ", " + flood + "]\n");
    } else {
        // The scenario's own faults stay, after the flood.
        const std::size_t list = text.find('[', faults);
        text.replace(faults, list + 1 - faults, flood + ",");
    }
    std::ofstream(path) << text;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const bool realtime = argc > 2 && std::string(argv[2]) == "--realtime";
    const fs::path dir =
        fs::temp_directory_path() / ("darvex_flood_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string scenario = (dir / "flood.json").string(), out = (dir / "out.json").string(),
                      log = (dir / "log.txt").string(), messages = (dir / "stderr.txt").string();
    WriteFlood(scenario, seconds);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(messages.c_str(), "w", stderr);
        const std::string duration = std::to_string(seconds);
        std::vector<const char*> args{DARVEX_CLI, "--sim", scenario.c_str()};
        if (realtime) args.push_back("--realtime");
        for (const char* a : {"--record", out.c_str(), "log", "1", "2", "3", "--duration"})
            args.push_back(a);
        args.push_back(duration.c_str());
        args.push_back(nullptr);
        execv(DARVEX_CLI, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // The last row's time: "  59.913 s  Engine speed ...".
    std::ifstream rows(log);
    std::string line, last;
    while (std::getline(rows, line))
        if (line.find(" s  ") != std::string::npos) last = line;
    const double lastRow = last.empty() ? 0 : std::atof(last.c_str());
    const double peakMb = double(usage.ru_maxrss) / 1024;
    std::printf("log --duration %d under a noise flood with --record%s: exit %d\n", seconds,
                realtime ? " --realtime" : "", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("  last row at %.3f s of the log's clock, %.1f s of real time\n", lastRow, took);
    std::printf("  peak memory %.1f MB (limit 100), recording %.1f KB, scenario %.1f MB\n", peakMb,
                fs::exists(out) ? double(fs::file_size(out)) / 1024 : 0.0,
                double(fs::file_size(scenario)) / 1e6);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream said(messages);
        std::printf("  its messages:\n%s",
                    std::string(std::istreambuf_iterator<char>(said), {}).c_str());
    }
    fs::remove_all(dir);
    return 0;
}
