#pragma once
// For as long as a clock thread runs, the system times its sleeps as finely as it can: on
// Linux the thread's timer slack goes from the default 50 us to 1 ns; on Windows the system
// timer runs at 1 ms instead of 15.6 ms (given back when the thread ends). Made once at the top
// of the thread's function.

#if defined(__linux__)
#include <sys/prctl.h>
#elif defined(_WIN32)
#include <windows.h>
#include <timeapi.h>
#endif

namespace darvex {

struct FineTimers {
#if defined(__linux__)
    FineTimers() {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    }
#elif defined(_WIN32)
    FineTimers() {
        timeBeginPeriod(1);
    }
    ~FineTimers() {
        timeEndPeriod(1);
    }
#else
    FineTimers() {}
#endif
    FineTimers(const FineTimers&) = delete;
    FineTimers& operator=(const FineTimers&) = delete;
};

}  // namespace darvex
