#pragma once
// A small INI editor that changes only the key it is asked to change: every other section, key,
// comment, blank line and line end of the file stays as it stands (QSettings would rewrite the
// whole file). Section and key names match without regard to letter case.

#include <string>
#include <vector>

namespace darvex {

class IniFile {
public:
    // Reads the file; a missing or unreadable file gives an empty document.
    bool load(const std::string& path);
    void loadText(const std::string& text);

    // The value of key in section, or def when absent. Values are read up to 2047 characters.
    std::string value(const std::string& section, const std::string& key, const std::string& def = "") const;
    bool has(const std::string& section, const std::string& key) const;

    // Replaces the key's value in place, or adds the key at the end of its section, adding the
    // section at the end of the file when it is missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);

    std::string text() const;

    // Writes the whole document to a temporary file beside path and renames it over path, so a
    // failed write leaves the old file untouched. False with a message on failure.
    bool save(const std::string& path, std::string* error) const;

private:
    std::vector<std::string> lines_;  // without their line ends
    std::string eol_ = "\n";          // the file's own line end (CR LF files stay CR LF)
    bool endsWithEol_ = true;
};

// One-shot helpers in the manner of the system's private-profile calls.
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def);
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value, std::string* error);

}  // namespace darvex
