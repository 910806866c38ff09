#pragma once
// darvex-cli ports: every serial port with what the system knows of it (link/port_details.h).

#include <QJsonObject>
#include <string>
#include <vector>

#include "cli/reporter.h"
#include "link/port_details.h"

namespace darvex {

// One port as the fields of its "port" event; a value the system did not give is null.
QJsonObject PortFields(const PortDetails& d, const std::string& language);

// One line per port: its name first (as the list always gave it), a tab, then its details;
// with --json one "port" event each. No port at all is said on stderr.
void PrintPorts(const std::vector<PortDetails>& ports, const std::string& language, Reporter& out,
                std::ostream& err);

}  // namespace darvex
