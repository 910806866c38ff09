#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/config_file.h"
#include "shell/ini_file.h"
#include "support/message_boxes.h"

using namespace darvex;

namespace {

std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

void WriteAll(const std::string& path, const std::string& text) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace

TEST(ReadConfig, ValuesAndDefaults) {
    const struct {
        const char* file;  // nullptr: no file
        const char* device;
        const char* baud;
        int lines;
    } cases[] = {
        {nullptr, "", "9600", 0},
        {"", "", "9600", 0},
        {"[ComPort]\nDevice=/dev/ttyUSB0\nBaudRate=19200\n[History]\nLines=12\n", "/dev/ttyUSB0",
         "19200", 12},
        {"[comport]\ndevice = COM3 \n[HISTORY]\nLINES=0x1F\n", "COM3", "9600",
         31},  // any case, blanks
        {"[History]\nLines=abc\n", "", "9600", 0},
        {"[History]\nLines=12abc\n", "", "9600", 0},
        {"[History]\nLines=-7\n", "", "9600", -7},
        {"[History]\nLines=99999999999\n", "", "9600", 0},
        {"[History]\nLines=\n", "", "9600", 0},
        {"[Other]\nDevice=x\n[ComPort]\n; Device=commented\nDevice=a=b\n", "a=b", "9600", 0},
        {"[ComPort]\r\nDevice=COM1\r\nBaudRate=4800\r\n", "COM1", "4800", 0},
        {"\xEF\xBB\xBF[ComPort]\nDevice=COM2\n", "COM2", "9600", 0},
        {"[ComPort]\nDevice=first\nDevice=second\n[ComPort]\nDevice=third\n", "first", "9600", 0},
        {"Device=outside\n[ComPort]\n", "", "9600", 0},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    for (const auto& c : cases) {
        QFile::remove(QString::fromStdString(path));
        if (c.file) WriteAll(path, c.file);
        const VexConfig v = ReadConfig(path);
        EXPECT_EQ(v.Device, c.device) << (c.file ? c.file : "<none>");
        EXPECT_EQ(v.BaudRate, c.baud) << (c.file ? c.file : "<none>");
        EXPECT_EQ(v.Lines, c.lines) << (c.file ? c.file : "<none>");
    }
}

TEST(ReadConfig, LongValueIsCut) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    WriteAll(path, "[ComPort]\nDevice=" + std::string(5000, 'x') + "\n");
    EXPECT_EQ(ReadConfig(path).Device.size(), 2047u);
}

TEST(SaveConfig, KeepsEverythingElse) {
    const struct {
        const char* before;  // nullptr: no file
        const char* after;
    } cases[] = {
        {nullptr, "[ComPort]\nDevice=sim:engine.json\nBaudRate=19200\n[History]\nLines=3\n"},
        {"; my adapter\n[comport]\nbaudrate=4800\n\n[Extra]\nkey=value\n",
         "; my adapter\n[comport]\nbaudrate=19200\nDevice=sim:engine.json\n\n[Extra]\nkey=value\n"
         "[History]\nLines=3\n"},
        {"[ComPort]\r\nDevice=COM1\r\n[History]\r\nLines=0\r\n# end\r\n",
         "[ComPort]\r\nDevice=sim:engine.json\r\nBaudRate=19200\r\n[History]\r\nLines=3\r\n# "
         "end\r\n"},
        {"[History]\nLines=1",
         "[History]\nLines=3\n[ComPort]\nDevice=sim:engine.json\nBaudRate=19200\n"},
        {"\xEF\xBB\xBF[ComPort]\nDevice=x\n[History]\nLines=9\n",
         "\xEF\xBB\xBF[ComPort]\nDevice=sim:engine.json\nBaudRate=19200\n[History]\nLines=3\n"},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    VexConfig v;
    v.Device = "sim:engine.json";
    v.BaudRate = "19200";
    v.Lines = 3;
    for (const auto& c : cases) {
        QFile::remove(QString::fromStdString(path));
        if (c.before) WriteAll(path, c.before);
        std::string error;
        EXPECT_TRUE(SaveConfig(path, v, &error)) << error;
        EXPECT_EQ(ReadAll(path), c.after) << (c.before ? c.before : "<none>");
        const VexConfig back = ReadConfig(path);
        EXPECT_EQ(back.Device, v.Device);
        EXPECT_EQ(back.BaudRate, v.BaudRate);
        EXPECT_EQ(back.Lines, v.Lines);
    }
}

TEST(SaveConfig, DefaultsOnFirstStartAndValuesStayOnOneLine) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    VexConfig v;
    ASSERT_TRUE(SaveConfig(path, v, nullptr));
    EXPECT_EQ(ReadAll(path), "[ComPort]\nDevice=\nBaudRate=9600\n[History]\nLines=0\n");
    v.Device = "/dev/ttyS0\n[History]\nLines=5";
    ASSERT_TRUE(SaveConfig(path, v, nullptr));
    EXPECT_EQ(ReadConfig(path).Lines, 0);
}

// Fast polling lives in a section of our own, written only once it has been switched on, so a
// file of the original layout stays as it was until then.
TEST(SaveConfig, FastPollingInItsOwnSection) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    VexConfig v;
    v.FastPolling = true;
    ASSERT_TRUE(SaveConfig(path, v, nullptr));
    EXPECT_EQ(ReadAll(path),
              "[ComPort]\nDevice=\nBaudRate=9600\n[History]\nLines=0\n[Darvex]\nFastPolling=1\n");
    EXPECT_TRUE(ReadConfig(path).FastPolling);
    v.FastPolling = false;
    ASSERT_TRUE(SaveConfig(path, v, nullptr));
    EXPECT_EQ(ReadAll(path),
              "[ComPort]\nDevice=\nBaudRate=9600\n[History]\nLines=0\n[Darvex]\nFastPolling=0\n");
    EXPECT_FALSE(ReadConfig(path).FastPolling);
    WriteAll(path, "[Darvex]\nFastPolling=yes\n");  // not a number: off
    EXPECT_FALSE(ReadConfig(path).FastPolling);
}

// "Do not ask again" before clearing the codes is kept as a plain 0; anything else, a file
// without it or one that cannot be read, asks.
TEST(SaveConfig, AskBeforeClearIsKeptAsZeroAndAnythingOddAsks) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("vex.cfg").toStdString();
    VexConfig v;
    v.AskBeforeClear = false;
    ASSERT_TRUE(SaveConfig(path, v, nullptr));
    EXPECT_EQ(ReadAll(path),
              "[ComPort]\nDevice=\nBaudRate=9600\n[History]\nLines=0\n[Darvex]\n"
              "AskBeforeClear=0\n");
    EXPECT_FALSE(ReadConfig(path).AskBeforeClear);
    for (const char* odd : {"1", "no", "00", "", "0x0", "-0"}) {
        WriteAll(path, std::string("[Darvex]\nAskBeforeClear=") + odd + "\n");
        EXPECT_TRUE(ReadConfig(path).AskBeforeClear) << odd;
    }
    EXPECT_TRUE(ReadConfig(dir.filePath("none.cfg").toStdString()).AskBeforeClear);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.cfg")));  // there, but not a file
    EXPECT_TRUE(ReadConfig(dir.filePath("folder.cfg").toStdString()).AskBeforeClear);
}

TEST(SaveConfig, FailedWriteNamesThePathAndKeepsTheOldFile) {
    QTemporaryDir dir;
    // A folder that cannot hold files (its "parent" is a plain file), in either language.
    WriteAll(dir.filePath("plain").toStdString(), "x");
    const std::string inFile = dir.filePath("plain/vex.cfg").toStdString();
    std::string error;
    EXPECT_FALSE(SaveConfig(inFile, VexConfig{}, &error));
    EXPECT_EQ(error, "Unable to write to " + inFile + ": " + std::strerror(ENOTDIR));
    EXPECT_FALSE(SaveConfig(inFile, VexConfig{}, &error, "ru"));
    EXPECT_EQ(error, "Невозможно записать в " + inFile + ": " + std::strerror(ENOTDIR));

    // A vex.cfg that exists but cannot be read is not replaced by a file of three keys.
    const std::string asDir = dir.filePath("dircfg").toStdString();
    QDir().mkpath(QString::fromStdString(asDir));
    EXPECT_FALSE(SaveConfig(asDir, VexConfig{}, &error));
    EXPECT_EQ(error, "Unable to write to " + asDir + ": it is a folder");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(asDir)).isDir());

    if (geteuid() == 0) return;  // the owner's permission bits do not stop root
    const std::string locked = dir.filePath("locked.cfg").toStdString();
    WriteAll(locked, "[Keep]\nme=1\n");
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::Permissions());
    EXPECT_FALSE(SaveConfig(locked, VexConfig{}, &error));
    QFile::setPermissions(QString::fromStdString(locked),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(locked), "[Keep]\nme=1\n");

    QDir ro(dir.filePath("ro"));
    ro.mkpath(".");
    const std::string roCfg = ro.filePath("vex.cfg").toStdString();
    WriteAll(roCfg, "[ComPort]\nDevice=old\n");
    QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(SaveConfig(roCfg, VexConfig{}, &error));
    QFile::setPermissions(ro.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadAll(roCfg), "[ComPort]\nDevice=old\n");
}

// vex.cfg is read at start: whatever stands in its place is refused before it is read whole or
// waited on, named with the reason, and never written over.
TEST(ReadConfig, HostileFilesAreNamedAndNeverWrittenOver) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.cfg");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link.cfg")));
    QDir().mkpath(dir.filePath("folder.cfg"));
    std::string big = "[ComPort]\nDevice=/dev/ttyUSB7\n";
    big.resize(1024 * 1024 + 1, '\n');
    WriteAll(dir.filePath("big.cfg").toStdString(), big);
    // Windows Notepad's "Unicode": UTF-16 little-endian with a byte-order mark.
    const QString notepadText = "[ComPort]\r\nDevice=/dev/ttyUSB7\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const QChar c : notepadText)
        utf16 += std::string{char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
    WriteAll(dir.filePath("utf16.cfg").toStdString(), utf16);
    WriteAll(dir.filePath("nul.cfg").toStdString(),
             std::string("[ComPort]\nDevice=/dev/ttyUSB7\n\0\0", 32));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"fifo.cfg", "not a regular file"}, {"link.cfg", "not a regular file"},
        {"folder.cfg", "it is a folder"},   {"big.cfg", "larger than 1024 kB"},
        {"utf16.cfg", "it is in UTF-16"},   {"nul.cfg", "NUL bytes"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.filePath(c.name).toStdString();
        const std::string before =
            QFileInfo(QString::fromStdString(path)).isFile() ? ReadAll(path) : "";
        std::string problem;
        const VexConfig config = ReadConfig(path, &problem);
        EXPECT_EQ(config.Device, "") << c.name;
        EXPECT_EQ(config.BaudRate, "9600") << c.name;
        EXPECT_NE(problem.find("The settings file is not read; the defaults are used and it is not "
                               "written over: " +
                               path),
                  std::string::npos)
            << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        VexConfig changed;
        changed.Device = "/dev/ttyUSB0";
        std::string error;
        EXPECT_FALSE(SaveConfig(path, changed, &error)) << c.name;
        if (!before.empty()) {
            EXPECT_EQ(ReadAll(path), before) << c.name;
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Up to the bound, and through a link to a file, it is read as ever.
    big.resize(1024 * 1024);
    WriteAll(dir.filePath("limit.cfg").toStdString(), big);
    ASSERT_TRUE(QFile::link(dir.filePath("limit.cfg"), dir.filePath("tolimit.cfg")));
    std::string problem;
    EXPECT_EQ(ReadConfig(dir.filePath("tolimit.cfg").toStdString(), &problem).Device,
              "/dev/ttyUSB7");
    EXPECT_EQ(problem, "");
}

// Settings that cannot be written as the program quits: the reason is shown with Retry and Quit
// without saving; the program quits only when saved or told to, and the old file stays.
TEST(SaveConfigOnExit, RetryOrQuitWithoutSaving) {
    QTemporaryDir dir;
    // A folder that cannot hold files, whoever runs the test: its "parent" is a plain file.
    WriteAll(dir.filePath("plain").toStdString(), "x");
    const std::string path = dir.filePath("plain/vex.cfg").toStdString();
    const struct {
        std::vector<int> choices;  // the answers given, in order
        bool quits;
        std::size_t asked;
    } cases[] = {
        {{2}, true, 1},        // Quit without saving
        {{1, 1, 2}, true, 3},  // Retry twice, then quit
        {{}, false, 1},        // the box went away: the program stays
        {{1}, false, 2},       // Retry, then the box went away
    };
    for (const auto& c : cases) {
        RecordedBoxes boxes;
        boxes.choices = c.choices;
        EXPECT_EQ(SaveConfigOnExit(path, VexConfig{}, boxes), c.quits);
        ASSERT_EQ(boxes.boxes.size(), c.asked);
        for (const auto& b : boxes.boxes) {
            EXPECT_EQ(b.kind, "question");
            EXPECT_EQ(b.text, "Unable to write to " + path + ": " + std::strerror(ENOTDIR));
        }
    }

    // Saved at the first try: no question.
    RecordedBoxes boxes;
    const std::string good = dir.filePath("vex.cfg").toStdString();
    EXPECT_TRUE(SaveConfigOnExit(good, VexConfig{}, boxes, "ru"));
    EXPECT_TRUE(boxes.boxes.empty());

    // A read-only folder keeps the old file whole (the owner's bits do not stop root).
    if (geteuid() == 0) return;
    QDir ro(dir.filePath("ro"));
    ro.mkpath(".");
    const std::string roCfg = ro.filePath("vex.cfg").toStdString();
    WriteAll(roCfg, "[ComPort]\nDevice=old\n");
    QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    boxes.choices = {2};
    EXPECT_TRUE(SaveConfigOnExit(roCfg, VexConfig{}, boxes));
    QFile::setPermissions(ro.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to write to " + roCfg + ": " + std::strerror(EACCES));
    EXPECT_EQ(ReadAll(roCfg), "[ComPort]\nDevice=old\n");
}
