/*
 * Chooses a message's language and fills its placeholders.
 */
#include "messages/messages.h"

#include <cctype>

namespace darvex {

std::string StringTranslate(const std::string& language, const Msg& m) {
    std::string lower;
    // Compared in lower case, so "RU" or "Ru" also give Russian; any other text, empty included,
    // gives English.
    for (char c : language)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower == "ru" ? m.ru : m.en;
}

// Only the first placeholder is replaced; a pattern without one comes back as it is.
std::string Format(const std::string& pattern, unsigned long value) {
    const std::size_t p = pattern.find("%u");
    if (p == std::string::npos) return pattern;
    return pattern.substr(0, p) + std::to_string(value) + pattern.substr(p + 2);
}

std::string Format(const std::string& pattern, const std::string& value) {
    const std::size_t p = pattern.find("%s");
    if (p == std::string::npos) return pattern;
    return pattern.substr(0, p) + value + pattern.substr(p + 2);
}

std::string Say(const std::string& language, const Msg& m, const std::vector<std::string>& args) {
    const std::string pattern = StringTranslate(language, m);
    std::string out;
    std::size_t next = 0, from = 0;
    // Each "%s" takes the next argument in turn: missing ones become empty and extra ones are
    // dropped. The search runs in the pattern, never in inserted text, so an argument holding "%s"
    // stays as it is.
    for (std::size_t p = pattern.find("%s"); p != std::string::npos; p = pattern.find("%s", from)) {
        out += pattern.substr(from, p - from);
        out += next < args.size() ? args[next++] : std::string();
        from = p + 2;
    }
    return out + pattern.substr(from);
}

}  // namespace darvex
