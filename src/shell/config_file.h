#pragma once
// vex.cfg: the adapter's device and its rate ([ComPort]) and the history line count ([History]).

#include <string>

namespace darvex {

struct VexConfig {
    std::string Device;             // [ComPort] Device: a device path or "sim:" + scenario file
    std::string BaudRate = "9600";  // [ComPort] BaudRate
    int Lines = 0;                  // [History] Lines
};

// Missing file, section or key give the defaults; a Lines value that is not an integer gives 0
// (a leading 0x reads hexadecimal).
VexConfig ReadConfig(const std::string& path);

// Writes Device, BaudRate and Lines in this order, keeping every other line of the file. The file
// is replaced atomically: a failed write leaves the old file whole. On failure error holds
// "Unable to write to <path>" in the language given (msg::UnableToWrite).
bool SaveConfig(const std::string& path, const VexConfig& config, std::string* error,
                const std::string& language = "en");

}  // namespace darvex
