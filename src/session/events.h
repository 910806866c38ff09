#pragma once
// What the session engine tells its front ends. The engine has no windows and decides no
// look: what it knows leaves it as facts, in order (where the session stands, the port, the
// unit, its lists, codes, values and outcomes), and each front end renders them its own way
// (the terminal prints, the main window derives its look, main_look.h).

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "link/port.h"
#include "protocol/records.h"
#include "session/diagnosis.h"
#include "session/scan_plan.h"

namespace darvex {

enum class IdColour { Plain, Known, Unknown };
enum class MsgKind { Info, Warning, Error };
enum class WakeStage {
    RtsWait,
    Pattern,
    AnswerAwaited,
    IdentifierRequested,
    SciReopen,
    SciAttempts
};
enum class TestStateKind { Accepted, Refused, Completed, Reset };

// Where the session stands. The port is a fact of its own (ev::PortState): a port can be open
// with no session, and the SCI start closes and reopens it inside the session.
enum class SessionPhase {
    Idle,        // no session: before Start, after Stop or an outcome that ends it
    Waking,      // Start went out: the wake-up pattern and the identifier
    Identified,  // a known identifier: the family's lists are being set up
    Ready,       // set up: keep-alive, trouble codes, the data stream
    Testing,     // an actuator test was started and its end has not been carried out yet
    Scanning,    // identified, known or not: a capture asks the unit's request bytes one by one
};

// What the outcome procedure carries out; the numbers are the protocol's message codes
// (MessageCode), and darvex-cli prints them as "code". docs/ARCHITECTURE.md has the table.
enum class Outcome : uint16_t {
    None = 0,
    ListsSetUp = 1,           // set-up complete, in a running session
    TestAccepted = 2,         // the unit took a one-request test: the progress window opens
    TestRefused = 3,          // "Block denied the request"
    AdapterNotConnected = 4,  // nothing answered the wake-up, not even the adapter's echo
    InvalidLength = 5,        // a wake-up answer of the wrong length
    WrongAnswer = 6,          // a wake-up answer without its key byte
    ClearJudged = 7,          // a trouble-code read ended; after a clear it says whether it held
    NoCommunication = 8,      // the unit went silent, or the SCI unit never answered
    TestReset = 9,            // a two-request test (a reset) is done
    TestCompleted = 10,       // the unit ended a one-request test
    ConnectionOk = 12,        // the SCI unit gave its identifier
    LineNoise = 13,           // bytes on the SCI line while it should be quiet
};

namespace ev {
struct Phase {
    SessionPhase phase;
};
struct PortState {     // the port was opened or closed (or named anew)
    std::string name;  // the device: a path, or the virtual ECU's name
    bool open;
};
struct FamilyChosen {  // the unit family list's entry
    int family;        // UnitFamily (kEngine ... kSci), -1 for none
    bool sciRates;     // the SCI rate list applies
};
struct Restarts {  // the data stream's restart counter, after a driver step that sent no request
    int32_t count;
};
struct DriverSteps {  // driver steps since the program started
    uint32_t count;
};
struct IdentifierText {  // MemoID
    std::string text;
    IdColour colour;
};
struct InfoMemo {  // the window's log box: "ID ECU found", "ID ECU not found"
    std::string text;
};
struct InfoWindow {  // the information window's label, shown
    std::string text;
    darvex::Outcome outcome;  // the outcome that shows it, None for none
};
struct MessageBox {
    MsgKind kind;
    std::string title;
    std::string text;
};
struct PortError {  // a failure of the port, reported once (the message box follows)
    int code;
    std::string message;
};
struct Outcome {  // an outcome carried out, with its text (empty for silent ones)
    darvex::Outcome code;
    std::string text;
    bool cleared = false;  // ClearJudged: the read after the clear was complete and found no code
};
struct Stage {
    WakeStage stage;
};
struct Line {  // bytes on the K-line: sent by us, or received (our own echo included)
    bool sent;
    Bytes bytes;
};
struct Identified {
    std::string id;
    bool known;
};
struct SourceRow {
    int num;
    std::string name;
};
struct SourceRows {  // ListViewSource, whole
    std::vector<SourceRow> rows;
};
struct PollRow {
    int num;
    std::string name;
    std::string value;
    std::string unit;
};
struct PollRows {  // ListViewDestination, whole
    std::vector<PollRow> rows;
};
struct Value {  // one converted answer, written into poll row `row` (0-based); an empty
                // `text` of a formula: the value could not be computed (`value` is the last one)
    int row;
    int num;
    std::string name;
    uint8_t raw;
    double value;
    std::string text;
    std::string unit;
    bool isBits;
};
struct Alarm {   // a value crossed a channel's limit (`raised`), or came back past its hysteresis
    int64_t at;  // the session's time, in ms
    int num;     // the parameter's number; a derived channel's is below 0 (Watch::DerivedNum)
    std::string name;
    double value;
    double limit;
    bool high;  // at the high limit, or at the low one
    bool raised;
};
struct CycleValue {  // a poll record's value and its text when the pass ended
    double value;
    std::string text;
};
struct CycleDone {                   // a pass over the poll list finished: redraw the graph
    std::vector<CycleValue> values;  // poll records 1..PollCount, in order
    int64_t at = 0;                  // the session's time then, in ms (a log's row time)
};
struct LogRow {      // the values since the last row make a log row: at a pass's end, or with
                     // priorities in fast polling after each answer of a highest-priority parameter
    int64_t at = 0;  // the session's time, in ms
};
struct ValueRate {  // fast polling's values per second, about once a second while it polls;
                    // 0: none any more (the stream or fast polling stopped)
    double perSecond = 0;
};
// One poll record, or a derived channel after them (no request, its own formula), as the graph
// draws it and a log describes it.
struct GraphChannel {
    int num;
    std::string name;
    std::string unit;
    int32_t max;
    int32_t min;
    uint8_t digits;
    std::string bitParam;
    BitLineRow bitLines;
    std::string request;  // the request byte, as the database gives it ("21")
    std::string formula;  // the value's formula, as the database gives it
};
struct GraphChannels {  // the poll list changed (sent with every PollRows)
    std::vector<GraphChannel> channels;
};
struct ParamsSetUp {};  // the family's lists were loaded anew: scales and extremes start again
struct SynchZero {};    // every channel starts a new sweep and its history again
struct DtcCleared {};   // lwCodeError emptied
struct DtcLine {
    std::string n;
    std::string text;
};
struct DtcDone {  // a trouble-code read has ended: decoded, or not started at all
    int lines;
    bool read;
    // Every answer was decoded. False when decoding stopped early ("Bitmatrix DTC is not
    // full"): codes may be set that the lines do not show.
    bool complete = true;
};
struct TestItem {
    std::string num;
    std::string name;
};
struct TestList {
    std::vector<TestItem> items;
    int selected;
    bool offered = false;  // the family lists tests (some may have no record in the database)
};
struct TestProgress {  // fTestProgress shown or closed
    bool shown;
    std::string name;
};
struct TestState {
    std::string name;
    TestStateKind state;
};
struct Diagnosis {  // a session failed to start or lost the unit: what was seen, what to check
    DiagnosisStage stage;
    DiagnosisSeen seen;
    std::vector<DiagnosisCheck> checks;  // most likely first
};
struct ScanStarted {  // a capture has identified its unit and begins to ask its request bytes
    std::string id;
    bool known;          // the identifier is in the database
    Bytes wakeupAnswer;  // as the session heard it, the break's own 00 first
    int family;          // UnitFamily
    ScanRange range;
    std::vector<uint8_t> requests;  // what will be asked, in order
    std::vector<uint8_t> skipped;   // bytes of the range left out as actuator-test requests
};
struct ScanStep {  // one request of the capture was asked and judged
    int index;     // 0-based, of `total`
    int total;
    uint8_t request;
    bool answered;
    Bytes answer;  // what came after the echo, as it came
};
struct ScanDone {  // the capture ended: every request asked, or the session ended before
    int asked;     // requests judged
    int total;
    bool complete;
};
struct RecordingState {  // the session's recording began (`active`) or ended, or failed (`error`)
    std::string path;
    bool active;
    std::string error;
};
}  // namespace ev

// Every front end visits all of them, without a catch-all: an event added here does not
// compile until each front end says what it does with it (docs/ARCHITECTURE.md).
using Event =
    std::variant<ev::Phase, ev::PortState, ev::FamilyChosen, ev::Restarts, ev::DriverSteps,
                 ev::IdentifierText, ev::InfoMemo, ev::InfoWindow, ev::MessageBox, ev::PortError,
                 ev::Outcome, ev::Stage, ev::Line, ev::Identified, ev::SourceRows, ev::PollRows,
                 ev::Value, ev::CycleDone, ev::LogRow, ev::ValueRate, ev::GraphChannels,
                 ev::ParamsSetUp, ev::SynchZero, ev::DtcCleared, ev::DtcLine, ev::DtcDone,
                 ev::TestList, ev::TestProgress, ev::TestState, ev::RecordingState, ev::Diagnosis,
                 ev::ScanStarted, ev::ScanStep, ev::ScanDone, ev::Alarm>;

using EventSink = std::function<void(const Event&)>;

// The events the graph draws from; the window passes them on.
using GraphEvent = std::variant<ev::GraphChannels, ev::ParamsSetUp, ev::SynchZero, ev::CycleDone>;

// Lets std::visit take a set of lambdas.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace darvex
