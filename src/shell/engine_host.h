#pragma once
// The desktop program's engine: the session, its port and its real-time clock live on a
// thread of their own, so that nothing the window does (a modal box, a long repaint, a slow
// disk) delays a tick and nothing the engine does freezes the window.
//
// Commands go down and events come up through two queues of our own, each guarded by a
// mutex; a queued Qt call only wakes the other side. The window never touches the session:
// it posts commands and renders the events it takes.

#include <QObject>
#include <QThread>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "link/port.h"
#include "session/events.h"

namespace darvex {

class Session;
class EngineWiring;
class EngineMailbox;

class EngineHost {
public:
    using Command = std::function<void(Session&)>;
    // `eventsWaiting` runs on the engine's thread whenever the event queue turns non-empty;
    // it should only wake the window's thread (a queued call), never render.
    // With `virtualTime` the clock stands still until advanceVirtual moves it (tests).
    explicit EngineHost(std::function<void()> eventsWaiting, bool virtualTime = false);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Starts the engine's thread with the session, its port and the clock; returns when they exist.
    void start();
    // Ends the thread; the session is destroyed there. Does nothing when not started.
    void stop();
    bool running() const { return thread_ != nullptr; }

    // Runs `cmd` on the engine's thread after the commands posted before it.
    void post(Command cmd);
    // Runs `cmd` there and waits for it (the window's close, which must know the outcome).
    void postAndWait(Command cmd);
    // The adapter dialog confirmed `device`: a device path, or kSimPrefix + a scenario file.
    void openPort(const std::string& device);
    // Records the session into the scenario file `path` (the port's traffic from now on;
    // `program`: the program and its version, for the file), or ends the recording; each
    // answered by an ev::RecordingState.
    void startRecording(const std::string& path, const std::string& program);
    void stopRecording();
    // A capture of the unit (Session::startScan over `range`) recorded into `path`, the scenario
    // file: its recording starts first (answered by an ev::RecordingState), and only a recording
    // that started wakes the unit.
    void startCapture(const std::string& path, const std::string& program, const ScanRange& range);

    // Virtual time only: runs `ms` milliseconds of the session and the virtual ECU at once,
    // and returns when they have run.
    void advanceVirtual(int64_t ms);

    // Everything the engine has said since the last call, in order (the window's thread).
    std::deque<Event> takeEvents();

    // Benchmarks: called on the engine's thread before each millisecond with its time; set
    // before start(). With a probe the clock ticks every millisecond, each tick when it is due
    // (without one it sleeps until work is due and runs the ticks in between in one go).
    void setTickProbe(std::function<void(int64_t nowMs)> probe) { probe_ = std::move(probe); }
    // Benchmarks: called on the engine's thread with each event as it is queued, so a figure
    // can start where the engine said something; set before start().
    void setEventProbe(std::function<void(const Event&)> probe) { eventProbe_ = std::move(probe); }

    // Milliseconds of session time, as the engine saw them last (for figures only).
    std::atomic<int64_t>& engineNow() { return now_; }

private:
    friend class EngineMailbox;
    void runThread();
    void runCommands();
    void pushEvent(const Event& e);
    void openOnEngine(Session& s, const std::string& device);

    std::function<void()> eventsWaiting_;
    bool virtualTime_ = false;
    std::function<void(int64_t)> probe_;
    std::function<void(const Event&)> eventProbe_;
    QThread* thread_ = nullptr;
    EngineMailbox* mailbox_ = nullptr;  // lives on the engine's thread
    EngineWiring* wiring_ = nullptr;    // the session and its port, owned by the engine's thread
    Session* session_ = nullptr;        // the wiring's

    std::mutex commandsMutex_;
    std::deque<Command> commands_;
    std::mutex eventsMutex_;
    std::deque<Event> events_;
    std::atomic<int64_t> now_{0};
};

// The object on the engine's thread that the wake-up call reaches.
class EngineMailbox : public QObject {
    Q_OBJECT
public:
    explicit EngineMailbox(EngineHost& host) : host_(host) {}
    Q_INVOKABLE void runCommands() { host_.runCommands(); }

private:
    EngineHost& host_;
};

}  // namespace darvex
