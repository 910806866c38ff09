#include "session/tick_source.h"

#include <chrono>
#include <utility>

#if defined(__linux__)
#include <time.h>
#else
#include <thread>
#endif

#include "session/fine_timers.h"

namespace darvex {

namespace {

constexpr int64_t kPeriodNs = 1000000;

#if defined(__linux__)
int64_t nowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepUntilNs(int64_t deadline) {
    timespec ts;
    ts.tv_sec = deadline / 1000000000;
    ts.tv_nsec = deadline % 1000000000;
    // Absolute time: an interrupted sleep resumes towards the same grid point.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}
#else
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepUntilNs(int64_t deadline) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
}
#endif

}  // namespace

TickSource::TickSource(std::function<void()> wake) : wake_(std::move(wake)) {}

TickSource::~TickSource() {
    stop();
}

void TickSource::start() {
    if (thread_.joinable()) return;
    running_.store(true, std::memory_order_relaxed);
    thread_ = std::thread([this] { run(); });
}

void TickSource::stop() {
    running_.store(false, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

uint64_t TickSource::takePending() {
    return pending_.exchange(0, std::memory_order_acq_rel);
}

uint64_t TickSource::produced() const {
    return produced_.load(std::memory_order_relaxed);
}

void TickSource::add(uint64_t ticks) {
    produced_.fetch_add(ticks, std::memory_order_relaxed);
    // Only the step from zero wakes the owner: its one posted event drains everything counted
    // until it runs, and a drain to zero re-arms the next wake.
    if (pending_.fetch_add(ticks, std::memory_order_acq_rel) == 0 && wake_) wake_();
}

void TickSource::run() {
    const FineTimers fine;
    int64_t next = nowNs() + kPeriodNs;
    while (running_.load(std::memory_order_relaxed)) {
        sleepUntilNs(next);
        if (!running_.load(std::memory_order_relaxed)) break;
        // Every grid point passed counts, the ones slept through included.
        const int64_t late = nowNs() - next;
        const uint64_t points = 1 + uint64_t(late > 0 ? late / kPeriodNs : 0);
        next += int64_t(points) * kPeriodNs;
        add(points);
    }
}

}  // namespace darvex
