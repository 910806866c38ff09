/*
 * Writes an output file by creating a new file under a random name beside the target, appending to
 * it, and renaming it over the target. open must come first: it sets fd_ and temp_, and write and
 * commit fail with EBADF while fd_ is negative. size_ counts the bytes taken whole, so a failed
 * write can cut the file back to it. close and the destructor remove a temporary that was never
 * renamed, and Replace runs open, write and commit in that order, stopping at the first failure.
 */
#include "files/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace darvex {

namespace {

// A name nobody can guess ahead: the target's name, 12 random hexadecimal digits, ".tmp".
std::string randomName(const std::string& target) {
    // Seeded once per process and shared by every call; the mask keeps 48 bits, which %012llx
    // prints as exactly 12 hexadecimal digits, so the suffix is 17 characters and fits the buffer.
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
    return target + suffix;
}

#ifdef _WIN32
int openNew(const std::string& path) {
    int fd = -1;
    ::_sopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
               _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return fd;
}
long writeSome(int fd, const char* data, std::size_t n) {
    // _write takes an unsigned count, so one request is capped at 1 GiB; the loop in write sends
    // the rest in later calls.
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
}
bool truncateTo(int fd, int64_t size) {
    return ::_chsize_s(fd, size) == 0 && ::_lseeki64(fd, size, SEEK_SET) == size;
}
void closeFd(int fd) {
    ::_close(fd);
}
#else
int openNew(const std::string& path) {
    // O_EXCL fails on any existing name and O_NOFOLLOW on a link there; open retries only on
    // EEXIST.
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
}
long writeSome(int fd, const char* data, std::size_t n) {
    return ::write(fd, data, n);
}
bool truncateTo(int fd, int64_t size) {
    // The position moves back too, so the next write continues at the end of the last whole write
    // rather than past a hole.
    return ::ftruncate(fd, size) == 0 && ::lseek(fd, size, SEEK_SET) == size;
}
void closeFd(int fd) {
    ::close(fd);
}
#endif

}  // namespace

ReplacingFile::~ReplacingFile() {
    close();
}

bool ReplacingFile::open(std::string& error) {
    close();
    // Up to 100 names are tried; only a name collision leads to another try, any other error stops
    // at once and its errno becomes the message.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = randomName(target_);
        fd_ = openNew(name);
        if (fd_ >= 0) {
            temp_ = name;
            size_ = 0;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = std::strerror(errno);
    return false;
}

bool ReplacingFile::write(const std::string& data, std::string& error) {
    if (fd_ < 0) {
        error = std::strerror(EBADF);
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const long n = writeSome(fd_, data.data() + done, data.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A call that wrote zero bytes made no progress and is reported as a full disk.
        error = std::strerror(n < 0 ? errno : ENOSPC);
        // size_ still holds the length before this call, so every byte of data that did go in is
        // cut off.
        truncateTo(fd_, size_);  // the part that went is taken back
        return false;
    }
    size_ += int64_t(done);
    return true;
}

bool ReplacingFile::commit(std::string& error) {
    if (fd_ < 0 || temp_.empty()) {
        error = std::strerror(EBADF);
        return false;
    }
#ifdef _WIN32
    // A file open here cannot be renamed: closed, renamed, opened again to append.
    closeFd(fd_);
    fd_ = -1;
    // On failure the temporary is removed and temp_ cleared, so close removes nothing later; fd_
    // is already -1, so later writes fail with EBADF.
    if (!::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = "the file could not be renamed (error " + std::to_string(::GetLastError()) + ")";
        std::remove(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    ::_sopen_s(&fd_, target_.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
               0);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
#else
    // On failure temp_ and fd_ stay set, so close later removes the temporary and the target keeps
    // its old content; on success fd_ now writes to the renamed file.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    temp_.clear();
#endif
    return true;
}

void ReplacingFile::close() {
    if (fd_ >= 0) closeFd(fd_);
    fd_ = -1;
    // Cleared after removal so a second close, such as the destructor after one, removes nothing.
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
}

bool ReplacingFile::Replace(const std::string& target, const std::string& text,
                            std::string& error) {
    ReplacingFile f(target);
    // && stops at the first failing step, leaving its reason in error.
    const bool ok = f.open(error) && f.write(text, error) && f.commit(error);
    f.close();
    return ok;
}

}  // namespace darvex
