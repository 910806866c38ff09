#pragma once
// The 1 ms tick. A thread of its own sleeps to an absolute 1 ms grid and counts grid points;
// it never calls into the engine. When the count leaves zero it calls the wake callback once
// (the owner posts one event to the engine's thread), and the engine drains the count with
// takePending() and runs that many ticks. A late wake-up therefore delivers the ticks it
// missed: N seconds are N * 1000 ticks, whatever the scheduler does.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace darvex {

class TickSource {
public:
    // wake runs on the tick thread: it must be quick and must not call back into this object
    // except takePending() and produced().
    explicit TickSource(std::function<void()> wake);
    ~TickSource();

    TickSource(const TickSource&) = delete;
    TickSource& operator=(const TickSource&) = delete;

    // Starts the grid at the current time. Starting a running source does nothing.
    void start();
    // Ends the thread and waits for it; safe to call twice. Pending ticks stay to be taken.
    void stop();

    // Ticks counted since the last call; zero when none.
    uint64_t takePending();
    // Ticks counted since construction.
    uint64_t produced() const;

private:
    void run();
    void add(uint64_t ticks);

    std::function<void()> wake_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> pending_{0};
    std::atomic<uint64_t> produced_{0};
};

}  // namespace darvex
