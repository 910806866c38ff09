#pragma once
// The one check of a file the programs are told to write (darvex-cli's --csv, --record, --pdf
// and --png; the window's File > Record and Export to PDF), made before anything starts. Every
// output is written through ReplacingFile (replacing_file.h), a new file beside the target
// renamed over it: a symbolic link in the target's place is replaced, never written through,
// and an existing file is replaced whole. What is left to refuse is a target that is no file to
// replace (a folder, a device, a FIFO, a socket) and a file the session itself reads.

#include <string>
#include <vector>

namespace darvex {

struct FileInUse {
    std::string path;
    std::string what;  // for the message: "the scenario file", "the database in use", ...
};

// The files a session reads, which no output may replace: its scenario (empty for a car), the
// database and its key.
std::vector<FileInUse> SessionFiles(const std::string& scenario, const std::string& database,
                                    const std::string& key);

// Empty, or what is wrong with writing `file`, beginning with `option` ("--csv", "--pdf"; none
// for the window) and the quoted name: a folder, a device, a FIFO or a socket; one of `inUse` (by
// any name, hard link, or the file behind a link that is in use); a folder that does not exist or
// does not take new files; an existing file that may not be written (with the system's reason).
std::string CheckOutputTarget(const std::string& option, const std::string& file,
                              const std::vector<FileInUse>& inUse);

// A value quoted for a message: at most 40 characters of it, control characters as "?".
std::string ShortQuote(const std::string& value);

}  // namespace darvex
