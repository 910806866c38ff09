/*
 * Gathers what the system can tell of one serial port into a PortDetails and turns it into
 * translated text. On Linux, DetailsOfPort resolves the device name, marks a pseudo-terminal by
 * its path, and otherwise walks sysfs from the tty's class entry up through the device tree to the
 * driver link and the USB device; it then looks for a by-id link and checks access. Elsewhere it
 * takes the matching QSerialPortInfo entry. A read that fails is recorded in `unread` and the walk
 * goes on. FormatPortDetails, BreakWarning, ChipName and ChipKey only read a filled PortDetails.
 */
#include "link/port_details.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "link/port_list.h"
#include "messages/messages.h"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#else
#include <QSerialPortInfo>
#endif

namespace darvex {

namespace {

namespace fs = std::filesystem;

// Each Msg carries an English text then a Russian one; tr hands it with the language to
// StringTranslate.
constexpr Msg kChipLabel{"Chip", "Микросхема"};
constexpr Msg kDriver{"driver %s", "драйвер %s"};
constexpr Msg kMotherboard{"a port of the computer itself", "порт самого компьютера"};
constexpr Msg kPseudoTerminal{"a pseudo-terminal", "псевдотерминал"};
constexpr Msg kBluetooth{"a Bluetooth link", "канал Bluetooth"};
constexpr Msg kOtherUsb{"another USB serial device", "другое USB-устройство"};
constexpr Msg kUnknownChip{"unknown", "неизвестна"};
constexpr Msg kSerialLabel{"serial number %s", "серийный номер %s"};
constexpr Msg kNoSerial{"no serial number", "без серийного номера"};
constexpr Msg kStableName{"Stable name", "Постоянное имя"};
constexpr Msg kLatency{"Latency timer", "Таймер задержки"};
constexpr Msg kLatencyValue{"%u ms", "%u мс"};
constexpr Msg kUnknownValue{"unknown", "неизвестен"};
constexpr Msg kAccess{"Access", "Доступ"};
constexpr Msg kAllowed{"allowed", "разрешён"};
constexpr Msg kRefused{"refused (%s).", "запрещён (%s)."};
constexpr Msg kGone{"The port is not there any more: unplugged since it was listed?",
                    "Порта больше нет: отключён после того, как список был составлен?"};
constexpr Msg kCannotRead{"cannot read %s", "не удаётся прочесть %s"};
constexpr Msg kNoBreak{
    "The serial break that draws the 5 bit/s wake-up does not reach the unit on %s: ",
    "Разрыв линии (break), которым рисуется пробуждение на 5 бит/с, не доходит до блока через "
    "%s: "};
constexpr Msg kPtyNoBreak{
    "it is a pseudo-terminal, and a break does not cross one (a virtual ECU served there by "
    "darvex-cli serve --pty takes the opening of the port as the wake-up).",
    "это псевдотерминал, а разрыв линии через него не передаётся (виртуальный ЭБУ, "
    "обслуживаемый там командой darvex-cli serve --pty, принимает за пробуждение открытие "
    "порта)."};
constexpr Msg kCp2105NoBreak{
    "it is the second (SCI) port of a CP2105, whose driver refuses the break; use the chip's "
    "first (ECI) port.",
    "это второй порт (SCI) микросхемы CP2105, драйвер которого не даёт разрыв линии; "
    "используйте первый порт микросхемы (ECI)."};

std::string tr(const std::string& language, const Msg& m) {
    return StringTranslate(language, m);
}

// The chip behind a USB vendor number, where the driver is not known (Windows, an unreadable
// driver link).
ChipKind chipOfVendor(const std::string& vendor) {
    // Exact string comparison against four lowercase hex digits, the form both sysfs and
    // fillFromQt's hex lambda produce. An empty vendor gives Unknown, and any other non-empty
    // vendor gives OtherUsb.
    if (vendor == "0403") return ChipKind::Ftdi;
    if (vendor == "1a86") return ChipKind::Ch34x;
    if (vendor == "067b") return ChipKind::Pl2303;
    if (vendor == "10c4") return ChipKind::Cp210x;
    return vendor.empty() ? ChipKind::Unknown : ChipKind::OtherUsb;
}

#if defined(__linux__)

// Called only with a non-empty driver name, so an unmatched name means another USB driver. CH34x
// answers to two driver names.
ChipKind chipOfUsbDriver(const std::string& driver) {
    if (driver == "ftdi_sio") return ChipKind::Ftdi;
    if (driver == "ch341-uart" || driver == "ch341") return ChipKind::Ch34x;
    if (driver == "pl2303") return ChipKind::Pl2303;
    if (driver == "cp210x") return ChipKind::Cp210x;
    return ChipKind::OtherUsb;
}

// The first line of a small system file, without its line end; false with errno in `error`.
bool readLine(const fs::path& path, std::string& out, int& error) {
    // O_CLOEXEC keeps the descriptor from leaking into a child process started while it is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[256];
    // One read of at most 256 bytes: longer content is cut. An empty file yields an empty line and
    // true.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // errno is taken before close, which could overwrite it.
    error = n < 0 ? errno : 0;
    ::close(fd);
    if (n < 0) return false;
    out.assign(buffer, std::size_t(n));
    // With no newline, find gives npos and substr keeps the whole text; "0403\n" becomes "0403".
    out = out.substr(0, out.find('\n'));
    return true;
}

// Reads `path` into `out`; a file that is not there is left unknown without a word when
// `optional`, every other failure is named in the details.
void readInto(PortDetails& d, const fs::path& path, std::string& out, bool optional) {
    int error = 0;
    // A missing file is skipped silently only when optional: a chip without a "serial" file leaves
    // serialNumber empty, but a missing idProduct is recorded. On failure `out` keeps its old
    // value.
    if (!readLine(path, out, error) && !(optional && error == ENOENT))
        d.unread.push_back({path.string(), error});
}

void readUsbParent(PortDetails& d, const fs::path& portDir, const fs::path& sysRoot) {
    fs::path child;
    std::error_code ec;
    // Climbs from the device toward sysRoot and stops once the path is no longer than the root's.
    // The first ancestor holding idVendor is the USB device; `child` is the directory one step
    // below it, the USB interface. Without such an ancestor the USB fields stay empty.
    for (fs::path p = portDir; p.string().size() > sysRoot.string().size();
         child = p, p = p.parent_path()) {
        // exists with an error_code gives false on error, so an unreadable directory is passed
        // over like one without idVendor.
        if (!fs::exists(p / "idVendor", ec)) continue;
        readInto(d, p / "idVendor", d.vendorId, false);
        readInto(d, p / "idProduct", d.productId, false);
        readInto(d, p / "serial", d.serialNumber, true);
        readInto(d, p / "product", d.product, true);
        std::string number;
        int error = 0;
        // `child` is empty when portDir itself holds idVendor; usbInterface then stays -1.
        // bInterfaceNumber is hex ("01" gives 1), and a failed read of it is not recorded.
        if (!child.empty() && readLine(child / "bInterfaceNumber", number, error))
            d.usbInterface = int(std::strtol(number.c_str(), nullptr, 16));
        return;
    }
}

void readSysfs(PortDetails& d, const std::string& ttyName, const PortSystem& s) {
    std::error_code ec;
    const fs::path classDir = fs::path(s.sys) / "class" / "tty" / ttyName;
    // Set before the walk and kept by the early return below, so a Bluetooth adapter on USB is not
    // reclassified by its vendor or driver.
    if (ttyName.rfind("rfcomm", 0) == 0) d.chip = ChipKind::Bluetooth;
    // A tty without a class entry leaves every field unknown, and nothing is recorded.
    if (!fs::exists(classDir, ec)) return;
    // Resolves the device link to the real device directory.
    fs::path portDir = fs::canonical(classDir / "device", ec);
    if (ec) return;  // a virtual terminal: no device behind it
    // Since Linux 6.5 a UART's tty hangs below two devices of the serial core's own bus
    // ("serial-base": its port and its controller); the hardware and its driver are above them.
    while (fs::read_symlink(portDir / "subsystem", ec).filename() == "serial-base" && !ec)
        portDir = portDir.parent_path();
    const fs::path driverLink = portDir / "driver";
    const fs::path driver = fs::read_symlink(driverLink, ec);
    // An unreadable driver link is recorded with its error, and the driver stays empty.
    if (ec)
        d.unread.push_back({driverLink.string(), ec.value()});
    else
        d.driver = driver.filename().string();
    readUsbParent(d, portDir, fs::path(s.sys));
    if (d.chip == ChipKind::Bluetooth) return;
    // With a USB identity, the driver name decides and the vendor is the fallback when the driver
    // link was unreadable. A driver without a USB identity means a built-in UART. With neither,
    // the chip stays Unknown.
    if (!d.vendorId.empty() || !d.productId.empty())
        d.chip = d.driver.empty() ? chipOfVendor(d.vendorId) : chipOfUsbDriver(d.driver);
    else if (!d.driver.empty())
        d.chip = ChipKind::Motherboard;
    if (d.chip == ChipKind::Ftdi) {
        std::string value;
        // Not optional: an FTDI port without latency_timer is recorded. "16" gives 16, and an
        // unread value leaves -1.
        readInto(d, portDir / "latency_timer", value, false);
        if (!value.empty()) d.latencyMs = int(std::strtol(value.c_str(), nullptr, 10));
    }
}

// Returns the first by-id entry whose resolved target equals `real`. A missing directory ends the
// loop at once and gives ""; entries that fail to resolve are skipped. Iteration order is
// unspecified, so with several matching links any one may be returned.
std::string stableName(const fs::path& real, const PortSystem& s) {
    std::error_code ec;
    const fs::path byIdDir = fs::path(s.dev) / "serial" / "by-id";
    for (fs::directory_iterator it(byIdDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (fs::canonical(it->path(), ec2) == real && !ec2) return it->path().string();
    }
    return "";
}

#else

void fillFromQt(PortDetails& d) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = QString::fromStdString(d.name);
        // Matches either the short name or the system location, ignoring case, so "com3" finds
        // COM3.
        if (info.portName().compare(name, Qt::CaseInsensitive) != 0 &&
            info.systemLocation().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Pads to four lowercase hex digits: 0x403 becomes "0403", the form chipOfVendor compares.
        auto hex = [](quint16 v) { return QString("%1").arg(v, 4, 16, QChar('0')).toStdString(); };
        if (info.hasVendorIdentifier()) d.vendorId = hex(info.vendorIdentifier());
        if (info.hasProductIdentifier()) d.productId = hex(info.productIdentifier());
        d.serialNumber = info.serialNumber().toStdString();
        d.product = info.description().toStdString();
        // The driver is unknown here, so the chip comes from the vendor alone.
        d.chip = chipOfVendor(d.vendorId);
        return;
    }
    // No listed port matched the name.
    d.present = false;
}

#endif

}  // namespace

PortDetails DetailsOfPort(const std::string& device, const PortSystem& s) {
    PortDetails d;
    d.name = device;
#if defined(__linux__)
    std::error_code ec;
    // Follows symlinks, such as a by-id name, to the device node. If that fails, the port is
    // reported absent with nothing else filled.
    const fs::path real = fs::canonical(device, ec);
    if (ec) {
        d.present = false;
        return d;
    }
    // The trailing slash keeps a name like "/dev/ptsx" from matching; the ptmx multiplexer also
    // counts as a pseudo-terminal.
    const std::string pts = (fs::path(s.dev) / "pts").string() + "/";
    if (real.string().rfind(pts, 0) == 0 || real.filename() == "ptmx")
        d.chip = ChipKind::PseudoTerminal;
    else
        readSysfs(d, real.filename().string(), s);
    d.byId = stableName(real, s);
    // The PortSystem hook is used when set; otherwise access(2) checks read and write, and errno
    // is kept on refusal.
    d.accessError =
        s.access ? s.access(device) : (::access(device.c_str(), R_OK | W_OK) == 0 ? 0 : errno);
    d.mayOpen = d.accessError == 0;
#else
    (void)s;
    // No by-id lookup or access check is made here, so byId stays empty and mayOpen keeps its
    // default.
    fillFromQt(d);
#endif
    return d;
}

std::vector<PortDetails> ListPortDetails() {
    std::vector<PortDetails> out;
    // Each port is looked up with the default PortSystem, that is the real /sys and /dev.
    for (const std::string& name : ListSerialPorts()) out.push_back(DetailsOfPort(name));
    return out;
}

// The four chip makers' names are not translated. Unknown falls out of the switch to the
// translated "unknown".
std::string ChipName(ChipKind chip, const std::string& language) {
    switch (chip) {
        case ChipKind::Ftdi:
            return "FTDI";
        case ChipKind::Ch34x:
            return "CH340/CH341";
        case ChipKind::Pl2303:
            return "PL2303";
        case ChipKind::Cp210x:
            return "CP210x";
        case ChipKind::OtherUsb:
            return tr(language, kOtherUsb);
        case ChipKind::Motherboard:
            return tr(language, kMotherboard);
        case ChipKind::PseudoTerminal:
            return tr(language, kPseudoTerminal);
        case ChipKind::Bluetooth:
            return tr(language, kBluetooth);
        case ChipKind::Unknown:
            break;
    }
    return tr(language, kUnknownChip);
}

// Unknown falls out of the switch to "unknown".
const char* ChipKey(ChipKind chip) {
    switch (chip) {
        case ChipKind::Ftdi:
            return "ftdi";
        case ChipKind::Ch34x:
            return "ch34x";
        case ChipKind::Pl2303:
            return "pl2303";
        case ChipKind::Cp210x:
            return "cp210x";
        case ChipKind::OtherUsb:
            return "usb";
        case ChipKind::Motherboard:
            return "motherboard";
        case ChipKind::PseudoTerminal:
            return "pty";
        case ChipKind::Bluetooth:
            return "bluetooth";
        case ChipKind::Unknown:
            break;
    }
    return "unknown";
}

std::string AccessFix(const PortDetails& d, const std::string& language) {
    if (d.mayOpen) return "";
    // Advice is given only for a permission refusal (EACCES or EPERM); any other errno gives "".
    const bool refused = d.accessError == EACCES || d.accessError == EPERM;
    return refused ? tr(language, msg::PortPermission) : "";
}

std::string UnreadText(const UnreadEntry& e, const std::string& language) {
    // For example "cannot read /sys/.../driver: " followed by the system's reason. The reason
    // comes from strerror, not from the message table.
    return Format(tr(language, kCannotRead), e.path) + ": " + std::strerror(e.error);
}

std::string FormatPortDetails(const PortDetails& d, const std::string& language,
                              const std::string& separator) {
    // An absent port is described by this one sentence alone.
    if (!d.present) return tr(language, kGone);
    std::vector<std::string> items;
    std::string chip = tr(language, kChipLabel) + ": " + ChipName(d.chip, language);
    if (!d.driver.empty()) chip += " (" + Format(tr(language, kDriver), d.driver) + ")";
    items.push_back(chip);
    if (!d.vendorId.empty() || !d.productId.empty()) {
        // For example "USB: 0403:6001 FT232R USB UART, serial number …"; either ID may be empty on
        // its side of the colon.
        std::string usb = "USB: " + d.vendorId + ":" + d.productId;
        if (!d.product.empty()) usb += " " + d.product;
        usb += ", " + (d.serialNumber.empty() ? tr(language, kNoSerial)
                                              : Format(tr(language, kSerialLabel), d.serialNumber));
        items.push_back(usb);
    }
    if (!d.byId.empty()) items.push_back(tr(language, kStableName) + ": " + d.byId);
    if (d.chip == ChipKind::Ftdi)
        items.push_back(tr(language, kLatency) + ": " +
                        (d.latencyMs >= 0 ? Format(tr(language, kLatencyValue), d.latencyMs)
                                          : tr(language, kUnknownValue)));
    std::string access = tr(language, kAccess) + ": ";
    if (d.mayOpen) {
        access += tr(language, kAllowed);
    } else {
        access += Format(tr(language, kRefused), std::strerror(d.accessError));
        if (const std::string fix = AccessFix(d, language); !fix.empty()) access += " " + fix;
    }
    items.push_back(access);
    // Items come in this order: chip, USB, stable name, latency, access, then each unreadable
    // file.
    for (const UnreadEntry& e : d.unread) items.push_back(UnreadText(e, language));
    std::string out;
    // The separator goes only between items, never before the first.
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

std::string BreakWarning(const PortDetails& d, const std::string& language) {
    const Msg* why = nullptr;
    // Only two cases warn: a pseudo-terminal, or interface 1 of 10c4:ea70. An unknown interface
    // (-1) gives no warning.
    if (d.chip == ChipKind::PseudoTerminal) why = &kPtyNoBreak;
    // Only the first interface of a CP2105 has the break; the driver refuses it on the second.
    if (d.chip == ChipKind::Cp210x && d.vendorId == "10c4" && d.productId == "ea70" &&
        d.usbInterface == 1)
        why = &kCp2105NoBreak;
    // The common lead names the port, and the case's reason follows it.
    return why ? Format(tr(language, kNoBreak), d.name) + tr(language, *why) : "";
}

}  // namespace darvex
