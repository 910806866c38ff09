#pragma once
// Where the program's files live. The data folder holds what ships with the program (Language/,
// Reports/, the manuals, scenarios/, the sample vex.abs); the user folders hold what the user
// changes (vex.cfg; the working copy of vex.abs and its vex.key). A build tree or an unpacked copy
// keeps everything beside the executable; an installed program reads ../share/darvex and writes
// to the user's XDG folders.

#include <string>

namespace darvex {

struct AppPaths {
    std::string dataDir;      // Language/, Reports/, darvex.html, scenarios/; ends with '/'
    std::string configDir;    // vex.cfg; ends with '/'
    std::string userDataDir;  // vex.abs and vex.key; ends with '/'
};

// exeDir: the executable's folder (with or without a trailing '/').
AppPaths ResolveAppPaths(const std::string& exeDir);
// The same with the executable folder's writability given instead of tested.
AppPaths ResolveAppPaths(const std::string& exeDir, bool exeDirWritable);

// Creates the user folders and, on first start, copies vex.abs and vex.key from the data folder
// into userDataDir (vex.key stays readable by its owner only). Files already there are kept.
// False with a message naming the folder or file on failure.
bool PrepareUserFiles(const AppPaths& paths, std::string* error);

}  // namespace darvex
