/*
 * Presents each PortDetails either as a tab-separated human line or as a JSON "port" event, with
 * chip names and advice in the given language. PortFields builds the JSON object, turning absent
 * details into null. PrintPorts sends each port through the Reporter and adds a stderr hint when
 * the list is empty and output is not JSON.
 */
#include "cli/ports_command.h"

#include <QJsonArray>
#include <cstring>
#include <ostream>

namespace darvex {

namespace {
// Empty text becomes JSON null, so a detail the system did not give reads as null rather than "".
QJsonValue text(const std::string& s) {
    return s.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(s));
}
}  // namespace

QJsonObject PortFields(const PortDetails& d, const std::string& language) {
    QJsonArray unread;
    for (const UnreadEntry& e : d.unread)
        unread.append(QString::fromStdString(UnreadText(e, language)));
    // usb_interface and latency_timer_ms treat a negative value as unknown. access_error appears
    // only when the port may not be opened, as the strerror text of accessError.
    return {
        {"name", QString::fromStdString(d.name)},
        {"present", d.present},
        {"chip", ChipKey(d.chip)},
        {"chip_name", QString::fromStdString(ChipName(d.chip, language))},
        {"driver", text(d.driver)},
        {"vendor_id", text(d.vendorId)},
        {"product_id", text(d.productId)},
        {"serial", text(d.serialNumber)},
        {"product", text(d.product)},
        {"usb_interface", d.usbInterface >= 0 ? QJsonValue(d.usbInterface) : QJsonValue()},
        {"by_id", text(d.byId)},
        {"may_open", d.mayOpen},
        {"access_error", d.mayOpen ? QJsonValue() : text(std::strerror(d.accessError))},
        {"fix", text(AccessFix(d, language))},
        {"latency_timer_ms", d.latencyMs >= 0 ? QJsonValue(d.latencyMs) : QJsonValue()},
        {"break_warning", text(BreakWarning(d, language))},
        {"unread", unread},
    };
}

void PrintPorts(const std::vector<PortDetails>& ports, const std::string& language, Reporter& out,
                std::ostream& err) {
    for (const PortDetails& d : ports) {
        std::string human = d.name + "\t" + FormatPortDetails(d, language, "; ");
        if (const std::string warning = BreakWarning(d, language); !warning.empty())
            human += "; " + warning;
        // The time argument is 0 for each port, since the list is a single result rather than a
        // timed event.
        out.result(0, "port", PortFields(d, language), human);
    }
    // With --json an empty list yields no events and no message.
    if (ports.empty() && !out.json())
        err << "darvex-cli: no serial port found; --port takes any device path all the same\n";
}

}  // namespace darvex
