#pragma once
// A graph fed the way the engine feeds it, with colours that tell the drawing's parts apart.

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "diagnostics/bit_params.h"
#include "presentation/oscillograf.h"

namespace darvex::testing {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "darvex-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A base class that makes the application before any member needs fonts.
struct WithApplication {
    WithApplication() { EnsureApplication(); }
};

constexpr GraphColours kTestColours{0xFF000000, 0xFF404040, 0xFF00FF00,
                                    0xFFFFFFFF, 0xFFFFFF00, 0xFF808080};

inline ev::GraphChannel Channel(int num, int32_t max, int32_t min, const std::string& bits = "",
                                const std::string& unit = "km/h") {
    return {num,  "Param " + std::to_string(num), unit, max, min, 1,
            bits, InitBitsLines(bits).lines,      "",   ""};
}

inline void SetChannels(TformGR& g, std::vector<ev::GraphChannel> channels) {
    g.onEvent(ev::GraphChannels{std::move(channels)});
}

// One finished polling cycle; the texts are the values with one decimal.
inline void Cycle(TformGR& g, std::vector<double> values, std::vector<std::string> texts = {}) {
    ev::CycleDone d;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::string t = k < texts.size()
                            ? texts[k]
                            : std::to_string(static_cast<long long>(std::lround(values[k])));
        d.values.push_back({values[k], t});
    }
    g.onEvent(d);
}

}  // namespace darvex::testing
