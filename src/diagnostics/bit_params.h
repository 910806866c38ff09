#pragma once
// Bit-coded parameters: a state text per bit of the answer byte, and the labelled levels the
// graph draws them at.

#include <optional>
#include <string>

#include "protocol/records.h"

namespace darvex {

struct LogicResult {
    std::string text;
    bool error = false;  // the description is malformed: "Error in the description in bit matrix"
};

// The state text for the answer `n` under the bit description `calc`
// (eight fields closed by ",", then "=" and the default text).
LogicResult LogicParser(double n, const std::string& calc);

struct BitLinesResult {
    BitLineRow lines;  // all ten lines; unused ones empty
    std::optional<std::string>
        wrongItem;  // the item that stopped the build ("Parameter is wrong: ")
};

// The bit lines of one channel from its `Bit_param` text ("OFF=0, ON=1"). Items past the
// tenth are ignored; an item without "=" or with a level that is not an integer stops the
// build there, keeping the lines before it.
BitLinesResult InitBitsLines(const std::string& bitParam);

}  // namespace darvex
