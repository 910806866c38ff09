#pragma once
// The state of one diagnostic session. One owner (the Session) reads and writes it; the
// names follow the protocol notes the rest of the code and the tests speak in.

#include <cstdint>
#include <string>

#include "protocol/records.h"

namespace darvex {

// DriverState values.
enum : uint16_t {
    kIdle = 0,
    kKeepAlive = 1,
    kWakeupAnswer = 2,
    kFirstIdHalf = 3,
    kSecondIdHalf = 4,
    kDtcRequest = 5,
    kDtcReply = 6,
    kDataRequest = 7,
    kDataReply = 8,
    kTestRequest = 9,
    kTestReply = 10,
    kTestContinue = 11,
    kTestContinueReply = 12,
    kScanRequest = 13,  // a capture: the next request byte of the plan goes out
    kScanReply = 14,    // a capture: its answer is awaited
    kSciQuiet = 210,
    kSciAttempts = 220,
    kSciPause = 230,
};

// A polled parameter with what belongs to its row: its bit lines (the states the graph can
// meet) and the text its "Value" column shows. An edit of the list moves the row as one.
struct PollChannel : TCitadel {
    PollChannel() = default;
    explicit PollChannel(const TCitadel& param) : TCitadel(param) {}
    BitLineRow BitLines;
    std::string Shown;
};

struct SessionState {
    uint16_t DriverState = 0;
    bool FlowActive = false;
    uint32_t TimerHandle = 0;  // non-zero while the tick timer runs
    uint16_t IdleTicks = 0;
    int32_t ReplyTimeout = 0;
    int32_t DividerBase = 0;
    int32_t DividerCount = 0;
    int64_t DelayCount = 0;
    // The echo the adapter is still to hear back of the bytes last written, in line order:
    // what arrives of it is checked and removed. Set only where bytes are sent (Transmit).
    Bytes EchoAwaited;
    // The last echo heard was not what was sent: the line is faulty, and nothing heard is an
    // answer until the next request goes out.
    bool EchoSpoiled = false;
    // Spoiled echoes in a row; kLineFaultLimit of them end the session (Session::lineFault).
    int32_t LineFaults = 0;
    uint16_t MessageCode = 0;
    Bytes SyncReply;
    std::string EcuId1, EcuId2;
    int32_t RestartCount = 0;
    int32_t WaitSteps = 0;
    bool CycleDone = false;
    uint16_t SavedState = 0;
    uint8_t TestParts = 0;
    bool ClearRequested = false;
    bool PortClosing = false;
    BasedArray<TECU, 0, kSlotCount - 1> RequestSlots;
    uint16_t SlotIndex = 0;
    BasedArray<TCitadel, 1, kSourceCapacity> SourceParams;
    uint16_t ParamCount = 0;
    BasedArray<PollChannel, 1, kPollCapacity> PollParams;
    uint16_t PollCount = 0;
    uint16_t PollIndex = 0;
    BasedArray<std::string, 0, 99> TestRequests;
    std::string DtcList;
    std::string CurrentLanguage;
    // Driver steps made since program start (shown as "Tact: %u"), never reset.
    uint32_t StepCounter = 0;
};

}  // namespace darvex
