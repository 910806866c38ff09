#pragma once
// The tty's low-latency flag. The kernel's FTDI driver maps it onto the chip's latency timer
// (1 ms instead of 16 ms), which otherwise dominates every short exchange on the line.

#include <string>

namespace darvex {

// Whether `device` (any path, symlinks included) is a tty bound to the FTDI driver.
bool IsFtdiTty(const std::string& device);

// Sets or clears the flag on the open tty `fd`; `previous` receives the flag as it was.
// False where the system has no such flag or refuses it.
bool SetTtyLowLatency(int fd, bool on, bool* previous = nullptr);

}  // namespace darvex
