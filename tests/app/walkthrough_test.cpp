// A technician's whole session on a real X server, in real time against the virtual engine
// unit: open the port, Start, trouble codes, live data, an actuator test, Stop, Close Port, exit.

#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <signal.h>

#include "diagnostics/info.h"
#include "gui_fixture.h"
#include "shell/formshareinfo.h"
#include "ui_info.h"

namespace darvex {
namespace {

struct Language {
    const char* setupRecord;  // the setup record's language
    const char* opened;       // status panel 2 with the port open
    const char* testName;     // a test the unit carries out for a while
    const char* completed;    // its outcome
};

class Walkthrough : public GuiFixture, public ::testing::WithParamInterface<Language> {};

TEST_P(Walkthrough, WholeSession) {
    const Language& lang = GetParam();
    setDatabaseLanguage(lang.setupRecord);
    start(/*virtualTime=*/false);
    auto& u = f();

    ASSERT_TRUE(openPort(virtualEngine()));
    ASSERT_TRUE(waitFor([&] { return w().portOpen(); }, 3000));
    EXPECT_EQ(w().statusPanel(2)->text(), QString::fromUtf8(lang.opened));

    u.ButtonGO->click();
    ASSERT_TRUE(waitFor([&] { return u.PCmain->isTabVisible(1); }, 10000))
        << boxes.join("\n").toStdString();
    pump(400);  // the set-up is made again by the outcome that follows the identification
    EXPECT_EQ(u.MemoID->text(), "E43A");
    EXPECT_EQ(u.MemoID->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_TRUE(u.PCmain->isTabVisible(2));
    EXPECT_TRUE(u.GroupBoxDTC->isVisible());

    u.bReadDTC->click();
    ASSERT_TRUE(waitFor([&] { return u.lwCodeError->rowCount() > 0; }, 5000));
    EXPECT_EQ(u.lwCodeError->item(0, 0)->text(), "01");

    // Three parameters polled on the data-stream tab.
    u.PCmain->setCurrentWidget(u.TabSheet3);
    for (int i = 0; i < 3; ++i) {
        const int polled = u.ListViewDestination->rowCount();
        u.ListViewSource->setCurrentCell(0, 0);
        u.bAddSingle->click();
        ASSERT_TRUE(waitFor([&] { return u.ListViewDestination->rowCount() == polled + 1; }, 2000));
    }
    auto values = [&] {
        QStringList v;
        for (int r = 0; r < 3; ++r) v << u.ListViewDestination->item(r, 1)->text();
        return v;
    };
    ASSERT_TRUE(waitFor([&] { return !values().contains("0"); }, 5000))
        << values().join(",").toStdString();
    const QStringList first = values();
    EXPECT_TRUE(waitFor([&] { return values() != first; }, 8000)) << first.join(",").toStdString();

    // "<<" returns them all; the driver steps slow down to keep-alive, so the test below runs
    // for more than one outcome period and its progress window is seen.
    u.bDelAll->click();
    ASSERT_TRUE(waitFor([&] { return u.ListViewDestination->rowCount() == 0; }, 2000));

    // A running test: the progress window, then its outcome in the information window.
    u.PCmain->setCurrentWidget(u.TabSheet1);
    const int test = u.ComboSelTest->findText(QString::fromUtf8(lang.testName));
    ASSERT_GE(test, 0);
    u.ComboSelTest->setCurrentIndex(test);
    u.tbTest->click();
    ASSERT_TRUE(waitFor([&] { return program->fTestProgress->isVisible(); }, 3000))
        << boxes.join("\n").toStdString()
        << " | info: " << program->formInfo->message().toStdString() << " visible "
        << program->formInfo->isVisible() << " | test list enabled " << u.ComboSelTest->isEnabled();
    EXPECT_EQ(program->fTestProgress->form().labNameTest->text(), QString::fromUtf8(lang.testName));
    ASSERT_TRUE(waitFor([&] { return program->formInfo->isVisible(); }, 5000));
    EXPECT_EQ(program->formInfo->message(), QString::fromUtf8(lang.completed));
    EXPECT_TRUE(waitFor([&] { return !program->fTestProgress->isVisible(); }, 1000));
    program->formInfo->close();

    u.ButtonEnd->click();
    ASSERT_TRUE(waitFor([&] { return u.ButtonGO->isEnabled(); }, 2000));
    u.menuitem_ClosePort->trigger();
    ASSERT_TRUE(waitFor([&] { return !w().portOpen(); }, 2000));
    EXPECT_TRUE(u.PCmain->isHidden());

    EXPECT_TRUE(w().close());
    QFile cfg(QString::fromStdString(user_ + "vex.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(cfg.readAll());
    EXPECT_TRUE(text.contains("Device=sim:" + QString(DARVEX_DATA_DIR) + "scenarios/engine.json"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("BaudRate=9600")) << text.toStdString();
    EXPECT_TRUE(text.contains("[History]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lines=0")) << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// A quick technician: Start, Read DTC the instant it is enabled, Stop, five sessions in a row;
// each lists the unit's codes, and they stay listed.
using QuickTechnician = GuiFixture;

TEST_F(QuickTechnician, ReadsTheCodesTheInstantTheyAreOfferedFiveTimes) {
    start(/*virtualTime=*/false);
    auto& u = f();
    ASSERT_TRUE(openPort(virtualEngine()));
    ASSERT_TRUE(waitFor([&] { return w().portOpen(); }, 3000));
    auto codes = [&] {
        QStringList c;
        for (int r = 0; r < u.lwCodeError->rowCount(); ++r) c << u.lwCodeError->item(r, 1)->text();
        return c;
    };
    const QStringList expected = {"11 Oxygen sensor", "13 Intake air temperature sensor",
                                  "25 Barometric pressure sensor",
                                  "13 Intake air temperature sensor (stored)",
                                  "21 Engine coolant temperature sensor (stored)"};
    for (int session = 0; session < 5; ++session) {
        SCOPED_TRACE(session);
        u.ButtonGO->click();
        ASSERT_TRUE(
            waitFor([&] { return u.GroupBoxDTC->isVisible() && u.bReadDTC->isEnabled(); }, 10000))
            << boxes.join("\n").toStdString();
        u.bReadDTC->click();
        EXPECT_TRUE(waitFor([&] { return codes() == expected; }, 5000))
            << codes().join(",").toStdString();
        pump(500);  // past any later set-up step: the list stays
        EXPECT_EQ(codes(), expected) << codes().join(", ").toStdString();
        u.ButtonEnd->click();
        ASSERT_TRUE(waitFor([&] { return u.ButtonGO->isEnabled(); }, 2000));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// The virtual engine served by darvex-cli on a pseudo-terminal: the window opens it as it
// would open an adapter, through the real serial port code, and runs a session over it.
using ServedPort = GuiFixture;

TEST_F(ServedPort, ASessionOverTheRealSerialPortCode) {
    const QString link = dir_.path() + "/ecu";
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    server.start(
        QString(DARVEX_DATA_DIR) + "darvex-cli",
        {"--sim", QString(DARVEX_DATA_DIR) + "scenarios/engine.json", "serve", "--pty", link});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(link); }, 5000))
        << server.readAllStandardError().toStdString();

    start(/*virtualTime=*/false);
    auto& u = f();
    ASSERT_TRUE(openPort(link));
    ASSERT_TRUE(waitFor([&] { return w().portOpen(); }, 3000)) << boxes.join("\n").toStdString();
    u.ButtonGO->click();
    ASSERT_TRUE(
        waitFor([&] { return u.GroupBoxDTC->isVisible() && u.bReadDTC->isEnabled(); }, 10000))
        << boxes.join("\n").toStdString();
    EXPECT_EQ(u.MemoID->text(), "E43A");
    u.bReadDTC->click();
    EXPECT_TRUE(waitFor([&] { return u.lwCodeError->rowCount() == 5; }, 5000))
        << u.lwCodeError->rowCount();
    u.ButtonEnd->click();
    ASSERT_TRUE(waitFor([&] { return u.ButtonGO->isEnabled(); }, 2000));
    u.menuitem_ClosePort->trigger();
    ASSERT_TRUE(waitFor([&] { return !w().portOpen(); }, 2000));

    // A pseudo-terminal has no RTS line: one warning says so, nothing else is in the way.
    EXPECT_LE(boxes.size(), 1) << boxes.join("\n").toStdString();
    for (const QString& box : boxes) EXPECT_TRUE(box.contains("RTS")) << box.toStdString();

    ::kill(pid_t(server.processId()), SIGINT);  // Ctrl+C: the server ends and removes its link
    EXPECT_TRUE(server.waitForFinished(5000));
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(link));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Walkthrough,
    ::testing::Values(Language{"English", "Opened", "Fuel pump", "Test completed"},
                      Language{"Русский", "Открыт", "Топливный насос", "Тест выполнен"}));

}  // namespace
}  // namespace darvex
