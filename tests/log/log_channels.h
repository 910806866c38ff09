#pragma once
// A polled channel as the engine describes it to a log: a number, a name and a unit; a bit
// parameter's states ON and OFF; a request byte and a formula for the sidecar.

#include <string>

#include "session/events.h"

namespace darvex {

inline ev::GraphChannel Channel(int num, const std::string& name, const std::string& unit,
                                const std::string& bits = "") {
    ev::GraphChannel c{};
    c.num = num;
    c.name = name;
    c.unit = unit;
    c.bitParam = bits;
    if (!bits.empty()) {
        c.bitLines[1] = {"ON=1", "ON", 1};
        c.bitLines[2] = {"OFF=0", "OFF", 0};
    }
    c.request = std::to_string(20 + num);
    c.formula = "x*" + std::to_string(num);
    return c;
}

}  // namespace darvex
