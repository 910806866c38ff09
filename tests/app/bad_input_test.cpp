// The adapter dialog's cancel and failures, a database that cannot be opened, and a
// configuration file that cannot be written: one clear message each, never a crash or a hang.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "gui_fixture.h"
#include "presentation/selectpar.h"
#include "shell/formshareinfo.h"

namespace darvex {
namespace {

using BadInput = GuiFixture;

void ExpectClosedLook(GuiFixture& t) {
    EXPECT_TRUE(t.f().PCmain->isHidden());
    EXPECT_TRUE(t.f().menuitem_OpenPort->isEnabled());
    EXPECT_EQ(t.w().statusPanel(2)->text(), "Closed");
}

TEST_F(BadInput, CancelInTheAdapterDialogChangesNothingButTheChoice) {
    start(true);
    EXPECT_FALSE(openPort(virtualEngine(), /*ok=*/false));
    run(5);
    EXPECT_GE(program->fSerial->form().ComboBoxDeviceName->findText("Virtual ECU: engine"), 0);
    ExpectClosedLook(*this);
    // The dialog's close keeps what the list said, as a device, not as the text shown.
    EXPECT_EQ(program->SelectedPort(),
              "sim:" + std::string(DARVEX_DATA_DIR) + "scenarios/engine.json");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BadInput, PortsThatCannotBeOpenedGiveOneMessageAndTheClosedLook) {
    start(true);
    // A device that does not exist, and a pseudo-terminal that goes away while the dialog is up.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    for (const QString& device : {QString("/dev/darvex-no-such-port"), QString(name)}) {
        SCOPED_TRACE(device.toStdString());
        boxes.clear();
        if (device == QString(name)) QTimer::singleShot(0, [&] { ::close(master); });
        ASSERT_TRUE(openPort(device));
        run(5);
        ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 2000));
        pump(50);
        EXPECT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
        EXPECT_TRUE(boxes.value(0).contains("Error")) << boxes.value(0).toStdString();
        ExpectClosedLook(*this);
        EXPECT_EQ(program->SelectedPort(), device.toStdString());
    }
}

TEST_F(BadInput, DatabaseThatCannotBeOpenedLeavesTheWindowUp) {
    QFile db(QString::fromStdString(user_ + "vex.abs"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(QByteArray(4096, 'x'));
    db.close();
    start(true);
    EXPECT_FALSE(w().databaseOpen());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(kAppTitle)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("vex.abs")) << boxes[0].toStdString();
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().statusPanel(2)->text(), "Closed");
    // Options, whose settings live in the database, says so instead of opening empty.
    w().menuitem_ParametersClick();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].endsWith("The diagnostic database is not open")) << boxes[1].toStdString();
    EXPECT_FALSE(program->formParameters->isVisible());
    // The window still closes, and writes its configuration.
    EXPECT_TRUE(w().close());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(user_ + "vex.cfg")));
}

TEST_F(BadInput, ConfigurationThatCannotBeWrittenKeepsTheWindowOpen) {
    start(true);
    // A folder where the file should be: no write can succeed, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(user_ + "vex.cfg")));
    EXPECT_FALSE(w().close());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Unable to write to")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString::fromStdString(user_ + "vex.cfg")))
        << boxes[0].toStdString();
    EXPECT_TRUE(w().isVisible());
    QDir(QString::fromStdString(user_ + "vex.cfg")).removeRecursively();
    EXPECT_TRUE(w().close());
}

// The box asks Retry or Quit without saving, with the reason: Retry tries again, and quitting
// without saving closes the window and leaves what stands there alone.
TEST_F(BadInput, ConfigurationThatCannotBeWrittenOffersToQuitWithoutSaving) {
    start(true);
    const QString cfg = QString::fromStdString(user_ + "vex.cfg");
    ASSERT_TRUE(QDir().mkpath(cfg));
    boxTimer_.stop();
    QStringList seen;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen << box->text();
        const QString choice = seen.size() == 1 ? "Retry" : "Quit without saving";
        for (QAbstractButton* b : box->buttons())
            if (b->text() == choice) b->click();
    });
    answer.start();
    EXPECT_TRUE(w().close());
    answer.stop();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], "Unable to write to " + cfg + ": it is a folder");
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_FALSE(w().isVisible());
    EXPECT_TRUE(QFileInfo(cfg).isDir());
}

// A scenario's path typed into the adapter dialog opens the virtual ECU after the scenario
// checks, each refusal one message; any other text opens as a serial device.
TEST_F(BadInput, ATypedScenarioPathOpensTheVirtualEcuOrSaysWhyNot) {
    QFile broken(dir_.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"id\": [");
    broken.close();
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("folder.json")));
    const struct {
        QString typed;
        bool opens;
        const char* error;  // what the one message says
    } cases[] = {
        {QString(DARVEX_DATA_DIR) + "scenarios/engine.json", true, nullptr},
        {dir_.filePath("broken.json"), false, "broken.json"},
        {dir_.filePath("folder.json"), false, "a folder, not a scenario file"},
        {dir_.filePath("vex.key"), false, "Cannot open port"},  // a plain file is no device
    };
    start(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        ASSERT_TRUE(openPort(c.typed));
        run(5);
        pump(50);
        EXPECT_EQ(w().portOpen(), c.opens);
        // The dialog says what its field takes.
        EXPECT_TRUE(program->fSerial->form().ComboBoxDeviceName->toolTip().contains(
            "scenario file *.json"));
        if (c.opens) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
            EXPECT_EQ(w().statusPanel(0)->text(), "engine");
            w().menuitem_ClosePortClick();
            run(5);
        } else {
            ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
            EXPECT_TRUE(boxes[0].contains(c.error)) << boxes[0].toStdString();
            ExpectClosedLook(*this);
        }
    }
}

// Close Port is there only for an open port: before any port was opened it is disabled, and
// the status bar keeps the device chosen last.
TEST_F(BadInput, ClosePortBeforeAnyPortWasOpenedChangesNothing) {
    QFile cfg(QString::fromStdString(user_ + "vex.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[ComPort]\nDevice=/dev/ttyUSB7\n");
    cfg.close();
    start(true);
    EXPECT_EQ(w().statusPanel(0)->text(), "/dev/ttyUSB7");
    EXPECT_FALSE(f().menuitem_ClosePort->isEnabled());
    f().menuitem_ClosePort->trigger();
    run(5);
    EXPECT_EQ(w().statusPanel(0)->text(), "/dev/ttyUSB7");
    ExpectClosedLook(*this);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// The port panel shows a device's whole name, a long one cut in the middle with the whole of it
// in the tool tip (a fixed 50 pixels showed "ev/ttyNOI").
TEST_F(BadInput, ThePortPanelFitsTheDevicesName) {
    const QString longName = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    for (const QString& device : {QString("/dev/ttyNOI0"), longName}) {
        SCOPED_TRACE(device.toStdString());
        QFile cfg(QString::fromStdString(user_ + "vex.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[ComPort]\nDevice=" + device.toUtf8() + "\n");
        cfg.close();
        start(true);
        QLabel* panel = w().statusPanel(0);
        EXPECT_EQ(panel->toolTip(), device);
        const QString shown = panel->text();
        if (device == longName) {
            EXPECT_TRUE(shown.startsWith("/dev/") && shown.contains(QChar(0x2026)))
                << shown.toStdString();
        } else {
            EXPECT_EQ(shown, device);
        }
        EXPECT_GE(panel->width(), QFontMetrics(panel->font()).horizontalAdvance(shown));
        program.reset();
    }
}

TEST_F(BadInput, MissingManualIsReportedInTheInformationWindow) {
    AppPaths p = paths();
    p.dataDir = user_;  // no manual here
    program = std::make_unique<Program>(p, true);
    w().show();
    pump(20);
    w().menuitem_ManualClick();
    EXPECT_TRUE(program->formInfo->isVisible());
    EXPECT_EQ(program->formInfo->windowTitle(), "Error");
    EXPECT_EQ(program->formInfo->message(), "HELP is not found: [darvex.html]");
}

}  // namespace
}  // namespace darvex
