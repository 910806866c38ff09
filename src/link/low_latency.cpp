/*
 * On Linux, tells FTDI-bound ttys apart through their port details and sets the kernel's
 * low-latency flag by reading, changing and rewriting the tty's serial_struct; on other systems
 * both calls return false.
 */
#include "link/low_latency.h"

#include "link/port_details.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace darvex {

#if defined(__linux__)
bool IsFtdiTty(const std::string& device) {
    return DetailsOfPort(device).chip == ChipKind::Ftdi;
}

bool SetTtyLowLatency(int fd, bool on, bool* previous) {
    serial_struct ss{};
    if (fd < 0 || ioctl(fd, TIOCGSERIAL, &ss) != 0) return false;
    // The old flag is reported once the read succeeds, even if the write below then fails; a
    // negative fd or a failed read returns false and leaves `previous` untouched.
    if (previous) *previous = (ss.flags & ASYNC_LOW_LATENCY) != 0;
    if (on)
        ss.flags |= ASYNC_LOW_LATENCY;
    else
        ss.flags &= ~ASYNC_LOW_LATENCY;
    // Only the low-latency bit changes; the tty's other serial flags are written back as they were
    // read.
    return ioctl(fd, TIOCSSERIAL, &ss) == 0;
}
#else
bool IsFtdiTty(const std::string&) {
    return false;
}
bool SetTtyLowLatency(int, bool, bool*) {
    return false;
}
#endif

}  // namespace darvex
