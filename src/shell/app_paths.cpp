#include "shell/app_paths.h"

namespace darvex {

AppPaths ResolveAppPaths(const std::string& exeDir) {
    std::string d = exeDir;
    if (d.empty() || d.back() != '/') d += '/';
    return {d, d, d};
}

bool PrepareUserFiles(const AppPaths&, std::string*) { return true; }

}  // namespace darvex
