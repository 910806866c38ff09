// Scenario files: the JSON parser and the scenario checks on any text.

#include <cstdint>
#include <string>

#include "sim/scenario.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const Scenario s = ParseScenario(text, "fuzz.json");
        (void)s;
    } catch (const ScenarioError& e) {
        // Messages quote short pieces of the input only.
        if (std::string(e.what()).size() > 600) __builtin_trap();
    }
    return 0;
}
