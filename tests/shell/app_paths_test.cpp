/*
 * Checks how ResolveAppPaths picks the data, config and user data folders, and how
 * PrepareUserFiles fills them. The picks depend on where the program sits, whether its folder is
 * writable, and the HOME and XDG variables. EnvGuard sets or clears a variable for one scope and
 * puts back what was there. Touch makes a file along with its parent folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/stat.h>

#include "shell/app_paths.h"

using namespace darvex;

namespace {

// Records whether the variable existed and its old value before changing it. A null value clears
// the variable.
struct EnvGuard {
    const char* name;
    std::string old;
    bool had;
    EnvGuard(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
        if (had) old = std::getenv(n);
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    // Guards destroyed in reverse order restore each case's XDG variables before the next case
    // sets them.
    ~EnvGuard() {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
};

void Touch(const QString& path, const char* text = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT in a void helper only returns from Touch, so the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(ResolveAppPaths, BuildTreeInstallAndXdg) {
    QTemporaryDir tmp;
    const std::string root = tmp.path().toStdString() + "/";
    QDir().mkpath(tmp.filePath("build/Language"));  // build tree: data beside the program
    QDir().mkpath(tmp.filePath("usr/bin"));         // installed: data in ../share/darvex
    QDir().mkpath(tmp.filePath("usr/share/darvex/Language"));
    QDir().mkpath(tmp.filePath("bare"));  // nothing anywhere

    // A folder holding Language is taken as the data folder: beside the program in the build tree,
    // ../share/darvex when installed, and the program's own folder when none has it. A writable
    // program folder also serves as config and user folder. Otherwise absolute XDG folders are
    // used, or HOME's .config and .local/share.
    const struct {
        const char* exe;
        bool writable;
        const char* xdgConfig;  // nullptr: unset
        const char* xdgData;
        std::string data, config, user;
    } cases[] = {
        {"build", true, nullptr, nullptr, root + "build/", root + "build/", root + "build/"},
        {"build/", false, "/cfg", "/dat", root + "build/", "/cfg/darvex/", "/dat/darvex/"},
        {"usr/bin", false, "/cfg", "/dat", root + "usr/share/darvex/", "/cfg/darvex/",
         "/dat/darvex/"},
        {"usr/bin", true, nullptr, nullptr, root + "usr/share/darvex/", root + "usr/bin/",
         root + "usr/bin/"},
        {"usr/bin", false, nullptr, nullptr, root + "usr/share/darvex/",
         root + "home/.config/darvex/", root + "home/.local/share/darvex/"},
        // A relative XDG folder is not a valid setting and is ignored.
        {"usr/bin", false, "rel", "", root + "usr/share/darvex/", root + "home/.config/darvex/",
         root + "home/.local/share/darvex/"},
        {"bare", true, nullptr, nullptr, root + "bare/", root + "bare/", root + "bare/"},
    };
    // HOME is fixed once for all cases, so the fall-back folders land inside the temporary tree.
    EnvGuard home("HOME", (root + "home").c_str());
    for (const auto& c : cases) {
        EnvGuard cfg("XDG_CONFIG_HOME", c.xdgConfig);
        EnvGuard dat("XDG_DATA_HOME", c.xdgData);
        const AppPaths p = ResolveAppPaths(root + c.exe, c.writable);
        EXPECT_EQ(p.dataDir, c.data) << c.exe << " " << c.writable;
        EXPECT_EQ(p.configDir, c.config) << c.exe << " " << c.writable;
        EXPECT_EQ(p.userDataDir, c.user) << c.exe << " " << c.writable;
    }
    // The plain form tests the folder itself: a temporary folder is writable.
    EXPECT_EQ(ResolveAppPaths(root + "build").configDir, root + "build/");
}

// The first run creates the config folder and copies vex.abs and vex.key into the user folder. The
// key gets mode 0600, and no .part file is left behind.
TEST(PrepareUserFiles, CopiesOnFirstStartOnlyAndKeepsTheKeyPrivate) {
    QTemporaryDir tmp;
    AppPaths p{tmp.filePath("data/").toStdString(), tmp.filePath("cfg/darvex/").toStdString(),
               tmp.filePath("share/darvex/").toStdString()};
    Touch(tmp.filePath("data/vex.abs"), "database");
    Touch(tmp.filePath("data/vex.key"), "key");
    std::string error;
    ASSERT_TRUE(PrepareUserFiles(p, &error)) << error;
    EXPECT_TRUE(QFileInfo(tmp.filePath("cfg/darvex")).isDir());
    QFile abs(tmp.filePath("share/darvex/vex.abs"));
    ASSERT_TRUE(abs.open(QIODevice::ReadOnly));
    EXPECT_EQ(abs.readAll(), "database");
    struct stat st {};
    ASSERT_EQ(stat(tmp.filePath("share/darvex/vex.key").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(tmp.filePath("share/darvex/vex.abs.part")));

    // The user's copy, once changed, is never overwritten again.
    Touch(tmp.filePath("share/darvex/vex.abs"), "edited");
    // A second run must keep the edited copy.
    ASSERT_TRUE(PrepareUserFiles(p, &error));
    abs.close();
    ASSERT_TRUE(abs.open(QIODevice::ReadOnly));
    EXPECT_EQ(abs.readAll(), "edited");

    // Nothing to copy is not a failure (opening the database reports the missing file);
    // a folder that cannot be made is, and the message names it.
    AppPaths none{tmp.filePath("empty/").toStdString(), tmp.filePath("c2/").toStdString(),
                  tmp.filePath("d2/").toStdString()};
    EXPECT_TRUE(PrepareUserFiles(none, &error));
    // "plain" is a file, so plain/cfg/ cannot be made as a folder, and the call must fail with
    // that path in its message.
    Touch(tmp.filePath("plain"));
    AppPaths bad{p.dataDir, tmp.filePath("plain/cfg/").toStdString(), p.userDataDir};
    EXPECT_FALSE(PrepareUserFiles(bad, &error));
    EXPECT_NE(error.find("plain/cfg/"), std::string::npos) << error;
}
