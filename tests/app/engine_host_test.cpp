// The bridge between the window and the engine: commands down and events up through the
// queues, the engine on its own thread in real time against the virtual engine unit. Runs
// under ThreadSanitizer, with a plain thread in the window's place.

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

#include "database/module.h"
#include "session/session.h"
#include "shell/engine_host.h"

namespace darvex {
namespace {

class Window {
public:
    Window() : host([this] { wake(); }) {}

    void wake() {
        std::lock_guard<std::mutex> lock(m_);
        woken_ = true;
        cv_.notify_one();
    }
    // Takes events until `done` holds for one of them, or the time is up.
    bool waitFor(const std::function<bool(const Event&)>& done, int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (const Event& e : host.takeEvents()) {
                seen.push_back(e);
                if (done(e)) return true;
            }
            std::unique_lock<std::mutex> lock(m_);
            if (!cv_.wait_until(lock, until, [this] { return woken_; })) return false;
            woken_ = false;
        }
    }

    EngineHost host;
    std::vector<Event> seen;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool woken_ = false;
};

template <class T>
bool Is(const Event& e) {
    return std::holds_alternative<T>(e);
}

TEST(EngineHost, RealTimeSessionThroughTheQueues) {
    int argc = 1;
    char name[] = "engine_host_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    auto catalog = std::make_shared<const Catalog>(LoadCatalog(DARVEX_DATABASE));

    Window w;
    w.host.start();
    w.host.post([catalog](Session& s) {
        s.setCatalog(catalog);
        s.setLanguage("en");
        s.ComboSelECUChange(kEngine);
    });
    w.host.openPort(std::string(kSimPrefix) + DARVEX_SCENARIO_DIR + "/engine.json");
    ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::Visible>(e) && std::get<ev::Visible>(e).widget == Widget::MainPages && std::get<ev::Visible>(e).visible; }, 2000));

    w.host.post([](Session& s) { s.ButtonGOClick(); });
    ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::Identified>(e); }, 8000));
    // The set-up is made again by the outcome that follows the identification.
    ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::Outcome>(e) && std::get<ev::Outcome>(e).code == 1; }, 1000));
    w.host.post([](Session& s) {
        s.TabSheet3Show();
        for (int i = 0; i < 3; ++i) s.MoveToRight(0);
    });
    int values = 0;
    ASSERT_TRUE(w.waitFor([&](const Event& e) { return Is<ev::Value>(e) && ++values == 30; }, 5000)) << [&] {
        std::string kinds;
        for (const Event& e : w.seen) kinds += std::to_string(e.index()) + " ";
        return kinds;
    }();

    // A command that waits for its answer, while the tick keeps running.
    bool running = false;
    w.host.postAndWait([&](Session& s) { running = s.timerRunning(); });
    EXPECT_TRUE(running);
    w.host.postAndWait([](Session& s) { s.exitProgram(); });
    EXPECT_TRUE(w.waitFor([](const Event& e) { return Is<ev::SessionRunning>(e) && !std::get<ev::SessionRunning>(e).running; }, 2000));
    w.host.stop();
    EXPECT_FALSE(w.host.running());
}

TEST(EngineHost, ScenarioThatCannotBeLoadedIsOneError) {
    int argc = 1;
    char name[] = "engine_host_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Window w;
    w.host.start();
    w.host.openPort(std::string(kSimPrefix) + "/nonexistent/unit.json");
    ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::MessageBox>(e); }, 2000));
    EXPECT_NE(std::get<ev::MessageBox>(w.seen.back()).text.find("unit.json"), std::string::npos);
    w.host.stop();
}

}  // namespace
}  // namespace darvex
