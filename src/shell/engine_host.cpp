/*
 * Runs the session on a QThread of its own and talks to other threads only through two
 * mutex-guarded queues. start builds the wiring, recorder handlers, clock and mailbox inside the
 * thread body, and blocks on a Latch until they exist. post appends a command and, when the queue
 * was empty, queues one runCommands call to the mailbox, which drains the queue on the engine's
 * thread. pushEvent fills the event queue and calls eventsWaiting_ on its first entry; takeEvents
 * empties it for the window. stop posts an exit command, then joins and deletes the thread.
 */
#include "shell/engine_host.h"

#include <QEventLoop>
#include <condition_variable>

#include "host/engine_wiring.h"
#include "messages/messages.h"

namespace darvex {

namespace {
// A one-time signal between two threads, on the standard library's primitives so that
// ThreadSanitizer sees the hand-over (it does not see inside Qt's own).
class Latch {
public:
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        done_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate makes a release that came before the wait count, and it ignores spurious
        // wake-ups.
        cv_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
};
}  // namespace

EngineHost::EngineHost(std::function<void()> eventsWaiting, bool virtualTime)
    : eventsWaiting_(std::move(eventsWaiting)), virtualTime_(virtualTime) {}

EngineHost::~EngineHost() {
    stop();
}

void EngineHost::start() {
    if (thread_) return;
    // ready sits on this frame; the thread may use it because start returns only after
    // ready.wait().
    Latch ready;
    thread_ = QThread::create([this, &ready] {
        EngineWiring wiring([this](const Event& e) { pushEvent(e); });
        RecordingPort& recorder = wiring.recorder();
        recorder.setStoppedHandler([this, &recorder](const std::string& why) {
            pushEvent(ev::RecordingState{recorder.path(), false, why});
        });
        // A recording that goes on in a new part: the status bar names the file now written.
        recorder.setPartHandler([this](const std::string& part) {
            pushEvent(ev::RecordingState{part, true, ""});
        });
        // The waking tick: the thread sleeps until the session or the virtual ECU has work.
        const std::unique_ptr<RealtimeClock> clock = wiring.realtimeClock(
            probe_ ? RealtimeClock::Mode::PerMillisecond : RealtimeClock::Mode::Waking,
            [this](int64_t now) {
                if (probe_) probe_(now);
                // Relaxed order suffices here, since now_ is only read for figures and orders
                // nothing else.
                now_.store(now, std::memory_order_relaxed);
            });
        EngineMailbox mailbox(*this);
        QEventLoop loop;
        // session_ and wiring_ are set before mailbox_ is published, so a wake-up that reaches the
        // mailbox finds them.
        wiring_ = &wiring;
        session_ = &wiring.session();
        {
            std::lock_guard<std::mutex> lock(commandsMutex_);
            mailbox_ = &mailbox;
        }
        if (!virtualTime_) clock->start();
        ready.release();
        loop.exec();
        clock->stop();
        runCommands();  // the last ones (exit) run before the session goes
        session_ = nullptr;
        wiring_ = nullptr;
        // mailbox_ is cleared under the lock, so no post queues a wake-up to the mailbox that is
        // about to be destroyed.
        std::lock_guard<std::mutex> lock(commandsMutex_);
        mailbox_ = nullptr;
    });
    thread_->setObjectName("engine");
    thread_->start(QThread::HighPriority);
    ready.wait();
}

void EngineHost::stop() {
    if (!thread_) return;
    // Exit travels through the command queue, so commands posted before it still run before the
    // loop ends.
    post([](Session&) { QThread::currentThread()->exit(0); });
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void EngineHost::post(Command cmd) {
    std::lock_guard<std::mutex> lock(commandsMutex_);
    // Only the post that finds the queue empty sends a wake-up; one already on its way drains
    // every command behind it.
    const bool wake = commands_.empty();
    commands_.push_back(std::move(cmd));
    // The wake-up is queued to the engine's thread; it runs there after this lock is gone.
    if (wake && mailbox_) QMetaObject::invokeMethod(mailbox_, "runCommands", Qt::QueuedConnection);
}

void EngineHost::postAndWait(Command cmd) {
    if (!thread_) return;
    Latch done;
    // cmd and done are captured by reference, and this frame waits until done is released.
    post([&cmd, &done](Session& s) {
        cmd(s);
        done.release();
    });
    done.wait();
}

void EngineHost::advanceVirtual(int64_t ms) {
    postAndWait([this, ms](Session& s) {
        for (int64_t i = 0; i < ms; ++i) {
            wiring_->advance(s.now() + 1);
            s.clockTick();
        }
        now_.store(s.now(), std::memory_order_relaxed);
    });
}

void EngineHost::openPort(const std::string& device) {
    post([this, device](Session& s) { openOnEngine(s, device); });
}

void EngineHost::startRecording(const std::string& path, const std::string& program) {
    post([this, path, program](Session& s) {
        std::string error;
        const int entry = s.selectedFamily();
        const UnitFamily unit = entry >= 0 && entry < kUnitFamilies ? UnitFamily(entry) : kEngine;
        const bool ok = wiring_->recorder().start(path, unit, program, error);
        pushEvent(ev::RecordingState{path, ok, error});
    });
}

void EngineHost::startCapture(const std::string& path, const std::string& program,
                              const ScanRange& range) {
    post([this, path, program, range](Session& s) {
        std::string error;
        const int entry = s.selectedFamily();
        const UnitFamily unit = entry >= 0 && entry < kUnitFamilies ? UnitFamily(entry) : kEngine;
        RecordingPort& recorder = wiring_->recorder();
        // A recording of File > Record ends here, named as saved, before the capture's begins.
        if (recorder.recording()) {
            const std::string was = recorder.path();
            pushEvent(ev::RecordingState{was, false, recorder.stop()});
        }
        const bool ok = recorder.start(path, unit, program, error);
        pushEvent(ev::RecordingState{path, ok, error});
        // The scan starts only when the recording opened.
        if (ok) s.startScan(range);
    });
}

void EngineHost::stopRecording() {
    post([this](Session&) {
        RecordingPort& recorder = wiring_->recorder();
        if (!recorder.recording()) return;
        const std::string path = recorder.path();
        pushEvent(ev::RecordingState{path, false, recorder.stop()});
    });
}

void EngineHost::runCommands() {
    for (;;) {
        Command cmd;
        {
            std::lock_guard<std::mutex> lock(commandsMutex_);
            // The lock is held just long enough to take one command, so a command may post more
            // without deadlock, and those run in this same pass.
            if (commands_.empty()) return;
            cmd = std::move(commands_.front());
            commands_.pop_front();
        }
        if (session_) cmd(*session_);
    }
}

void EngineHost::pushEvent(const Event& e) {
    if (eventProbe_) eventProbe_(e);
    bool wake;
    {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        wake = events_.empty();
        events_.push_back(e);
    }
    // Called outside eventsMutex_ and only when the queue was empty, so one wake-up covers a whole
    // batch.
    if (wake && eventsWaiting_) eventsWaiting_();
}

std::deque<Event> EngineHost::takeEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    std::deque<Event> out;
    // Swapping leaves the queue empty, so the next pushEvent wakes the window again.
    out.swap(events_);
    return out;
}

void EngineHost::openOnEngine(Session& s, const std::string& device) {
    // An open port keeps its device, as the component keeps its name while open.
    std::string error;
    // While the recorder reports the port open, useDevice is skipped and the device stays as it
    // was.
    if (!wiring_->recorder().isOpen() && !wiring_->useDevice(device, error)) {
        pushEvent(ev::MessageBox{MsgKind::Error,
                                 StringTranslate(s.state().CurrentLanguage, msg::Error), error});
        return;
    }
    s.openPort(device);
}

}  // namespace darvex
