// The tool bar's connect button with a USB adapter (a fake FTDI library): the dialog shows what
// the discovery found, a multiplexer's pins are switched and its device closed before the
// dialog shows, and the button on an open port only closes it.

#include "gui_fixture.h"
#include "link/fake_ftdi.h"

namespace darvex {
namespace {

using AdapterButton = GuiFixture;

struct DialogSeen {
    bool shown = false;
    bool deviceOpen = false;
    QString pin7, description;
};

// Presses the button (or the menu's Open Port); the dialog, if it comes, is read and cancelled.
DialogSeen press(GuiFixture& t, FakeFtdi* fake, QAction* action = nullptr) {
    DialogSeen seen;
    QTimer::singleShot(0, [&] {
        TfSerial& d = *t.program->fSerial;
        if (!d.isVisible()) return;
        seen.shown = true;
        seen.deviceOpen = fake && fake->isOpen();
        seen.pin7 = d.form().lbl_7th->text();
        seen.description = d.form().lbl_DevName->text();
        d.reject();
    });
    (action ? action : t.f().aLink)->trigger();
    GuiFixture::pump(20);
    return seen;
}

TEST_F(AdapterButton, MultiplexerAndUnknownAdapters) {
    start(true);
    auto library = std::make_unique<FakeFtdi>();
    FakeFtdi& fake = *library;
    fake.devices.push_back({"K-Line VEX Mux Duplex \xC4", "/dev/ttyUSB9"});
    w().useFtdiLibrary(std::move(library));

    DialogSeen seen = press(*this, &fake);
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(seen.deviceOpen);
    EXPECT_EQ(seen.pin7, "Success");
    EXPECT_EQ(seen.description, QString::fromUtf8("K-Line VEX Mux Duplex Ä"));
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "bitmode F320"), fake.calls.end());

    fake.devices = {{"FT232R USB UART", "/dev/ttyUSB9"}};
    seen = press(*this, &fake);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.pin7, w().TRANSWORD("Unavialable"));
    EXPECT_EQ(seen.description, "FT232R USB UART");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// "7th pin activated" shows what a switch did, in the window's language, and nothing where
// no switch was made: the menu's Open Port switches nothing.
TEST_F(AdapterButton, ThePinSevenLineShowsARealSwitchOrNothing) {
    setDatabaseLanguage("Русский");
    start(true);
    auto library = std::make_unique<FakeFtdi>();
    FakeFtdi& fake = *library;
    w().useFtdiLibrary(std::move(library));

    DialogSeen seen = press(*this, &fake, f().menuitem_OpenPort);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.pin7, "");

    fake.devices.push_back({"K-Line VEX Mux Duplex", "/dev/ttyUSB9"});
    seen = press(*this, &fake);
    EXPECT_EQ(seen.pin7, QString::fromUtf8("Успешно"));
    seen = press(*this, &fake, f().menuitem_OpenPort);  // no switch this time
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.pin7, "");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(AdapterButton, OnAnOpenPortItClosesThePortAndShowsNoDialog) {
    start(true);
    auto library = std::make_unique<FakeFtdi>();
    FakeFtdi& fake = *library;
    w().useFtdiLibrary(std::move(library));
    ASSERT_TRUE(openPort(virtualEngine()));
    run(5);
    ASSERT_TRUE(w().portOpen());

    const DialogSeen seen = press(*this, &fake);
    run(5);
    EXPECT_FALSE(seen.shown);
    EXPECT_FALSE(w().portOpen());
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
}  // namespace darvex
