#pragma once
// vex.cfg: the adapter's device and its rate ([ComPort]), the history line count ([History]) and
// our own choices ([Darvex]).

#include <string>

namespace darvex {

class UserMessages;

struct VexConfig {
    std::string Device;             // [ComPort] Device: a device path or "sim:" + scenario file
    std::string BaudRate = "9600";  // [ComPort] BaudRate
    int Lines = 0;                  // [History] Lines
    bool FastPolling = false;       // [Darvex] FastPolling: 1 or 0
    bool AskBeforeClear = true;     // [Darvex] AskBeforeClear: 0 stops the question, else asks
};

// Missing file, section or key give the defaults; a Lines value that is not an integer gives 0
// (a leading 0x reads hexadecimal). A file that is there but refused (not a regular file, over
// 1 MB, UTF-16, unreadable) gives the defaults too, and `problem` says which file and why in
// the language given; SaveConfig then never writes over it.
VexConfig ReadConfig(const std::string& path, std::string* problem = nullptr,
                     const std::string& language = "en");

// Writes Device, BaudRate and Lines in this order, then FastPolling and AskBeforeClear, each only
// when it differs from its default or the file already has it (a file of the original layout
// stays as it was), keeping every other line of the file. The file is replaced atomically: a failed
// write leaves the old file whole. On failure error holds "Unable to write to <path>: <the system's
// reason>" in the language given (msg::UnableToWrite).
bool SaveConfig(const std::string& path, const VexConfig& config, std::string* error,
                const std::string& language = "en");

// SaveConfig as the program quits. A failure is shown with its reason and the choice of Retry
// (the default) or Quit without saving, so settings that cannot be written never keep the user
// in the program; the old file stays as it was. True when the program may quit: saved, or
// quitting without saving chosen; false when the box went away without an answer.
bool SaveConfigOnExit(const std::string& path, const VexConfig& config, UserMessages& boxes,
                      const std::string& language = "en");

}  // namespace darvex
