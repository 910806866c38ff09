/*
 * Runs one thread that waits on a condition variable until the deadline passes, then calls the
 * wake callback. setDeadline and stop change state under the mutex and notify, so a sleeping wait
 * looks again at once; INT64_MAX means no deadline and a wait until notified.
 */
#include "session/wake_alarm.h"

#include <chrono>

#include "session/fine_timers.h"

namespace darvex {

int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WakeAlarm::WakeAlarm(std::function<void()> wake) : wake_(std::move(wake)) {}

WakeAlarm::~WakeAlarm() {
    stop();
}

void WakeAlarm::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void WakeAlarm::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WakeAlarm::setDeadline(int64_t ns) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        deadline_ = ns;
    }
    changed_.notify_all();
}

uint64_t WakeAlarm::wakeups() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wakeups_;
}

void WakeAlarm::run() {
    const FineTimers fine;
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        if (deadline_ == INT64_MAX) {
            changed_.wait(lock);
            continue;
        }
        const auto at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_));
        if (std::chrono::steady_clock::now() < at) {
            changed_.wait_until(lock, at);
            continue;  // woken early or changed: look again
        }
        // Without this reset the loop would call wake_ on every pass until a new deadline came.
        deadline_ = INT64_MAX;  // once per moment: the owner sets the next one
        ++wakeups_;
        // Released during the callback, so the callback may call setDeadline without deadlocking.
        lock.unlock();
        if (wake_) wake_();
        lock.lock();
    }
}

}  // namespace darvex
