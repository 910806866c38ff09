#include "sim/address_decoder.h"

namespace darvex {

void AddressDecoder::lineChanged(int64_t atMs, bool low) {
    finishFrameIfOver(atMs);
    if (low == lineLow_) return;
    lineLow_ = low;
    if (!inFrame_) {
        if (!low) return;  // a release outside a frame ends an old stretch: nothing to read
        inFrame_ = true;
        startMs_ = atMs;
    }
    edges_.push_back({atMs, low});
}

std::vector<AddressDecoder::Frame> AddressDecoder::poll(int64_t nowMs) {
    finishFrameIfOver(nowMs);
    std::vector<Frame> out;
    out.swap(done_);
    return out;
}

void AddressDecoder::reset() {
    inFrame_ = false;
    lineLow_ = false;
    edges_.clear();
    done_.clear();
}

// The level at the bit's centre, provided no edge falls within the tolerance around it.
bool AddressDecoder::stableAround(int64_t centreMs, bool* low) const {
    bool level = false;  // before the start edge the line is released
    for (const Edge& e : edges_) {
        if (e.atMs > centreMs - kToleranceMs && e.atMs <= centreMs + kToleranceMs) return false;
        if (e.atMs <= centreMs) level = e.low;
    }
    *low = level;
    return true;
}

void AddressDecoder::finishFrameIfOver(int64_t nowMs) {
    if (!inFrame_ || nowMs < startMs_ + kFrameMs) return;
    Frame frame{startMs_ + kFrameMs, std::nullopt};
    bool ok = true;
    uint8_t value = 0;
    for (int bit = 0; bit < 10 && ok; ++bit) {
        bool low = false;
        ok = stableAround(startMs_ + bit * kBitMs + kBitMs / 2, &low);
        if (!ok) break;
        if (bit == 0) {
            ok = low;
        } else if (bit == 9) {
            ok = !low;
        } else if (!low) {
            value |= uint8_t(1u << (bit - 1));
        }
    }
    if (ok) frame.byte = value;
    done_.push_back(frame);
    inFrame_ = false;
    edges_.clear();
    // A line still held low past the stop bit is a broken frame; the next one starts with the
    // next break edge after a release.
}

}  // namespace darvex
