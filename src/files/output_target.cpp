#include "files/output_target.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace darvex {

namespace fs = std::filesystem;

namespace {

bool writable(const fs::path& p) {
#ifdef _WIN32
    return ::_waccess(p.c_str(), 2) == 0;
#else
    return ::access(p.c_str(), W_OK) == 0;
#endif
}

// The path of a link itself: its folder resolved, its own name kept.
fs::path linkItself(const fs::path& p) {
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec);
    return fs::weakly_canonical(abs.parent_path(), ec) / abs.filename();
}

// Whether replacing `target` (a link is replaced, not followed) replaces `other` or the file a
// link `other` points to.
bool replaces(const fs::path& target, fs::file_type kind, const fs::path& other) {
    std::error_code ec;
    if (other.empty()) return false;
    if (kind == fs::file_type::symlink) return linkItself(target) == linkItself(other);
    return fs::equivalent(target, other, ec);
}

const char* kindText(fs::file_type kind) {
    switch (kind) {
        case fs::file_type::directory:
            return "is a folder";
        case fs::file_type::character:
        case fs::file_type::block:
            return "is a device; give a regular file";
        case fs::file_type::fifo:
            return "is a FIFO (a named pipe); give a regular file";
        case fs::file_type::socket:
            return "is a socket; give a regular file";
        default:
            return nullptr;
    }
}

}  // namespace

std::string ShortQuote(const std::string& value) {
    constexpr std::size_t kMax = 40;
    std::string q = value.size() > kMax ? value.substr(0, kMax) + "..." : value;
    for (char& c : q)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "'" + q + "'";
}

std::vector<FileInUse> SessionFiles(const std::string& scenario, const std::string& database,
                                    const std::string& key) {
    return {{scenario, "the scenario file"},
            {database, "the database in use"},
            {key, "the key of the database in use"}};
}

std::string CheckOutputTarget(const std::string& option, const std::string& file,
                              const std::vector<FileInUse>& inUse) {
    std::error_code ec;
    const fs::path target(file);
    // Without an option (the window) the messages begin with the name.
    const std::string named = (option.empty() ? "" : option + " ") + ShortQuote(file);
    const std::string about = option.empty() ? "" : option + ": ";
    const fs::file_type kind = fs::symlink_status(target, ec).type();
    if (const char* what = kindText(kind)) return named + " " + what;
    for (const FileInUse& f : inUse)
        if (replaces(target, kind, f.path)) return named + " is " + f.what + "; give another file";
    // The new file is made beside the target and renamed over it.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec))
        return about + "the folder " + ShortQuote(dir.string()) + " does not exist";
    if (!writable(dir))
        return about + "cannot write in the folder " + ShortQuote(dir.string()) + ": " +
               std::strerror(errno);
    // A file its owner made read-only stays as it is.
    if (kind == fs::file_type::regular && !writable(target))
        return about + "cannot write " + ShortQuote(file) + ": " + std::strerror(errno);
    return "";
}

}  // namespace darvex
