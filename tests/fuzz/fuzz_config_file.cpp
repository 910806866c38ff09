// vex.cfg: the reader at start and the editor that writes it back, on any bytes. A file that
// is read is written back with only the program's keys changed; a refused one is never written.

#include <cstdint>
#include <string>

#include "fuzz/start_file_fuzz.h"
#include "shell/config_file.h"
#include "shell/ini_file.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteInput("vex.cfg", data, size).toStdString();
    std::string problem;
    VexConfig c = ReadConfig(path, &problem);
    IniFile ini;
    ini.loadText(bytes);
    if (problem.empty() && ini.text() != bytes) __builtin_trap();  // every line kept as it was
    c.Device = "sim:engine.json";
    std::string error;
    const bool saved = SaveConfig(path, c, &error);
    if (!problem.empty() && saved) __builtin_trap();
    if (saved && ReadConfig(path).Device != c.Device) __builtin_trap();
    return 0;
}
