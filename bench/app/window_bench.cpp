// The engine's tick lateness during a real-time session against the virtual engine unit with
// 20 polled parameters, once with the main window rendering every event and once with no
// window at all; the longest stall of the window's event loop; and how long an alarm takes
// from the engine to the polled list's cell drawn in the alarm colour (target: under 50 ms).
//
//   window_bench [seconds]      (60 by default; needs a display or QT_QPA_PLATFORM=offscreen)
//   A run shorter than 10 s tells little (and times 3 alarms instead of 40): the test command
//   runs it for 1 s to see it work.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "database/module.h"
#include "presentation/alarm_colour.h"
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

// The user folder `user` with a copy of the database and its key, as the program makes it on a
// first start; its path.
std::string UserCopy(const QTemporaryDir& user, const std::string& dataDir) {
    const std::string u = user.path().toStdString() + "/";
    for (const char* f : {"vex.abs", "vex.key"}) {
        QFile::copy(QString::fromStdString(dataDir + f), QString::fromStdString(u + f));
        QFile::setPermissions(QString::fromStdString(u + f), QFile::ReadOwner | QFile::WriteOwner);
    }
    return u;
}

// The window shown, identified against the virtual engine unit, polling 20 parameters on the
// data-stream tab.
void PollTwentyInWindow(Program& p, const std::string& dataDir) {
    TFormDarvex& w = *p.FormDarvex;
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
}

void WithWindow(int seconds, const std::string& dataDir) {
    QTemporaryDir user;
    const std::string u = UserCopy(user, dataDir);
    Program p(AppPaths{dataDir, u, u});
    TFormDarvex& w = *p.FormDarvex;
    Lateness late;
    // The probe goes in before the engine's first tick is counted: restart the engine with it.
    w.engine().stop();
    w.engine().setTickProbe([&](int64_t now) { late(now); });
    w.engine().start();
    PollTwentyInWindow(p, dataDir);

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

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Runs the event loop as the program does (asleep until something comes) until `done` holds,
// looked at every 5 ms, or `timeoutMs` has passed; whether it holds.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

// Calls `painting` as each paint of the widget it watches begins.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(std::function<void()> painting) : painting_(std::move(painting)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painting_();
        return false;
    }

private:
    std::function<void()> painting_;
};

// The alarm's way up: the engine raises it in the step that takes the answer past the limit and
// queues its event there, so the figure starts when that event is queued (the value's arrival,
// to a few microseconds) and ends when the polled list's viewport begins the paint that draws
// the cell in the alarm colour. The first polled parameter gets a low limit above any value,
// `rounds` times, each taken away again (and the alarm seen to clear) before the next. The
// window is the program's own, the sound included (its first alarm makes the QSoundEffect).
void AlarmDelay(int rounds, const std::string& dataDir) {
    QTemporaryDir user;
    const std::string u = UserCopy(user, dataDir);
    Program p(AppPaths{dataDir, u, u});
    TFormDarvex& w = *p.FormDarvex;
    std::atomic<int64_t> raisedNs{0};
    w.engine().stop();
    w.engine().setEventProbe([&](const Event& e) {
        const auto* a = std::get_if<ev::Alarm>(&e);
        if (a && a->raised) raisedNs.store(NowNs());
    });
    w.engine().start();
    PollTwentyInWindow(p, dataDir);
    Pump(500);
    QTableWidget* list = w.form().ListViewDestination;
    const QTableWidgetItem* first = list->item(0, 0);
    const int num = first ? first->data(Qt::UserRole + 1).toInt() : 0;
    auto alarmed = [list] {
        const QTableWidgetItem* v = list->item(0, 1);
        return v && v->foreground().style() != Qt::NoBrush &&
               v->foreground().color() == QColor(kAlarmColour);
    };
    std::vector<double> delays;
    PaintProbe probe([&] {
        const int64_t raised = raisedNs.load();
        if (raised == 0 || !alarmed()) return;
        delays.push_back(double(NowNs() - raised) / 1e6);
        raisedNs.store(0);
    });
    list->viewport()->installEventFilter(&probe);
    AlarmLimits past;
    past.low = 1e12;  // every value is below it
    int missed = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::size_t seen = delays.size();
        w.engine().post([num, past](Session& s) { s.setAlarms({{num, past}}); });
        if (!RunUntil([&] { return delays.size() > seen; }, 3000)) ++missed;
        w.engine().post([](Session& s) { s.setAlarms({}); });
        RunUntil([&] { return !alarmed(); }, 3000);
        raisedNs.store(0);
    }
    list->viewport()->removeEventFilter(&probe);
    w.close();
    w.engine().stop();
    std::sort(delays.begin(), delays.end());
    const double median = delays.empty() ? 0.0 : delays[delays.size() / 2];
    std::printf(
        "%-22s %zu alarms, engine's alarm event to the list cell's paint in the alarm "
        "colour: median %.1f ms, worst %.1f ms (target < 50 ms)%s\n",
        "alarm shown", delays.size(), median, delays.empty() ? 0.0 : delays.back(),
        missed ? ", some never painted" : "");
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
    AlarmDelay(seconds < 10 ? 3 : 40, dataDir);
    return 0;
}
