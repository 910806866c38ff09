#include "shell/config_file.h"

namespace darvex {

VexConfig ReadConfig(const std::string&) { return {}; }
bool SaveConfig(const std::string&, const VexConfig&, std::string*, const std::string&) { return false; }

}  // namespace darvex
