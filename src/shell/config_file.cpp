#include "shell/config_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "messages/messages.h"
#include "messages/user_messages.h"
#include "shell/ini_file.h"

namespace darvex {

namespace {

constexpr Msg kConfigRefused{
    "The settings file is not read; the defaults are used and it is not written over: %s",
    "Файл настроек не прочитан; действуют значения по умолчанию, файл не перезаписывается: %s"};

// The choice when vex.cfg cannot be written as the program quits.
constexpr Msg kRetry{"Retry", "Повторить"};
constexpr Msg kQuitWithoutSaving{"Quit without saving", "Выйти без сохранения"};

// The whole text must be an integer: decimal, or hexadecimal after 0x; a sign may lead.
// Anything else, or a number past the int range, gives 0.
int ParseLines(const std::string& text) {
    std::string t = text;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.erase(0, 2);
    }
    if (t.empty() || t[0] == '+' || t[0] == '-' || t[0] == ' ') return 0;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return 0;
    const long long s = negative ? -v : v;
    if (s < INT_MIN || s > INT_MAX) return 0;
    return static_cast<int>(s);
}

}  // namespace

VexConfig ReadConfig(const std::string& path, std::string* problem, const std::string& language) {
    IniFile ini;
    std::string why;
    if (!ini.load(path, &why) && problem)
        *problem = Format(StringTranslate(language, kConfigRefused), path + " (" + why + ")");
    VexConfig c;
    c.Device = ini.value("ComPort", "Device", "");
    c.BaudRate = ini.value("ComPort", "BaudRate", "9600");
    c.Lines = ParseLines(ini.value("History", "Lines", "0"));
    c.FastPolling = ParseLines(ini.value("Darvex", "FastPolling", "0")) != 0;
    // Only a plain 0 stops the question before clearing the codes: anything odd asks.
    c.AskBeforeClear = ini.value("Darvex", "AskBeforeClear", "1") != "0";
    return c;
}

bool SaveConfig(const std::string& path, const VexConfig& config, std::string* error,
                const std::string& language) {
    // A file that exists but cannot be read is not replaced: its other lines would be lost.
    IniFile ini;
    std::string why;
    if (ini.load(path, &why)) {
        ini.setValue("ComPort", "Device", config.Device);
        ini.setValue("ComPort", "BaudRate", config.BaudRate);
        ini.setValue("History", "Lines", std::to_string(config.Lines));
        if (config.FastPolling || ini.has("Darvex", "FastPolling"))
            ini.setValue("Darvex", "FastPolling", config.FastPolling ? "1" : "0");
        if (!config.AskBeforeClear || ini.has("Darvex", "AskBeforeClear"))
            ini.setValue("Darvex", "AskBeforeClear", config.AskBeforeClear ? "1" : "0");
        if (ini.save(path, &why)) return true;
    }
    if (error)
        *error = Format(StringTranslate(language, msg::UnableToWrite), path) +
                 (why.empty() ? "" : ": " + why);
    return false;
}

bool SaveConfigOnExit(const std::string& path, const VexConfig& config, UserMessages& boxes,
                      const std::string& language) {
    for (;;) {
        std::string error;
        if (SaveConfig(path, config, &error, language)) return true;
        switch (boxes.Choose(StringTranslate(language, msg::Error), error,
                             StringTranslate(language, kRetry),
                             StringTranslate(language, kQuitWithoutSaving))) {
            case 1:
                continue;
            case 2:
                return true;
            default:
                return false;
        }
    }
}

}  // namespace darvex
