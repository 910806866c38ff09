#pragma once
// A small INI editor that changes only the key it is asked to change: every other section, key,
// comment, blank line and line end of the file stays as it stands (QSettings would rewrite the
// whole file). Section and key names match without regard to letter case.

#include <string>
#include <vector>

namespace darvex {

class IniFile {
public:
    // Reads the file (ReadStartFile: a regular file of at most 1 MB, not UTF-16); a missing
    // file gives an empty document. False when the file exists but is refused or cannot be
    // read, with the reason in `why` (the document is then empty, and saving it would lose the
    // file's lines).
    bool load(const std::string& path, std::string* why = nullptr);
    void loadText(const std::string& text);

    // The value of key in section, or def when absent. Values are read up to 2047 characters.
    std::string value(const std::string& section, const std::string& key,
                      const std::string& def = "") const;
    bool has(const std::string& section, const std::string& key) const;

    // Replaces the key's value in place, or adds the key at the end of its section, adding the
    // section at the end of the file when it is missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);

    std::string text() const;

    // Writes the whole document to a temporary file beside path and renames it over path, so a
    // failed write leaves the old file untouched. False with a message on failure.
    bool save(const std::string& path, std::string* error) const;

private:
    struct Line {
        std::string body;  // the line as it stands, without its line end
        std::string eol;   // "\r\n", "\n", "\r" or empty for a last line without one
    };
    // The section's header line and the line after its last non-blank line; npos when absent.
    bool findSection(const std::string& section, std::size_t* header, std::size_t* end) const;
    std::size_t findKey(std::size_t header, std::size_t end, const std::string& key) const;

    std::string bom_;  // a leading UTF-8 byte-order mark, written back as found
    std::vector<Line> lines_;
    std::string eol_ = "\n";  // line end for added lines: the file's first one
};

// One-shot helpers in the manner of the system's private-profile calls.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def);
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value, std::string* error);

}  // namespace darvex
