/*
 * Lists the serial ports through QSerialPortInfo and adjusts port names. It adds the Windows
 * device namespace prefix when one is missing, and moves a given port to the front of a list.
 */
#include "link/port_list.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace darvex {

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        // The system location carries the "\\.\" prefix; the user knows the port as COM3.
        names.push_back(info.portName().toStdString());
#else
        names.push_back(info.systemLocation().toStdString());
#endif
    }
    return names;
}

std::string Win32DeviceName(const std::string& port) {
    // In C++ escapes, these are the four characters backslash, backslash, dot, backslash.
    const std::string prefix = "\\\\.\\";
    // "COM10" becomes "\\.\COM10", and a name already starting with the prefix is returned
    // unchanged.
    return port.rfind(prefix, 0) == 0 ? port : prefix + port;
}

std::vector<std::string> PortsAdapterFirst(std::vector<std::string> ports,
                                           const std::string& first) {
    const auto it = std::find(ports.begin(), ports.end(), first);
    // Rotating [begin, it+1) puts the found port first and shifts the ports before it back by one,
    // keeping the rest in order: [A,B,C,D] with C first gives [C,A,B,D]. Only the first occurrence
    // moves.
    if (!first.empty() && it != ports.end()) std::rotate(ports.begin(), it, it + 1);
    return ports;
}

}  // namespace darvex
