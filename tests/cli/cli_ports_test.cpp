// darvex-cli ports: each port's details as fields of its JSON line, and the name first on the
// line for people, as the list always gave it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "cli/ports_command.h"
#include "cli_fixture.h"
#include "messages/messages.h"

namespace darvex {
namespace {

// Tests the ports listing: PrintPorts turns PortDetails records into one line per port, either
// JSON through a Reporter in JSON mode or text for people, and the darvex-cli ports command does
// the same for the machine's real ports. Ftdi() builds a fully filled USB port that the tests use
// both as input and as the expected values. JsonLines parses the output one line at a time,
// because each port and each event is its own JSON object on its own line. The last test opens a
// pseudo-terminal with openpty and runs a session on it, to check when and how often the break
// warning appears.
PortDetails Ftdi() {
    PortDetails d;
    d.name = "/dev/ttyUSB0";
    d.chip = ChipKind::Ftdi;
    d.driver = "ftdi_sio";
    d.vendorId = "0403";
    d.productId = "6001";
    d.serialNumber = "A50285BI";
    d.usbInterface = 0;
    d.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    d.latencyMs = 16;
    return d;
}

// A line that is not valid JSON gives an empty object rather than an error. The field checks that
// follow then fail on that line instead of the parse throwing.
std::vector<QJsonObject> JsonLines(const std::string& text) {
    std::vector<QJsonObject> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return lines;
}

// The four ports cover the main cases: a USB port with every detail, a port that may not be
// opened, a pseudo-terminal, and a port that is no longer present.
TEST(CliPorts, FieldsOfEachKindOfPort) {
    PortDetails refused;
    refused.name = "/dev/ttyS0";
    refused.chip = ChipKind::Motherboard;
    refused.driver = "serial";
    // A port that cannot be opened carries the errno it got and a list of sysfs paths it could not
    // read. The JSON checks below expect the errno text and a suggested fix to come from these
    // fields.
    refused.mayOpen = false;
    refused.accessError = EACCES;
    refused.unread = {{"/sys/class/tty/ttyS0/device/driver", EACCES}};
    PortDetails pty;
    pty.name = "/dev/pts/3";
    pty.chip = ChipKind::PseudoTerminal;
    PortDetails gone;
    gone.name = "/dev/ttyUSB9";
    gone.present = false;

    std::ostringstream out, err;
    // The first argument selects JSON output. The human run further down passes false to the same
    // kind of Reporter.
    Reporter reporter(true, out, err);
    PrintPorts({Ftdi(), refused, pty, gone}, "en", reporter, err);
    const std::vector<QJsonObject> lines = JsonLines(out.str());
    // PrintPorts writes exactly one line per port, in the order given, so lines[0] to lines[3]
    // match the four records passed in.
    ASSERT_EQ(lines.size(), 4u) << out.str();
    for (const QJsonObject& o : lines) EXPECT_EQ(o["event"].toString(), "port");

    const QJsonObject& ftdi = lines[0];
    EXPECT_EQ(ftdi["name"].toString(), "/dev/ttyUSB0");
    EXPECT_TRUE(ftdi["present"].toBool());
    EXPECT_EQ(ftdi["chip"].toString(), "ftdi");
    EXPECT_EQ(ftdi["chip_name"].toString(), "FTDI");
    EXPECT_EQ(ftdi["driver"].toString(), "ftdi_sio");
    EXPECT_EQ(ftdi["vendor_id"].toString(), "0403");
    EXPECT_EQ(ftdi["product_id"].toString(), "6001");
    EXPECT_EQ(ftdi["serial"].toString(), "A50285BI");
    EXPECT_EQ(ftdi["usb_interface"].toInt(), 0);
    EXPECT_EQ(ftdi["by_id"].toString(), QString::fromStdString(Ftdi().byId));
    EXPECT_TRUE(ftdi["may_open"].toBool());
    // When a port may be opened there is nothing to fix, and the field is null rather than left
    // out. The same holds for break_warning on an FTDI chip.
    EXPECT_TRUE(ftdi["fix"].isNull());
    EXPECT_EQ(ftdi["latency_timer_ms"].toInt(), 16);
    EXPECT_TRUE(ftdi["break_warning"].isNull());
    EXPECT_TRUE(ftdi["unread"].toArray().isEmpty());

    const QJsonObject& ttyS = lines[1];
    EXPECT_EQ(ttyS["chip"].toString(), "motherboard");
    // A motherboard port has no USB vendor id and no latency timer. Both keys still appear with
    // the value null.
    EXPECT_TRUE(ttyS["vendor_id"].isNull());
    EXPECT_TRUE(ttyS["latency_timer_ms"].isNull());
    EXPECT_FALSE(ttyS["may_open"].toBool());
    // access_error is the strerror text of the stored errno, and fix is the translated permission
    // message in the language PrintPorts was given.
    EXPECT_EQ(ttyS["access_error"].toString(), QString::fromStdString(std::strerror(EACCES)));
    EXPECT_EQ(ttyS["fix"].toString(),
              QString::fromUtf8(StringTranslate("en", msg::PortPermission).c_str()));
    ASSERT_EQ(ttyS["unread"].toArray().size(), 1);
    // Each unreadable path becomes a line "cannot read PATH: " followed by the reason. The test
    // checks only the fixed start, since the reason text depends on the C library.
    EXPECT_TRUE(ttyS["unread"].toArray()[0].toString().startsWith(
        "cannot read /sys/class/tty/ttyS0/device/driver: "));

    EXPECT_EQ(lines[2]["chip"].toString(), "pty");
    EXPECT_FALSE(lines[2]["break_warning"].toString().isEmpty());
    EXPECT_FALSE(lines[3]["present"].toBool());

    // For people: the name, a tab, the details; the warning on the line of its port.
    std::ostringstream text;
    // In text mode each line starts with the port name and a tab. The details come in the chosen
    // language, here Russian, and the break warning sits on the line of its own port rather than
    // on a line of its own.
    Reporter human(false, text, err);
    PrintPorts({Ftdi(), pty}, "ru", human, err);
    std::istringstream lines2(text.str());
    std::string first, second;
    std::getline(lines2, first);
    std::getline(lines2, second);
    // rfind(prefix, 0) == 0 is a starts-with test: it only looks for the prefix at position 0.
    EXPECT_EQ(first.rfind("/dev/ttyUSB0\t", 0), 0u) << first;
    EXPECT_NE(first.find("Таймер задержки: 16 мс"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("/dev/pts/3\t", 0), 0u) << second;
    EXPECT_NE(second.find(BreakWarning(pty, "ru")), std::string::npos) << second;
    // The human output goes wholly to the text stream, and nothing lands on the error stream.
    EXPECT_TRUE(err.str().empty()) << err.str();
}

// The program on this machine's own ports, whichever there are: the lines for people and the
// JSON lines name the same ports in the same order.
class CliPortsRun : public testing::CliFixture {};

// This runs on whatever ports the test machine has, possibly none. The first word before the tab
// of each text line must match the JSON name at the same index. Every JSON line must contain each
// listed key, even when its value is null.
TEST_F(CliPortsRun, TextAndJsonNameTheSamePorts) {
    const testing::RunResult text = run("ports");
    const testing::RunResult json = run("--json ports");
    ASSERT_EQ(text.exit, 0) << text.err;
    ASSERT_EQ(json.exit, 0) << json.err;
    std::vector<std::string> names;
    std::istringstream in(text.out);
    for (std::string line; std::getline(in, line);)
        names.push_back(line.substr(0, line.find('\t')));
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), names.size()) << json.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(lines[i]["event"].toString(), "port");
        EXPECT_EQ(lines[i]["name"].toString().toStdString(), names[i]);
        for (const char* key : {"chip", "driver", "vendor_id", "product_id", "serial", "by_id",
                                "may_open", "fix", "latency_timer_ms", "unread"})
            EXPECT_TRUE(lines[i].contains(key)) << key;
    }
    // With no ports both outputs are empty, so the comparison above proves nothing. In that case
    // stderr must at least say that no port was found.
    if (names.empty()) {
        EXPECT_NE(text.err.find("no serial port found"), std::string::npos);
    }
}

// A session on a port known not to draw the wake-up's break says so once, before the port is
// opened, whatever becomes of the session.
TEST_F(CliPortsRun, APortThatDrawsNoBreakIsNamedOnce) {
    // openpty gives a master and slave pair and writes the slave's device path into name. Nothing
    // answers on it, so the identify session below fails, but the warning must appear no matter
    // how it ends.
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // DetailsOfPort on a pseudo-terminal must produce a non-empty break warning, or the rest of
    // the test has nothing to look for.
    const std::string warning = BreakWarning(DetailsOfPort(name), "en");
    ASSERT_FALSE(warning.empty());
    const testing::RunResult text = run(std::string("--port ") + name + " identify");
    // The warning has to be the very first thing on stderr, and it must appear only once: its
    // first and last positions in stderr must be the same.
    EXPECT_EQ(text.err.rfind("warning: " + warning + "\n", 0), 0u) << text.err;
    EXPECT_EQ(text.err.find(warning), text.err.rfind(warning)) << text.err;
    // In JSON mode the warning is the first line, a message event of kind warning whose text is
    // the same as the plain one.
    const testing::RunResult json = run(std::string("--json --port ") + name + " identify");
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_FALSE(lines.empty()) << json.out;
    EXPECT_EQ(lines[0]["event"].toString(), "message");
    EXPECT_EQ(lines[0]["kind"].toString(), "warning");
    EXPECT_EQ(lines[0]["text"].toString().toStdString(), warning);
    close(slave);
    close(master);
}

}  // namespace
}  // namespace darvex
