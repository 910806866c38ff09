#include "link/low_latency.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace darvex {

#if defined(__linux__)
namespace {
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool IsFtdiTty(const std::string& device) {
    char real[PATH_MAX];
    if (!realpath(device.c_str(), real)) return false;
    const std::string driverLink = "/sys/class/tty/" + baseName(real) + "/device/driver";
    char driver[PATH_MAX];
    const ssize_t n = readlink(driverLink.c_str(), driver, sizeof driver - 1);
    if (n <= 0) return false;
    driver[n] = '\0';
    return baseName(driver) == "ftdi_sio";
}

bool SetTtyLowLatency(int fd, bool on, bool* previous) {
    serial_struct ss{};
    if (fd < 0 || ioctl(fd, TIOCGSERIAL, &ss) != 0) return false;
    if (previous) *previous = (ss.flags & ASYNC_LOW_LATENCY) != 0;
    if (on)
        ss.flags |= ASYNC_LOW_LATENCY;
    else
        ss.flags &= ~ASYNC_LOW_LATENCY;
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
