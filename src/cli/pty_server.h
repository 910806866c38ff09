#pragma once
// darvex-cli serve --pty LINK: the virtual ECU of a scenario on a pseudo-terminal, so that a
// program opens it as a serial port (LINK a symbolic link to the terminal's device) and talks
// to it through its real serial port code, on the real clock, as to a car.
//
// A break does not cross a pseudo-terminal, nor do RTS and DTR: the served unit takes the
// opening of the port as the wake-up. It hears its family's address pattern as a session started
// at that moment draws it (RTS's settle time, the released line, the pattern), so a client that
// opens the port and presses Start at once is answered as by a car. Each opening wakes a fresh
// unit of the scenario; a closing puts it to sleep.

#include <atomic>
#include <iosfwd>
#include <string>

#include "sim/scenario.h"

namespace darvex {

// Serves until `stop` is set; returns darvex-cli's exit status (0, or 3 when the terminal or
// the link cannot be made; 2 when LINK already exists). The link is removed on the way out.
int ServePty(const Scenario& scenario, const std::string& link, const std::atomic<bool>& stop,
             std::ostream& err);

}  // namespace darvex
