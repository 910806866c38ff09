#pragma once
// A thread that sleeps until a moment the owner sets and then calls its wake callback once
// (the owner posts one event to the engine's thread). Setting a new moment while it sleeps
// takes effect at once, earlier or later.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace darvex {

// Monotonic nanoseconds, the time base of the alarm and of the real-time clock.
int64_t MonotonicNs();

class WakeAlarm {
public:
    explicit WakeAlarm(std::function<void()> wake);
    ~WakeAlarm();
    WakeAlarm(const WakeAlarm&) = delete;
    WakeAlarm& operator=(const WakeAlarm&) = delete;

    void start();
    void stop();
    // Wake at `ns` (MonotonicNs time); replaces the moment set before.
    void setDeadline(int64_t ns);
    // How often the thread has woken its owner.
    uint64_t wakeups() const;

private:
    void run();

    std::function<void()> wake_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    int64_t deadline_ = INT64_MAX;
    uint64_t wakeups_ = 0;
};

}  // namespace darvex
