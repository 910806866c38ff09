// Opening a big log and drawing it: writes a log of ROWS rows (default 1,000,000) of 20
// channels (18 numbers, 2 states, a marker every 10,000 rows) as the window writes it, then
// prints the seconds its reading takes and the memory the program holds (limits: 4 s and
// 300 MB for a million rows), the redraw of the whole view at zoom levels from the whole log to
// a hundred rows (limit 16 ms each), darvex-cli plot of the file as a program of its own
// (limit 6 s), and the longest turn of the window's event loop while the log viewer reads the
// file on its worker and shows it (limit 50 ms).
//   log_bench [ROWS]

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "log/log_plot.h"
#include "log/log_reader.h"
#include "shell/log_viewer.h"

using namespace darvex;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The processor time this thread has used, in ms: a turn of the event loop that took long on the
// clock but not here waited for a core (a loaded machine), not for our code.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// The resident memory now, in MB (Linux).
double RssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

void WriteLog(const std::string& path, long rows) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("time_s", f);
    for (int c = 0; c < 18; ++c) std::fprintf(f, ",Parameter %d (unit)", c + 1);
    std::fputs(",Idle switch,Fan,Marker\n", f);
    for (long r = 0; r < rows; ++r) {
        std::fprintf(f, "%.3f", r * 0.02);
        for (int c = 0; c < 18; ++c)
            std::fprintf(f, ",%.10g", std::round(1000 * (50 + 45 * std::sin(0.001 * r + c))) / 100);
        std::fprintf(f, ",%s,%s,", r % 700 < 350 ? "ON" : "OFF", r % 5000 < 100 ? "ON" : "OFF");
        if (r % 10000 == 5000) std::fprintf(f, "%ld", r / 10000 + 1);
        std::fputc('\n', f);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const fs::path dir =
        fs::temp_directory_path() / ("darvex_log_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "big.csv").string();
    WriteLog(path, rows);
    std::printf("a log of %ld rows x 20 channels: %.1f MB\n", rows,
                double(fs::file_size(path)) / 1e6);

    int qargc = 1;
    QApplication app(qargc, argv);
    const double before = RssMb();
    auto t0 = Clock::now();
    LogData log;
    const LogReadResult r = ReadLog(path, log);
    const double readS = Since(t0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  read in %.2f s (limit 4 s for a million rows): %s, %zu rows, %zu markers\n",
                readS, r.ok() ? "ok" : r.error.c_str(), log.times.size(), log.markers.size());
    std::printf(
        "  memory: %.0f MB held after reading, %.0f MB peak of the program, %.0f MB "
        "before (limit 300 MB)\n",
        RssMb(), double(usage.ru_maxrss) / 1024, before);

    PlotView view;
    view.log = &log;
    for (int c = 0; c < int(log.channels.size()); ++c) view.channels.push_back(c);
    FitTime(view);
    QImage image(1600, 1000, QImage::Format_RGB32);
    const double whole = view.to - view.from;
    std::printf("  redraw of 20 channels on 1600x1000 (limit 16 ms):\n");
    for (double shown : {whole, whole / 10, whole / 1000, 2.0}) {
        view.to = view.from + shown;
        view.cursor = view.from + shown / 3;
        DrawPlot(image, view, ClassicPlotColours());  // a first time: fonts and caches
        t0 = Clock::now();
        const int n = 5;
        for (int i = 0; i < n; ++i) DrawPlot(image, view, ClassicPlotColours());
        const double drawMs = Since(t0) * 1000 / n;
        t0 = Clock::now();
        const int columns = LayoutPlot(image.size(), 20).plot.width();
        for (int i = 0; i < n; ++i) {
            const std::vector<std::size_t> bounds =
                ColumnBounds(log.times, view.from, view.to, columns);
            for (const LogChannel& c : log.channels)
                (void)Decimate(log.times, c.values, c.levels, bounds);
        }
        std::printf("    %.4g s shown: %.1f ms, of which the decimation %.1f ms\n", shown, drawMs,
                    Since(t0) * 1000 / n);
    }

    const std::string png = (dir / "big.png").string();
    std::fflush(stdout);
    t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(DARVEX_CLI, DARVEX_CLI, "plot", path.c_str(), "--png", png.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage cli{};
    wait4(child, &status, 0, &cli);
    std::printf(
        "  darvex-cli plot: exit %d in %.2f s (limit 6 s), peak memory %.0f MB, PNG %.0f KB\n",
        WIFEXITED(status) ? WEXITSTATUS(status) : -1, Since(t0), double(cli.ru_maxrss) / 1024,
        fs::exists(png) ? double(fs::file_size(png)) / 1024 : 0.0);

    // The viewer reads the same file while the event loop goes on: each turn of the loop timed,
    // from the click to the log drawn.
    log = LogData{};
    {
        LogViewer viewer((dir / "units.ini").string().c_str(),
                         [](const Msg& m) { return QString::fromUtf8(m.en); }, nullptr);
        viewer.show();
        // The window drawn for the first time (styles, fonts) before the clock starts.
        for (const auto shown = Clock::now(); Since(shown) < 0.3;) app.processEvents();
        double worst = 0, worstShowing = 0, worstCpu = 0, total = 0;
        int turns = 0;
        const auto start = Clock::now();
        viewer.open(QString::fromStdString(path));
        auto shown = Clock::time_point::max();
        while (Since(start) < 60) {
            const auto turn = Clock::now();
            const double cpu = ThreadCpuMs();
            app.processEvents(QEventLoop::AllEvents);
            const double ms = Since(turn) * 1000;
            worstCpu = std::max(worstCpu, ThreadCpuMs() - cpu);
            // The turns while the worker reads, and those that take the log over and draw it.
            double& longest = viewer.loading() ? worst : worstShowing;
            longest = std::max(longest, ms);
            total += ms;
            ++turns;
            if (!viewer.loading() && shown == Clock::time_point::max()) shown = Clock::now();
            if (shown != Clock::time_point::max() &&
                std::chrono::duration<double>(Clock::now() - shown).count() > 0.2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf(
            "  the viewer: read and shown in %.2f s; the event loop's longest turn (limit 50 ms) "
            "%.1f ms while reading, %.1f ms taking the log over and drawing it (%.1f ms of "
            "processor time at most); %d turns, %.1f ms busy in all; %s\n",
            std::chrono::duration<double>(shown - start).count(), worst, worstShowing, worstCpu,
            turns, total, viewer.log() ? "shown" : "not shown");
    }
    fs::remove_all(dir);
    return r.ok() ? 0 : 1;
}
