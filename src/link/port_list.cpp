#include "link/port_list.h"

#include <QSerialPortInfo>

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

}  // namespace darvex
