#pragma once
// The serial ports the system knows, for the adapter dialog's list.

#include <string>
#include <vector>

namespace darvex {

// Names as the system gives them and a user would type them: "COM3" on Windows,
// "/dev/ttyUSB0" elsewhere; in the system's order, unsorted. Pseudo-terminals are not listed.
std::vector<std::string> ListSerialPorts();

}  // namespace darvex
