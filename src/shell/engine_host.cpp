#include "shell/engine_host.h"

#include <QEventLoop>
#include <QSemaphore>

#include "link/serial_port.h"
#include "session/realtime_clock.h"
#include "session/session.h"
#include "shell/messages.h"
#include "shell/port_switch.h"
#include "sim/scenario.h"
#include "sim/virtual_ecu.h"

namespace darvex {

EngineHost::EngineHost(std::function<void()> eventsWaiting, bool virtualTime)
    : eventsWaiting_(std::move(eventsWaiting)), virtualTime_(virtualTime) {}

EngineHost::~EngineHost() { stop(); }

void EngineHost::start() {
    if (thread_) return;
    QSemaphore ready;
    thread_ = QThread::create([this, &ready] {
        PortSwitch port;
        Session session(port, [this](const Event& e) { pushEvent(e); });
        // The window keeps the information window open until the user closes it.
        session.setInfoWindowPersistent(true);
        RealtimeClock clock(session, [this, &port](int64_t now) {
            if (probe_) probe_(now);
            port.advance(now);
            now_.store(now, std::memory_order_relaxed);
        });
        EngineMailbox mailbox(*this);
        QEventLoop loop;
        port_ = &port;
        session_ = &session;
        mailbox_ = &mailbox;
        if (!virtualTime_) clock.start();
        ready.release();
        loop.exec();
        clock.stop();
        runCommands();  // the last ones (exit) run before the session goes
        session_ = nullptr;
        port_ = nullptr;
        mailbox_ = nullptr;
    });
    thread_->setObjectName("engine");
    thread_->start(QThread::HighPriority);
    ready.acquire();
}

void EngineHost::stop() {
    if (!thread_) return;
    post([](Session&) { QThread::currentThread()->exit(0); });
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void EngineHost::post(Command cmd) {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(commandsMutex_);
        wake = commands_.empty();
        commands_.push_back(std::move(cmd));
    }
    if (wake && mailbox_) QMetaObject::invokeMethod(mailbox_, "runCommands", Qt::QueuedConnection);
}

void EngineHost::postAndWait(Command cmd) {
    if (!thread_) return;
    QSemaphore done;
    post([&cmd, &done](Session& s) {
        cmd(s);
        done.release();
    });
    done.acquire();
}

void EngineHost::advanceVirtual(int64_t ms) {
    postAndWait([this, ms](Session& s) {
        for (int64_t i = 0; i < ms; ++i) {
            port_->advance(s.now() + 1);
            s.clockTick();
        }
        now_.store(s.now(), std::memory_order_relaxed);
    });
}

void EngineHost::openPort(const std::string& device) {
    post([this, device](Session& s) { openOnEngine(s, device); });
}

void EngineHost::runCommands() {
    for (;;) {
        Command cmd;
        {
            std::lock_guard<std::mutex> lock(commandsMutex_);
            if (commands_.empty()) return;
            cmd = std::move(commands_.front());
            commands_.pop_front();
        }
        if (session_) cmd(*session_);
    }
}

void EngineHost::pushEvent(const Event& e) {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        wake = events_.empty();
        events_.push_back(e);
    }
    if (wake && eventsWaiting_) eventsWaiting_();
}

std::deque<Event> EngineHost::takeEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    std::deque<Event> out;
    out.swap(events_);
    return out;
}

void EngineHost::openOnEngine(Session& s, const std::string& device) {
    // An open port keeps its device, as the component keeps its name while open.
    if (!port_->isOpen()) {
        const std::string sim = kSimPrefix;
        if (device.compare(0, sim.size(), sim) == 0) {
            try {
                auto ecu = std::make_unique<VirtualEcu>(LoadScenarioFile(device.substr(sim.size())));
                // The unit's own times (its faults) count from now, not from the program's start.
                ecu->advance(s.now());
                VirtualEcu* raw = ecu.get();
                port_->use(std::move(ecu), raw);
            } catch (const std::exception& e) {
                port_->use(nullptr);
                pushEvent(ev::MessageBox{MsgKind::Error, StringTranslate(s.state().CurrentLanguage, msg::Error),
                                         e.what()});
                return;
            }
        } else {
            port_->use(std::make_unique<SerialPort>());
        }
    }
    s.OpenComPort(device);
}

}  // namespace darvex
