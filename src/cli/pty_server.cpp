/*
 * Serves a scenario's virtual ECU on a pseudo-terminal reached through a symbolic link; where
 * __unix__ is not defined it only reports that it cannot. A loop on a one-millisecond monotonic
 * grid polls the master side. A client opening the terminal creates a fresh VirtualEcu and
 * schedules the wake-up edges its unit family would hear; closing it drops the unit. Each pass
 * applies the due edges, feeds the bytes read from the client, advances the ECU to the current
 * millisecond and writes back what it produced. On stop the link is removed only if it still
 * points at this terminal.
 */
#include "cli/pty_server.h"

#include <ostream>

#include "cli/cli_job.h"  // exit statuses

#if !defined(__unix__)
namespace darvex {
int ServePty(const Scenario&, const std::string&, const std::atomic<bool>&, std::ostream& err) {
    err << "darvex-cli: serve --pty needs a system with pseudo-terminals\n";
    return kExitUsage;
}
}  // namespace darvex
#else

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "link/wakeup_patterns.h"
#include "protocol/unit_family.h"
#include "sim/virtual_ecu.h"

namespace darvex {

namespace {

// One edge of the line as the unit hears it: at atMs the break begins (breakOn) or is released.
struct LineChange {
    int64_t atMs;
    bool breakOn;
};

// The break and release edges a session started at `openedMs` draws for `family`.
std::vector<LineChange> WakeupAsHeard(UnitFamily family, int64_t openedMs) {
    std::vector<LineChange> out;
    // The first edge comes after RTS settles and the line idles, both counted from the opening.
    // Durations alternate break and release, starting with break, and an odd count would leave the
    // line in break, so a closing release is added. With T as the first edge, {25} gives break at
    // T and release at T+25; {25,25} gives the same two edges, since the last release adds none.
    int64_t at = openedMs + kRtsSettleMs + kWakeupIdleMs;
    bool level = true;
    for (int ms : Profile(family).wakeup) {
        out.push_back({at, level});
        at += ms;
        level = !level;
    }
    if (!level) out.push_back({at, false});
    return out;
}

int64_t monotonicMs(const timespec& origin) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A negative nanosecond difference is absorbed by the seconds term: origin 1.900 s and now
    // 2.100 s give 1000 − 800 = 200.
    return (now.tv_sec - origin.tv_sec) * 1000 + (now.tv_nsec - origin.tv_nsec) / 1000000;
}

// One unit woken by one opening of the port.
struct Client {
    // Null while no client holds the port open.
    std::unique_ptr<VirtualEcu> ecu;
    std::vector<LineChange> wakeup;
    // Index of the first wake-up edge not yet applied.
    std::size_t next = 0;
};

}  // namespace

int ServePty(const Scenario& scenario, const std::string& link, const std::atomic<bool>& stop,
             std::ostream& err) {
    struct stat st {};
    // lstat rather than stat, so a dangling link at that name also counts as existing and is never
    // replaced.
    if (lstat(link.c_str(), &st) == 0) {
        err << "darvex-cli: --pty '" << link << "' exists; give a name that does not\n";
        return kExitUsage;
    }
    int master = -1, slave = -1;
    char device[PATH_MAX] = {};
    if (openpty(&master, &slave, device, nullptr, nullptr) != 0) {
        err << "darvex-cli: cannot make a pseudo-terminal: " << std::strerror(errno) << "\n";
        return kExitPort;
    }
    // Raw until the client sets its own line: no echo, no line editing, no translated bytes.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    // Our own end of the device closed, so that the client's opening and closing show.
    close(slave);
    // Non-blocking, so the read loop stops when no bytes are waiting and writes never hold up the
    // millisecond clock.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (symlink(device, link.c_str()) != 0) {
        err << "darvex-cli: cannot make the link '" << link << "': " << std::strerror(errno)
            << "\n";
        close(master);
        return kExitPort;
    }
    err << "darvex-cli: serving the virtual ECU on " << device << " as " << link
        << "; Ctrl+C ends\n";

    timespec origin{};
    clock_gettime(CLOCK_MONOTONIC, &origin);
    Client client;
    for (int64_t ms = 0; !stop; ++ms) {
        // One pass per millisecond on an absolute grid; a late pass catches up at once.
        timespec due = origin;
        due.tv_sec += time_t(ms / 1000);
        due.tv_nsec += long(ms % 1000) * 1000000L;
        // Origin's nanoseconds plus up to 999 ms can pass a second: 0.6 s plus 0.5 s gives 1.1e9
        // ns, carried into tv_sec.
        if (due.tv_nsec >= 1000000000L) {
            due.tv_sec += 1;
            due.tv_nsec -= 1000000000L;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        // now never falls behind the pass count, and after a late pass it jumps to the real
        // elapsed time.
        const int64_t now = std::max(ms, monotonicMs(origin));

        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 0);
        // With no process holding the slave end open, the master reports POLLHUP; its absence
        // means a client has the port open.
        const bool opened = !(p.revents & POLLHUP);
        if (opened && !client.ecu) {
            // The fresh unit is advanced to the opening time before it is opened, so its clock and
            // its wake-up schedule both start at that moment.
            client.ecu = std::make_unique<VirtualEcu>(scenario);
            client.ecu->advance(now);
            client.ecu->setBaudRate(Profile(scenario.unit).baud);
            client.ecu->open();
            client.wakeup = WakeupAsHeard(scenario.unit, now);
            client.next = 0;
        } else if (!opened && client.ecu) {
            // Closing discards the unit and its schedule; the next opening starts from nothing.
            client = Client{};
        }
        if (!client.ecu) continue;

        VirtualEcu& ecu = *client.ecu;
        // All edges due by now are applied in order, which can be several after a late pass.
        while (client.next < client.wakeup.size() && client.wakeup[client.next].atMs <= now)
            ecu.setBreak(client.wakeup[client.next++].breakOn);
        uint8_t in[256];
        // Reads until no bytes are waiting (read returns −1 on a non-blocking descriptor) or the
        // client's end is closed.
        for (ssize_t n; (n = read(master, in, sizeof in)) > 0;)
            for (ssize_t i = 0; i < n; ++i) ecu.writeByte(in[i]);
        ecu.advance(now);
        const Bytes out = ecu.readAll();
        // Partial writes continue from `done` until everything is written or a write fails.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write(master, out.data() + done, out.size() - done);
            if (n <= 0) break;  // the client is gone or reads nothing: the bytes are lost
            done += std::size_t(n);
        }
    }

    char target[PATH_MAX] = {};
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    // The link is removed only while it still names this terminal's device, so a name replaced
    // meanwhile is left alone.
    if (n > 0 && std::string(target, std::size_t(n)) == device) unlink(link.c_str());
    close(master);
    return kExitOk;
}

}  // namespace darvex

#endif
