// File > Record in the desktop program: the engine records the session, the window says so in
// the status bar, and the recording comes back in the adapter dialog as a virtual ECU.

#include <QDateTime>
#include <QStatusBar>
#include <sys/stat.h>
#include <unistd.h>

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
        f.setFileTime(QDateTime::currentDateTime().addDays(-1 - i),
                      QFileDevice::FileModificationTime);
    }
    const auto entries = RecordingEntries(w().recordingsDir(), "Recording: ", 5, "en");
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

// The one check of an output file guards File > Record: the database and key in use, a FIFO and
// a folder are refused with one error box and left as they were; a link is replaced by the
// recording, its target left alone.
TEST_F(Recording, HostileTargetsAreRefusedOrReplaced) {
    start(true);
    const std::string user = user_;
    QDir().mkpath(QString::fromStdString(user + "folder.json"));
    ASSERT_EQ(mkfifo((user + "fifo.json").c_str(), 0600), 0);
    // The scenario the virtual ECU plays, by a copy of its own.
    const std::string scenario = user + "engine.json";
    ASSERT_TRUE(QFile::copy(QString(DARVEX_DATA_DIR) + "scenarios/engine.json",
                            QString::fromStdString(scenario)));
    ASSERT_TRUE(openPort(QString::fromStdString(kSimPrefix + scenario)));
    run(10);
    const struct {
        std::string file, message;
    } cases[] = {
        {scenario, "is the scenario file"},
        {user + "vex.abs", "is the database in use"},
        {user + "vex.key", "is the key of the database in use"},
        {user + "fifo.json", "is a FIFO"},
        {user + "folder.json", "is a folder"},
    };
    for (const auto& c : cases) {
        QFile before(QString::fromStdString(c.file));
        const qint64 size = QFileInfo(before).size();
        w().chooseRecordingFile = [&](const QString&) { return QString::fromStdString(c.file); };
        boxes.clear();
        f().menuitem_Record->trigger();
        run(10);
        ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }, 2000)) << c.file;
        ASSERT_EQ(boxes.size(), 1) << c.file;
        EXPECT_TRUE(boxes[0].contains(QString::fromStdString(c.message))) << boxes[0].toStdString();
        EXPECT_FALSE(f().menuitem_Record->isChecked());
        EXPECT_EQ(QFileInfo(QString::fromStdString(c.file)).size(), size) << c.file;
    }
    struct stat st {};
    ASSERT_EQ(lstat((user + "fifo.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    QFile victim(QString::fromStdString(user + "victim"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("victim");
    victim.close();
    ASSERT_TRUE(QFile::link(victim.fileName(), QString::fromStdString(user + "link.json")));
    w().chooseRecordingFile = [&](const QString&) {
        return QString::fromStdString(user + "link.json");
    };
    boxes.clear();
    f().menuitem_Record->trigger();
    run(10);
    EXPECT_TRUE(f().menuitem_Record->isChecked()) << boxes.join("\n").toStdString();
    f().menuitem_Record->trigger();
    run(10);
    EXPECT_FALSE(QFileInfo(QString::fromStdString(user + "link.json")).isSymLink());
    EXPECT_NO_THROW(LoadScenarioFile(user + "link.json"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("victim"));
}

}  // namespace
}  // namespace darvex
