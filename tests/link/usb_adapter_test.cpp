// The connect action and the USB adapter behind it, on a fake FTDI library.

#include "link/usb_adapter.h"

#include <gtest/gtest.h>

#include "fake_ftdi.h"
#include "link/port_list.h"
#include "support/message_boxes.h"

namespace darvex {
namespace {

using Texts = std::vector<std::string>;

// A description the classification table maps to kMultiplexer, so a test that attaches it goes
// down the path that opens the device and switches its pins.
const char* const kMux = "K-Line VEX Mux Duplex";

class UsbAdapterTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so ftdi, boxes and controls exist before adapter
    // takes them. Controls get the same fake library, and later tests reassign it in place, so
    // both references stay valid.
    UsbAdapterTest() : adapter(ftdi, boxes, controls) { controls.ftdi = &ftdi; }

    void attach(const std::string& description, const std::string& port = "/dev/ttyUSB0") {
        ftdi.devices.push_back({description, port});
    }
    // The calls that touch an open device, in order.
    Texts deviceCalls() const {
        Texts out;
        // rfind at position 0 is a starts-with test. Listing and description reads happen during
        // discovery even for devices never opened, so dropping them leaves only the calls made on
        // an open device.
        for (const std::string& c : ftdi.calls)
            if (c.rfind("list", 0) != 0 && c.rfind("desc", 0) != 0) out.push_back(c);
        return out;
    }

    FakeFtdi ftdi;
    RecordedBoxes boxes;
    FakeControls controls;
    UsbAdapter adapter;
};

TEST(AdapterKinds, FirstMatchingSubstringCaseSensitive) {
    // Matching is by substring and case. A longer text holding the fixed adapter's name still
    // matches, while the lower-case muxer text, a plain FT232R and an empty text match nothing.
    const std::pair<const char*, AdapterKind> cases[] = {
        {"K-Line+1G VEX Device", kKLineOnPin7},
        {"My K-Line+1G VEX Device v2", kKLineOnPin7},
        {"K-Line VEX Mux Duplex", kMultiplexer},
        {"K-Line Muxer Device", kMultiplexer},
        {"k-line muxer device", kNoKnownAdapter},
        {"FT232R USB UART", kNoKnownAdapter},
        {"", kNoKnownAdapter},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(ClassifyAdapter(text), kind) << text;
}

TEST_F(UsbAdapterTest, MultiplexerGetsItsPinsSwitchedAndClosedBeforeTheDialog) {
    attach(kMux);
    adapter.aLinkExecute();
    // The multiplexer sequence, in order: open by description, read the queue, set latency to 10,
    // set the bit mode, then close. All of it happens before the port dialog opens.
    EXPECT_EQ(deviceCalls(), (Texts{std::string("open ") + kMux, "queue 0", "latency 10",
                                    "bitmode F320", "close"}));
    EXPECT_EQ(controls.calls, Texts{"dialog"});
    EXPECT_EQ(controls.pin7, "T:Success");
    EXPECT_EQ(adapter.AdapterDescription(), kMux);
    EXPECT_EQ(adapter.AdapterPort(), "/dev/ttyUSB0");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UsbAdapterTest, OnlyTheFirstDeviceIsClassified) {
    // Only the first listed device decides the kind. The plain FT232R in front hides the
    // multiplexer, so nothing is opened, yet both descriptions are listed and the port is the
    // first device's.
    attach("FT232R USB UART");
    attach(kMux, "/dev/ttyUSB1");
    adapter.aLinkExecute();
    EXPECT_EQ(controls.pin7, "T:Unavialable");
    EXPECT_TRUE(deviceCalls().empty());
    EXPECT_EQ(adapter.FTDI_list(), (Texts{"FT232R USB UART", kMux}));
    EXPECT_EQ(adapter.AdapterPort(), "/dev/ttyUSB0");
    EXPECT_EQ(controls.calls, Texts{"dialog"});
}

TEST_F(UsbAdapterTest, FixedAdapterAndNoAdapterNeedNoPins) {
    attach("K-Line+1G VEX Device");
    adapter.aLinkExecute();
    EXPECT_EQ(controls.pin7, "T:Not needed");
    ftdi.devices.clear();
    adapter.aLinkExecute();
    EXPECT_EQ(controls.pin7, "T:Unavialable");
    EXPECT_EQ(adapter.AdapterDescription(), "");
    EXPECT_TRUE(deviceCalls().empty());
    EXPECT_EQ(controls.calls, (Texts{"dialog", "dialog"}));
}

TEST_F(UsbAdapterTest, ButtonWithThePortOpenClosesItAndShowsNoDialog) {
    attach(kMux);
    controls.open = true;
    adapter.aLinkExecute();
    EXPECT_EQ(controls.calls, Texts{"close port"});
    EXPECT_TRUE(ftdi.calls.empty());
}

TEST_F(UsbAdapterTest, ActivatePin7ClosesAnOpenPortFirst) {
    attach(kMux);
    controls.open = true;
    adapter.ActivatePin7(kPin7Levels);
    EXPECT_EQ(controls.calls, Texts{"close port"});
    // The open port is closed first, and at least 250 ms of waiting pass before the switch reports
    // success.
    EXPECT_GE(controls.waitedMs, 250);
    EXPECT_EQ(controls.pin7, "T:Success");
}

TEST_F(UsbAdapterTest, FailedDescriptionReadAsksForAReplugAndSkipsTheDevice) {
    attach("K-Line+1G VEX Device");
    attach(kMux);
    // Reading description 0 fails, so that device is skipped and the multiplexer at index 1
    // becomes the first description.
    ftdi.broken["desc 0"] = {ft::kIoError, ""};
    adapter.aLinkExecute();
    const Texts pair{
        "Close the program. Unplug an adapter from USB-port. Plug it again. Start "
        "program and try again",
        "GetFTDeviceDescription - General IO error..."};
    // Each read of the broken description says so: the discovery, the second listing before
    // the pins, the search for the device to open.
    ASSERT_EQ(boxes.shown().size(), 6u);
    // Each failed read shows two boxes, the replug advice and then the error text. Even indexes
    // hold the advice and odd ones the error, and three reads give six boxes.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(boxes.shown()[i], pair[i % 2]);
    EXPECT_EQ(adapter.FTDI_list(), Texts{kMux});
    EXPECT_EQ(controls.pin7, "T:Success");  // the multiplexer is now the first description
}

TEST_F(UsbAdapterTest, FailedStepsShowFailedLeaveNoDeviceOpenAndTheDialogStillOpens) {
    const std::pair<const char*, const char*> cases[] = {
        {"bitmode", "FT_SetBitMode  - Failed to write..."},
        {"latency", "FT_SetLatencyTimer  - Invalid parameter..."},
        {"queue", "FT_GetQueueStatus - General IO error..."},
        {"open", "Open_USB_Device_By_Device_Description - Device not opened..."},
    };
    // Code 10 gives the "Failed to write" text, and each named constant gives its own text, so
    // each case fixes which status the step's box carries.
    const std::map<std::string, int> codes = {{"bitmode", 10},
                                              {"latency", ft::kInvalidParameter},
                                              {"queue", ft::kIoError},
                                              {"open", ft::kDeviceNotOpened}};
    for (const auto& [step, box] : cases) {
        // Assigning a fresh fake keeps the object's address, so adapter and controls still reach
        // it. Boxes and calls are cleared so each step is checked alone.
        ftdi = FakeFtdi{};
        boxes.boxes.clear();
        controls.calls.clear();
        attach(kMux);
        ftdi.failing[step] = {codes.at(step), ""};
        adapter.aLinkExecute();
        EXPECT_EQ(controls.pin7, "T:Failed") << step;
        EXPECT_EQ(boxes.shown(), Texts{box}) << step;
        EXPECT_EQ(controls.calls, Texts{"dialog"}) << step;
        EXPECT_FALSE(ftdi.isOpen()) << step;
    }
}

TEST_F(UsbAdapterTest, ErrorTextsForEveryCodeAndBeyondTheTable) {
    // Codes 1 and 17 start with " - ", while code 8 starts with a space only. The codes 0, 18, 255
    // and -4 lie outside the table and give empty text.
    EXPECT_EQ(FtdiStatusText(1), " - Invalid handle...");
    EXPECT_EQ(FtdiStatusText(8), " Device not opened for erase...");
    EXPECT_EQ(FtdiStatusText(17), " - Other error ...");
    for (int code : {0, 18, 255, -4}) EXPECT_EQ(FtdiStatusText(code), "") << code;
    // Where the table has no text, the message reads "Error" and the number. Any detail carried by
    // the status follows on a new line.
    EXPECT_EQ(FtdiErrorMessage("FT_Close", {42, ""}, "en"), "FT_Close - Error 42");
    EXPECT_EQ(FtdiErrorMessage("FT_Close", {17, "libusb_release_interface() failed"}, "en"),
              "FT_Close - Other error ...\nlibusb_release_interface() failed");
    // With the status's third field set and Russian chosen, the message names the rules file and
    // is in Russian.
    const std::string denied = FtdiErrorMessage("GetFTDeviceDescription", {3, "", true}, "ru");
    EXPECT_NE(denied.find("70-darvex-ftdi.rules"), std::string::npos);
    EXPECT_NE(denied.find("Нет прав"), std::string::npos);

    attach(kMux);
    ftdi.failing["bitmode"] = {99, "strange"};
    adapter.aLinkExecute();
    EXPECT_EQ(boxes.shown(), Texts{"FT_SetBitMode  - Error 99\nstrange"});
    EXPECT_EQ(controls.pin7, "T:Failed");
}

TEST_F(UsbAdapterTest, LongAndEightBitDescriptions) {
    // The prefix is 20 characters long, so d49 is 49 characters, d63 is 63 and d64 is 64. latin
    // appends three bytes above 127.
    const std::string d49 = std::string("K-Line Muxer Device ") + std::string(29, 'x');
    const std::string d63 = std::string("K-Line Muxer Device ") + std::string(43, 'x');
    const std::string d64 = d63 + "y";
    const std::string latin = "K-Line Muxer Device \xC4\xD6\xFC";

    attach(d49);
    adapter.aLinkExecute();
    EXPECT_EQ(controls.pin7, "T:Success");

    // Read as at most 63 characters; the open call takes at most 49, which names no device.
    for (const std::string& d : {d63, d64}) {
        ftdi = FakeFtdi{};
        boxes.boxes.clear();
        attach(d);
        adapter.aLinkExecute();
        // Both read back as the first 63 characters. The open call uses only 49 of them, which
        // match no attached device, so the step fails with Device not found and nothing stays
        // open.
        EXPECT_EQ(adapter.AdapterDescription(), d63);
        EXPECT_EQ(controls.pin7, "T:Failed");
        EXPECT_EQ(boxes.shown(),
                  Texts{"Open_USB_Device_By_Device_Description - Device not found..."});
        EXPECT_FALSE(ftdi.isOpen());
    }

    ftdi = FakeFtdi{};
    attach(latin);
    adapter.aLinkExecute();
    EXPECT_EQ(adapter.AdapterDescription(), latin);
    EXPECT_EQ(controls.pin7, "T:Success");
}

TEST_F(UsbAdapterTest, EmptyDescriptionEndsTheListAndPinsNeedOne) {
    attach("");
    attach(kMux);
    // An empty first description stops the listing, so the multiplexer after it is never seen.
    EXPECT_EQ(adapter.DetectAdapterKind(), kNoKnownAdapter);
    EXPECT_TRUE(adapter.FTDI_list().empty());
    // For an empty description SetAdapterPins returns -1 without touching any device; a failed
    // open returns 1 instead.
    EXPECT_EQ(adapter.SetAdapterPins("", kPin7Levels), -1);
    EXPECT_TRUE(deviceCalls().empty());
}

TEST_F(UsbAdapterTest, AtMostTwentyDescriptions) {
    for (int i = 0; i < 25; ++i) attach("FT232R " + std::to_string(i));
    std::string first;
    // Of 25 devices only the first 20 are listed, 0 to 19. The first description comes back
    // through the out-parameter.
    adapter.ListUsbAdapters(first);
    EXPECT_EQ(first, "FT232R 0");
    ASSERT_EQ(adapter.FTDI_list().size(), 20u);
    EXPECT_EQ(adapter.FTDI_list().back(), "FT232R 19");
}

TEST_F(UsbAdapterTest, DeviceUnpluggedBetweenListingAndOpening) {
    attach(kMux);
    std::string first;
    adapter.ListUsbAdapters(first);
    ftdi.devices[0].unplugged = true;
    EXPECT_EQ(adapter.SetAdapterPins(first, kPin7Levels), 1);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back(), "Open_USB_Device_By_Device_Description - Device not found...");
    EXPECT_FALSE(ftdi.isOpen());
}

TEST_F(UsbAdapterTest, WaitsForTheSerialPortToComeBack) {
    attach(kMux);
    ftdi.portReturnsAfter = 3;
    adapter.aLinkExecute();
    // The port comes back on the third poll, so the adapter waits three steps of kSerialPortPollMs
    // and shows no box.
    EXPECT_EQ(controls.waitedMs, 3 * kSerialPortPollMs);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(controls.pin7, "T:Success");
}

TEST_F(UsbAdapterTest, PressDuringTheWaitIsIgnored) {
    attach(kMux);
    ftdi.portReturnsAfter = 2;
    // The press during the wait re-enters aLinkExecute. Only one dialog is recorded, so the nested
    // press does nothing, and the next press opens a second dialog.
    controls.duringWait = [this] { adapter.aLinkExecute(); };
    adapter.aLinkExecute();
    EXPECT_EQ(controls.calls, Texts{"dialog"});
    adapter.aLinkExecute();  // and the next press works again
    EXPECT_EQ(controls.calls, (Texts{"dialog", "dialog"}));
}

TEST_F(UsbAdapterTest, SerialPortThatNeverComesBackIsReportedAfterTheTimeLimit) {
    attach(kMux, "/dev/ttyUSB3");
    ftdi.portReturnsAfter = -1;
    adapter.setLanguage("ru");
    adapter.aLinkExecute();
    // A port that never returns is waited for the full kSerialPortReturnMs. Then one box, in the
    // chosen language, names that port.
    EXPECT_EQ(controls.waitedMs, kSerialPortReturnMs);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].find("/dev/ttyUSB3"), std::string::npos);
    EXPECT_NE(boxes.shown()[0].find("Отключите адаптер"), std::string::npos);
    EXPECT_EQ(controls.calls, Texts{"dialog"});  // the user may still pick another port
}

TEST(PortList, AdapterPortFirst) {
    const Texts ports{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    // The adapter's port moves to the front and the others keep their order. An empty or unlisted
    // port leaves the list as it was.
    EXPECT_EQ(PortsAdapterFirst(ports, "/dev/ttyUSB1"),
              (Texts{"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(PortsAdapterFirst(ports, ""), ports);
    EXPECT_EQ(PortsAdapterFirst(ports, "/dev/ttyUSB7"), ports);
}

TEST(PortList, WindowsNamesCarryTheDeviceNamespacePrefixOnce) {
    EXPECT_EQ(Win32DeviceName("COM3"), "\\\\.\\COM3");
    EXPECT_EQ(Win32DeviceName("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(Win32DeviceName("\\\\.\\COM12"), "\\\\.\\COM12");
}

}  // namespace
}  // namespace darvex
