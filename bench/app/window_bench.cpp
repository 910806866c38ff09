// The engine's tick lateness during a real-time session against the virtual engine unit with
// 20 polled parameters, once with the main window rendering every event and once with no
// window at all; and the longest stall of the window's event loop.
//
//   window_bench [seconds]      (60 by default; needs a display or QT_QPA_PLATFORM=offscreen)
//   A run shorter than 10 s tells little: the test command runs it for 1 s to see it work.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "database/module.h"
#include "session/session.h"
#include "shell/engine_host.h"
#include "shell/main.h"
#include "shell/program.h"
#include "ui_main.h"

using namespace darvex;
using Clock = std::chrono::steady_clock;

namespace {

// Lateness of each millisecond against the grid that starts at the first one, in ms.
struct Lateness {
    std::vector<double> ms;
    Clock::time_point t0;
    int64_t first = -1;
    void operator()(int64_t now) {
        const auto t = Clock::now();
        if (first < 0) {
            first = now;
            t0 = t;
            return;
        }
        const auto due = t0 + std::chrono::milliseconds(now - first);
        ms.push_back(std::chrono::duration<double, std::milli>(t - due).count());
    }
    // A tick never runs before it is due: the earliest one marks the grid.
    void print(const char* what) {
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            const double base = ms.front();
            for (double& v : ms) v -= base;
        }
        auto at = [&](double q) {
            return ms.empty() ? 0.0 : ms[std::size_t(q * double(ms.size() - 1))];
        };
        std::printf("%-22s ticks %8zu  lateness p50 %6.3f ms  p99 %6.3f ms  max %7.3f ms\n", what,
                    ms.size(), at(0.5), at(0.99), ms.empty() ? 0.0 : ms.back());
    }
};

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void PollTwenty(Session& s) {
    s.showData();
    for (int i = 0; i < 20; ++i) s.poll(0);
}

void WithoutWindow(int seconds, const std::string& dataDir) {
    auto catalog = std::make_shared<const Catalog>(LoadCatalog(dataDir + "vex.abs"));
    std::atomic<bool> woken{false};
    EngineHost host([&] { woken = true; });
    Lateness late;
    host.setTickProbe([&](int64_t now) { late(now); });
    host.start();
    host.post([catalog](Session& s) {
        s.setCatalog(catalog);
        s.setLanguage("en");
        s.selectFamily(kEngine);
    });
    host.openPort("sim:" + dataDir + "scenarios/engine.json");
    host.post([](Session& s) { s.start(); });
    size_t events = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    bool polling = false;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const Event& e : host.takeEvents()) {
            ++events;
            if (!polling && std::holds_alternative<ev::Outcome>(e) &&
                std::get<ev::Outcome>(e).code == Outcome::ListsSetUp) {
                polling = true;
                host.post(PollTwenty);
            }
        }
    }
    host.postAndWait([](Session& s) { s.exit(); });
    host.stop();
    late.print("engine, no window");
    std::printf("%-22s events %zu, polling %s\n", "", events, polling ? "yes" : "NO");
}

void WithWindow(int seconds, const std::string& dataDir) {
    QTemporaryDir user;
    const std::string u = user.path().toStdString() + "/";
    // The user's copy of the database goes with its key, as the program makes it on a first start.
    for (const char* f : {"vex.abs", "vex.key"}) {
        QFile::copy(QString::fromStdString(dataDir + f), QString::fromStdString(u + f));
        QFile::setPermissions(QString::fromStdString(u + f), QFile::ReadOwner | QFile::WriteOwner);
    }
    Program p(AppPaths{dataDir, u, u});
    TFormDarvex& w = *p.FormDarvex;
    Lateness late;
    // The probe goes in before the engine's first tick is counted: restart the engine with it.
    w.engine().stop();
    w.engine().setTickProbe([&](int64_t now) { late(now); });
    w.engine().start();
    w.show();
    Pump(200);
    p.SelectedPort() = "sim:" + dataDir + "scenarios/engine.json";
    w.engine().openPort(p.SelectedPort());
    Pump(100);
    w.form().ButtonGO->click();
    QElapsedTimer wait;
    wait.start();
    while (!w.form().PCmain->isTabVisible(1) && wait.elapsed() < 10000) Pump(10);
    Pump(400);
    w.form().PCmain->setCurrentWidget(w.form().TabSheet3);
    for (int i = 0; i < 20; ++i) {
        w.form().ListViewSource->setCurrentCell(0, 0);
        w.form().bAddSingle->click();
        Pump(5);
    }

    // The event loop's stalls: the gaps between two runs of a 5 ms timer, less 5 ms.
    QElapsedTimer gap;
    gap.start();
    std::vector<double> stalls;
    QTimer probe;
    probe.setInterval(5);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        stalls.push_back(gap.nsecsElapsed() / 1e6 - 5.0);
        gap.restart();
    });
    probe.start();
    Pump((seconds - 4) * 1000);
    probe.stop();
    const int polled = w.form().ListViewDestination->rowCount();
    w.close();
    w.engine().stop();  // the probe's figures are read after the engine's thread has ended
    late.print("engine, with window");
    std::sort(stalls.begin(), stalls.end());
    auto at = [&](double q) {
        return stalls.empty() ? 0.0 : stalls[std::size_t(q * double(stalls.size() - 1))];
    };
    std::printf(
        "%-22s polled rows %d; event-loop stall p50 %.1f ms, p99 %.1f ms, longest %.1f ms\n", "",
        polled, at(0.5), at(0.99), stalls.empty() ? 0.0 : stalls.back());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::string dataDir = DARVEX_DATA_DIR;
    std::printf("real-time session, virtual engine unit, 20 polled parameters, %d s each\n",
                seconds);
    WithoutWindow(seconds, dataDir);
    WithWindow(seconds, dataDir);
    return 0;
}
