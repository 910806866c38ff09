#pragma once
// Reads the slow address byte a tester draws on the K-line with the serial break: 5 bit/s,
// 200 ms a bit, start bit (low), 8 data bits least significant first, stop bit (high).

#include <cstdint>
#include <optional>
#include <vector>

namespace darvex {

class AddressDecoder {
public:
    static constexpr int64_t kBitMs = 200;
    static constexpr int64_t kFrameMs = 10 * kBitMs;  // start, 8 data, stop
    // A bit counts only if the line holds its level this long on both sides of the bit's
    // centre; edges that wander further than this from the bit grid spoil the byte.
    static constexpr int64_t kToleranceMs = 50;

    struct Frame {
        int64_t endMs;                // end of the stop bit
        std::optional<uint8_t> byte;  // nothing when a bit was unclear or start/stop wrong
    };

    // The line changed: `low` is true while the break is held. Call in time order.
    void lineChanged(int64_t atMs, bool low);

    // The frames over by `nowMs`, oldest first; each is reported once.
    std::vector<Frame> poll(int64_t nowMs);

    void reset();

private:
    struct Edge {
        int64_t atMs;
        bool low;
    };
    void finishFrameIfOver(int64_t nowMs);
    bool stableAround(int64_t centreMs, bool* low) const;

    bool inFrame_ = false;
    bool lineLow_ = false;
    int64_t startMs_ = 0;
    std::vector<Edge> edges_;  // of the current frame, starting with its start edge
    std::vector<Frame> done_;
};

}  // namespace darvex
