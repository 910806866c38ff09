/*
 * Fills a message's "%s" marks, in order, with the arguments, using the pattern of the language
 * asked for.
 */
#include "monitor/monitor_messages.h"

namespace darvex {

std::string Say(const std::string& language, const Msg& m, const std::vector<std::string>& args) {
    const std::string pattern = StringTranslate(language, m);
    std::string out;
    std::size_t next = 0, from = 0;
    for (std::size_t p = pattern.find("%s"); p != std::string::npos; p = pattern.find("%s", from)) {
        out += pattern.substr(from, p - from);
        // A mark beyond the last argument becomes empty and spare arguments are dropped; a "%" not
        // followed by "s", as in "Duty[%]", stays as text.
        out += next < args.size() ? args[next++] : std::string();
        from = p + 2;
    }
    return out + pattern.substr(from);
}

}  // namespace darvex
