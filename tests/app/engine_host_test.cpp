// The bridge between the window and the engine: commands down and events up through the
// queues, the engine on its own thread in real time against the virtual engine unit. Runs
// under ThreadSanitizer, with a plain thread in the window's place.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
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
        s.selectFamily(kEngine);
    });
    w.host.openPort(std::string(kSimPrefix) + DARVEX_SCENARIO_DIR + "/engine.json");
    ASSERT_TRUE(w.waitFor(
        [](const Event& e) { return Is<ev::PortState>(e) && std::get<ev::PortState>(e).open; },
        10000));

    w.host.post([](Session& s) { s.start(); });
    ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::Identified>(e); }, 30000));
    // The set-up is made again by the outcome that follows the identification.
    ASSERT_TRUE(w.waitFor(
        [](const Event& e) {
            return Is<ev::Outcome>(e) && std::get<ev::Outcome>(e).code == Outcome::ListsSetUp;
        },
        10000));
    w.host.post([](Session& s) {
        s.showData();
        for (int i = 0; i < 3; ++i) s.poll(0);
    });
    int values = 0;
    ASSERT_TRUE(
        w.waitFor([&](const Event& e) { return Is<ev::Value>(e) && ++values == 30; }, 30000))
        << [&] {
               std::string kinds;
               for (const Event& e : w.seen) kinds += std::to_string(e.index()) + " ";
               return kinds;
           }();

    // A command that waits for its answer, while the tick keeps running.
    bool running = false;
    w.host.postAndWait([&](Session& s) { running = s.timerRunning(); });
    EXPECT_TRUE(running);
    w.host.postAndWait([](Session& s) { s.exit(); });
    EXPECT_TRUE(w.waitFor(
        [](const Event& e) {
            return Is<ev::Phase>(e) && std::get<ev::Phase>(e).phase == SessionPhase::Idle;
        },
        10000));
    w.host.stop();
    EXPECT_FALSE(w.host.running());
}

TEST(EngineHost, ScenarioThatCannotBeLoadedIsOneErrorAndNamedAtStart) {
    int argc = 1;
    char name[] = "engine_host_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string broken = dir.filePath("broken.json").toStdString();
    std::ofstream(broken) << R"({"id": ["E4", "3A"], "silense_ms": 1})";
    const std::string good = std::string(kSimPrefix) + DARVEX_SCENARIO_DIR + "/engine.json";
    struct Case {
        std::string before;  // a device opened and closed first, or none
        std::string failing;
    };
    // With a database: Start without one says so before it looks at the port.
    auto catalog = std::make_shared<const Catalog>(LoadCatalog(DARVEX_DATABASE));
    const Case cases[] = {
        {"", "/nonexistent/unit.json"},
        {"", broken},
        {good, broken},  // the earlier, good scenario is not the one named
    };
    for (const Case& c : cases) {
        Window w;
        w.host.start();
        w.host.post([catalog](Session& s) {
            s.setCatalog(catalog);
            s.setLanguage("en");
        });
        if (!c.before.empty()) {
            w.host.openPort(c.before);
            ASSERT_TRUE(w.waitFor(
                [](const Event& e) {
                    return Is<ev::PortState>(e) && std::get<ev::PortState>(e).open;
                },
                10000));
            w.host.post([](Session& s) { s.closePort(); });
        }
        const std::string device = std::string(kSimPrefix) + c.failing;
        w.host.openPort(device);
        ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::MessageBox>(e); }, 10000));
        const std::string file = c.failing.substr(c.failing.rfind('/') + 1);
        EXPECT_NE(std::get<ev::MessageBox>(w.seen.back()).text.find(file), std::string::npos);
        // Start on it fails once, naming the scenario that failed and why.
        w.host.post([](Session& s) { s.start(); });
        ASSERT_TRUE(w.waitFor([](const Event& e) { return Is<ev::PortError>(e); }, 10000));
        const std::string text = std::get<ev::PortError>(w.seen.back()).message;
        EXPECT_EQ(text.rfind("No device is chosen: " + device + " (", 0), 0u) << text;
        EXPECT_NE(text.find(file + ":"), std::string::npos) << text;  // the load's error
        w.host.stop();
    }
}

}  // namespace
}  // namespace darvex
