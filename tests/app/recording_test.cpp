// File > Record in the desktop program: the engine records the session, the window says so in
// the status bar, and the recording comes back in the adapter dialog as a virtual ECU.

#include <QDateTime>
#include <QStatusBar>

#include "gui_fixture.h"
#include "session/session.h"
#include "sim/scenario.h"

namespace darvex {
namespace {

using Recording = GuiFixture;

TEST_F(Recording, RecordsTheSessionAndListsTheRecording) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    run(10);
    const QString file = w().recordingsDir() + "/car.json";
    QString offered;
    w().chooseRecordingFile = [&](const QString& suggested) {
        offered = suggested;
        return file;
    };
    f().menuitem_Record->trigger();
    run(10);
    EXPECT_TRUE(offered.startsWith(w().recordingsDir() + "/")) << offered.toStdString();
    EXPECT_TRUE(f().menuitem_Record->isChecked());
    EXPECT_TRUE(w().recordingLabel()->isVisible());
    EXPECT_EQ(w().recordingLabel()->text(), "Recording: car.json");

    w().engine().post([](Session& s) { s.start(); });
    run(5000);
    f().menuitem_Record->trigger();  // unchecked: the recording ends
    run(10);
    EXPECT_FALSE(f().menuitem_Record->isChecked());
    EXPECT_FALSE(w().recordingLabel()->isVisible());
    const Scenario recorded = LoadScenarioFile(file.toStdString());
    EXPECT_EQ(recorded.recorded.at("id"), "E43A");
    EXPECT_EQ(recorded.recorded.at("program").rfind("darvex ", 0), 0u);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // The newest recordings first, a few of them, after the shipped scenarios.
    for (int i = 0; i < 7; ++i) {
        const QString older = w().recordingsDir() + QString("/old%1.json").arg(i);
        QFile::copy(file, older);
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-1 - i), QFileDevice::FileModificationTime);
    }
    const auto entries = RecordingEntries(w().recordingsDir(), "Recording: ", 5);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].shown, "Recording: car");
    EXPECT_EQ(entries[0].device, "sim:" + file.toStdString());
    EXPECT_EQ(entries[1].shown, "Recording: old0");
    EXPECT_EQ(entries[4].shown, "Recording: old3");
}

TEST_F(Recording, AFileThatCannotBeWrittenIsOneErrorAndNoRecording) {
    start(true);
    const QString file = QString::fromStdString(user_) + "missing/car.json";
    w().chooseRecordingFile = [&](const QString&) { return file; };
    f().menuitem_Record->trigger();
    run(10);
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }, 2000));
    EXPECT_TRUE(boxes[0].contains("missing/car.json")) << boxes[0].toStdString();
    EXPECT_FALSE(f().menuitem_Record->isChecked());
    EXPECT_FALSE(w().recordingLabel()->isVisible());

    w().chooseRecordingFile = [](const QString&) { return QString(); };  // cancelled
    f().menuitem_Record->trigger();
    run(10);
    EXPECT_FALSE(f().menuitem_Record->isChecked());
}

}  // namespace
}  // namespace darvex
