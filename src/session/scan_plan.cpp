/*
 * Builds the list of request bytes a scan may send and describes it. Every byte found in any
 * actuator test's request text is gathered, sorted and deduplicated; PlanScan then walks the asked
 * range in rising order, putting each byte either among the requests or among the skipped.
 * ScanTimeMs and ScanPlanText work from a finished plan.
 */
#include "session/scan_plan.h"

#include <algorithm>
#include <cstdio>

#include "messages/scan_messages.h"
#include "protocol/hex_text.h"

namespace darvex {

std::string HexByte(uint8_t b) {
    char text[3];
    // A three-byte buffer holds the two uppercase digits and the terminator, so 0x0A gives "0A".
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

bool ScanRangeAllowed(const ScanRange& r) {
    return r.first >= kScanFirst && r.last <= kScanLast && r.first <= r.last;
}

std::vector<uint8_t> TestRequestBytes(const Catalog& catalog) {
    std::vector<uint8_t> bytes;
    for (const TestRecord& t : catalog.tests) {
        std::string piece;
        // The loop runs one past the end so the last piece, which has no comma after it, is also
        // handled: "FC,FA" gives FC at the comma and FA at the end.
        for (std::size_t i = 0; i <= t.SEND.size(); ++i) {
            if (i < t.SEND.size() && t.SEND[i] != ',') {
                piece += t.SEND[i];
                continue;
            }
            // A text that is not hexadecimal is never sent by a test either; its pairs that
            // are still count, so a typo elsewhere in it does not free them.
            const std::string p = Trim(piece);
            // An odd trailing character is dropped: "ABC" gives AB only.
            for (std::size_t k = 0; k + 1 < p.size(); k += 2)
                if (const auto b = HexPair(p[k], p[k + 1])) bytes.push_back(*b);
            piece.clear();
        }
    }
    // PlanScan's binary_search needs this sorted order.
    std::sort(bytes.begin(), bytes.end());
    bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
    return bytes;
}

ScanPlan PlanScan(const Catalog& catalog, const ScanRange& r) {
    ScanPlan plan;
    plan.range = r;
    // A refused range keeps its bounds but has no requests and no skipped bytes.
    if (!ScanRangeAllowed(r)) return plan;
    const std::vector<uint8_t> tests = TestRequestBytes(catalog);
    for (int b = r.first; b <= r.last; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        if (std::binary_search(tests.begin(), tests.end(), byte))
            plan.skipped.push_back(byte);
        else
            plan.requests.push_back(byte);
    }
    return plan;
}

int64_t ScanTimeMs(const ScanPlan& plan) {
    // With 192 requests: 3500 + 2 × 71 × 192 = 30764 ms.
    return kScanWakeMs + 2 * kScanStepMs * static_cast<int64_t>(plan.requests.size());
}

std::string ScanPlanText(const ScanPlan& plan, const std::string& language) {
    const std::string range =
        HexByte(uint8_t(plan.range.first)) + "-" + HexByte(uint8_t(plan.range.last));
    std::string text = StringTranslate(language, msg::ScanPlanLine);
    // Rounds up to whole seconds, so 30764 ms becomes 31 s.
    const long seconds = long((ScanTimeMs(plan) + 999) / 1000);
    for (const std::string& v :
         {range, std::to_string(plan.requests.size()), std::to_string(seconds)})
        text = Format(text, v);
    if (!plan.skipped.empty()) {
        std::string bytes;
        for (uint8_t b : plan.skipped) bytes += (bytes.empty() ? "" : " ") + HexByte(b);
        text += "; " + Format(StringTranslate(language, msg::ScanSkipped), bytes);
    }
    return text;
}

}  // namespace darvex
