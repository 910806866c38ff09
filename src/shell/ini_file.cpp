#include "shell/ini_file.h"

namespace darvex {

bool IniFile::load(const std::string&) { return false; }
void IniFile::loadText(const std::string&) {}
std::string IniFile::value(const std::string&, const std::string&, const std::string& def) const { return def; }
bool IniFile::has(const std::string&, const std::string&) const { return false; }
void IniFile::setValue(const std::string&, const std::string&, const std::string&) {}
std::string IniFile::text() const { return {}; }
bool IniFile::save(const std::string&, std::string*) const { return false; }

std::string ReadIniString(const std::string&, const std::string&, const std::string&, const std::string& def) {
    return def;
}
bool WriteIniString(const std::string&, const std::string&, const std::string&, const std::string&, std::string*) {
    return false;
}

}  // namespace darvex
