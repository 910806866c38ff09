#pragma once
// The records the session engine and the diagnostic functions share: a data-stream parameter,
// a queued request, a trouble-code request's row, a bit line, and the capacities of their tables.

#include <cstdint>
#include <string>

#include "protocol/based_array.h"
#include "protocol/bytes.h"

namespace darvex {

// Copies a text into a short-text field of fixed capacity.
inline std::string cut(const std::string& s, std::size_t n) {
    return s.size() > n ? s.substr(0, n) : s;
}

// One data-stream parameter: its definition from the database and its live value. How the
// graph draws it is the graph's own (presentation/oscillograf.h).
struct TCitadel {
    int32_t Id = 0;
    std::string D_en;     // short text 255
    std::string NameCh;   // short text 255
    std::string Measure;  // short text 64
    int32_t Max = 0;
    int32_t Min = 0;
    uint8_t Digits = 0;
    std::string Send;  // short text 12
    std::string Calc;  // short text 255
    std::string Bit_param;
    double LastVal = 0;
    std::string Result;  // short text 32
};

// One queued request of a trouble-code read or an actuator test.
struct TECU {
    std::string txbyte;
    Bytes rxbyte;
    uint8_t theend = 0;
    uint16_t _count = 0;
};

// DTC_ECU, a row of the database: one trouble-code request and the description that decodes
// its answer (DecodeDTC).
struct DtcRecord {
    std::string Num;  // the key NUM_DTC refers to, as text ("3", not "3.0")
    std::string SEND;
    std::string DTC_EN, DTC_RU;
    const std::string& text(const std::string& lang) const {
        return lang == "ru" ? DTC_RU : DTC_EN;
    }
};

// One bit line of a poll channel: a state the graph can meet and its level.
struct BitLine {
    std::string name;   // short text 64
    std::string label;  // short text 32
    uint16_t value = 0;
};

constexpr int kSourceCapacity = 100;
constexpr int kPollCapacity = 20;
constexpr int kSlotCount = 100;
constexpr int kBitLinesPerChannel = 10;

using BitLineRow = BasedArray<BitLine, 1, kBitLinesPerChannel>;

}  // namespace darvex
