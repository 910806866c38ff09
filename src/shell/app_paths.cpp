#include "shell/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include "shell/qt_text.h"

namespace darvex {

namespace {

std::string WithSlash(std::string d) {
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

bool IsDir(const std::string& d) {
    return QFileInfo(Q(d)).isDir();
}

// The shipped files are beside the executable in a build tree or an unpacked copy.
bool HoldsData(const std::string& d) {
    return IsDir(d + "Language");
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
std::string XdgDir(const char* variable, const char* belowHome) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return WithSlash(v);
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    if (appData && *appData) return WithSlash(QDir::fromNativeSeparators(appData).toStdString());
#endif
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home && *home ? home : QDir::homePath().toStdString())) +
           belowHome;
}

// Copies from to to through a temporary file, so an interrupted copy never leaves a partial
// file that a later start would take for the real one.
bool CopyOnce(const std::string& from, const std::string& to, bool ownerOnly, std::string* error) {
    if (QFileInfo::exists(Q(to)) || !QFileInfo::exists(Q(from))) return true;
    const QString tmp = Q(to) + ".part";
    QFile::remove(tmp);
    bool ok = QFile::copy(Q(from), tmp);
    if (ok && ownerOnly)
        ok = QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    else if (ok)
        ok = QFile::setPermissions(tmp, QFile::permissions(tmp) | QFile::WriteOwner);
    if (ok) ok = QFile::rename(tmp, Q(to));
    if (!ok) {
        QFile::remove(tmp);
        if (error) *error = "Unable to copy " + from + " to " + to;
    }
    return ok;
}

}  // namespace

AppPaths ResolveAppPaths(const std::string& exeDir) {
    return ResolveAppPaths(exeDir, QFileInfo(Q(WithSlash(exeDir))).isWritable());
}

AppPaths ResolveAppPaths(const std::string& exeDir, bool exeDirWritable) {
    const std::string exe = WithSlash(exeDir);
    AppPaths p;
    const std::string shared = WithSlash(QDir::cleanPath(Q(exe + "../share/darvex")).toStdString());
    p.dataDir = HoldsData(exe) || !HoldsData(shared) ? exe : shared;
    if (exeDirWritable) {
        p.configDir = exe;
        p.userDataDir = exe;
    } else {
        p.configDir = XdgDir("XDG_CONFIG_HOME", ".config/") + "darvex/";
        p.userDataDir = XdgDir("XDG_DATA_HOME", ".local/share/") + "darvex/";
    }
    return p;
}

bool PrepareUserFiles(const AppPaths& paths, std::string* error) {
    for (const std::string& d : {paths.configDir, paths.userDataDir}) {
        if (!QDir().mkpath(Q(d))) {
            if (error) *error = "Unable to create the folder " + d;
            return false;
        }
    }
    if (QDir(Q(paths.userDataDir)) == QDir(Q(paths.dataDir))) return true;
    return CopyOnce(paths.dataDir + "vex.abs", paths.userDataDir + "vex.abs", false, error) &&
           CopyOnce(paths.dataDir + "vex.key", paths.userDataDir + "vex.key", true, error);
}

}  // namespace darvex
