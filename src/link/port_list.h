#pragma once
// The serial ports the system knows, for the adapter dialog's list.

#include <string>
#include <vector>

namespace darvex {

// Names as the system gives them and a user would type them: "COM3" on Windows,
// "/dev/ttyUSB0" elsewhere; in the system's order, unsorted. Pseudo-terminals are not listed.
std::vector<std::string> ListSerialPorts();

// The name under which Windows opens a port: the device namespace prefix "\\.\" followed by
// the port name, so that COM10 and above open as well as COM1 to COM9. A name that already
// carries the prefix is kept. Used by the serial port on Windows only.
std::string Win32DeviceName(const std::string& port);

// The same list with `first` (the USB adapter's own port) moved to the front; unchanged when
// `first` is empty or not listed.
std::vector<std::string> PortsAdapterFirst(std::vector<std::string> ports,
                                           const std::string& first);

}  // namespace darvex
