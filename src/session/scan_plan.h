#pragma once
// What a capture of an unknown unit may send: the one place that decides it. A scan asks each
// request byte of its range once, in rising order; the range lies within 00-BF, and the bytes
// the database knows as actuator-test requests are never in it. FE and FF (the identifier,
// asked once each by every session's identification, and together the clear command) and
// everything from C0 up are outside the range, so a scan never sends them. Nothing a front
// end passes can widen it: the session builds its own plan from the range asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "database/catalog.h"

namespace darvex {

constexpr int kScanFirst = 0x00;
constexpr int kScanLast = 0xBF;
// One request per driver step of the normal schedule (no poll list: a step every 71 ms); an
// unanswered request is judged one step later and the next goes out in that step.
constexpr int64_t kScanStepMs = 71;
// From Start to the identifier: RTS, the idle line, the 5 bit/s address byte, the answer,
// the two identifier halves with their pauses. The AT and ABS patterns take as long.
constexpr int64_t kScanWakeMs = 3500;

struct ScanRange {
    int first = kScanFirst;
    int last = kScanLast;
};

struct ScanPlan {
    ScanRange range;
    std::vector<uint8_t> requests;  // what will be sent, in order
    std::vector<uint8_t> skipped;   // bytes of the range the database knows as test requests
};

// Whether a scan may be asked for `r`: first <= last, both within 00-BF.
bool ScanRangeAllowed(const ScanRange& r);
// Every byte of every actuator test's request text in the database ("FC,FA": FC and FA).
std::vector<uint8_t> TestRequestBytes(const Catalog& catalog);
// The plan for `r` (an allowed range; any other gives an empty plan).
ScanPlan PlanScan(const Catalog& catalog, const ScanRange& r);
// The longest a scan of this plan takes: the wake-up and two steps for every request.
int64_t ScanTimeMs(const ScanPlan& plan);
// "00-BF, 192 requests, 31 s at most" with the skipped bytes, in `language` ("en", "ru").
std::string ScanPlanText(const ScanPlan& plan, const std::string& language);
// "21" for 0x21.
std::string HexByte(uint8_t b);

}  // namespace darvex
