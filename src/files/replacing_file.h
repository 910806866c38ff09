#pragma once
// How every output file is written: into a new file beside the target, made exclusively under a
// random name (O_CREAT|O_EXCL|O_NOFOLLOW: never through a link someone planted, never over a
// file that is there), then renamed over the target. The target is always the old file or the
// new one, never part of either; a link in the target's place is replaced, its target left
// alone. Writes are whole or not at all: one the disk cannot take whole (full, or over the
// file-size limit) is taken back, so the file ends with the last whole write.
//
// The target is checked first by CheckOutputTarget (output_target.h).

#include <cstdint>
#include <string>

namespace darvex {

class ReplacingFile {
public:
    explicit ReplacingFile(std::string target) : target_(std::move(target)) {}
    ~ReplacingFile();  // a file never renamed over the target is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the new file. False with the system's reason in `error`.
    bool open(std::string& error);
    // Appends all of `data`, or nothing. False with the system's reason in `error`.
    bool write(const std::string& data, std::string& error);
    // Renames the new file over the target; later writes append to it there.
    bool commit(std::string& error);
    // Closes the file; a new file not yet renamed is removed.
    void close();

    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temp_; }

    // `text` as the whole of `target` in one step.
    static bool Replace(const std::string& target, const std::string& text, std::string& error);

private:
    std::string target_;
    std::string temp_;  // while not yet renamed
    int fd_ = -1;
    int64_t size_ = 0;  // what has been written whole
};

}  // namespace darvex
