#pragma once
// What the session engine tells its front ends. The engine has no windows: everything it
// would show leaves it as one of these events, in order, and each front end renders it its
// own way (the terminal prints, the main window updates its widgets).

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "link/port.h"
#include "protocol/records.h"

namespace darvex {

// Parts of the main window the engine shows, hides, enables or disables.
enum class Widget {
    MainPages,     // PCmain
    DataTabs,      // TabSheet3 " Data stream " and TabSheet4 " Data graph "
    GroupBoxDTC,   // trouble-code panel
    PanTest,       // actuator test panel
    ComboSelECU,   // unit family list
    CmbBr,         // SCI baud list
    ButtonGO,      // Start
    ButtonEnd,     // Stop
    MenuOpenPort,  // "Open Port"
    ComboSelTest,  // actuator test list
    PrintActions,  // aPrint and aNewProject
    Memo1,         // information memo
};

enum class IdColour { Plain, Known, Unknown };
enum class MsgKind { Info, Warning, Error };
enum class WakeStage { RtsWait, Pattern, AnswerAwaited, IdentifierRequested, SciReopen, SciAttempts };
enum class TestStateKind { Accepted, Refused, Completed, Reset };

namespace ev {
struct Status {
    int panel;  // 0 port, 2 port state, 3 restarts, 4 driver steps
    std::string text;
};
struct Visible {
    Widget widget;
    bool visible;
};
struct Enabled {
    Widget widget;
    bool enabled;
};
struct IdentifierText {  // MemoID
    std::string text;
    IdColour colour;
};
struct InfoMemo {  // Memo1
    std::string text;
};
struct InfoWindow {  // the information window's label, shown
    std::string text;
    int outcome;  // the outcome code that shows it, 0 for none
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
    int code;
    std::string text;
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
struct SessionRunning {
    bool running;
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
struct CycleValue {  // a poll record's value and its text when the pass ended
    double value;
    std::string text;
};
struct CycleDone {  // a pass over the poll list finished: redraw the graph
    std::vector<CycleValue> values;  // poll records 1..PollCount, in order
};
struct GraphChannel {  // one poll record as the graph draws it
    int num;
    std::string name;
    std::string unit;
    int32_t max;
    int32_t min;
    uint8_t digits;
    std::string bitParam;
    BitLineRow bitLines;
};
struct GraphChannels {  // the poll list changed (sent with every PollRows)
    std::vector<GraphChannel> channels;
};
struct ParamsSetUp {};  // the family's lists were loaded anew: scales and extremes start again
struct SynchZero {};    // every channel starts a new sweep and its history again
struct DtcCleared {};  // lwCodeError emptied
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
};
struct TestProgress {  // fTestProgress shown or closed
    bool shown;
    std::string name;
};
struct TestState {
    std::string name;
    TestStateKind state;
};
struct RecordingState {  // the session's recording began (`active`) or ended, or failed (`error`)
    std::string path;
    bool active;
    std::string error;
};
}  // namespace ev

using Event = std::variant<ev::Status, ev::Visible, ev::Enabled, ev::IdentifierText, ev::InfoMemo,
                           ev::InfoWindow, ev::MessageBox, ev::PortError, ev::Outcome, ev::Stage, ev::Line,
                           ev::Identified, ev::SessionRunning, ev::SourceRows, ev::PollRows,
                           ev::Value, ev::CycleDone, ev::GraphChannels, ev::ParamsSetUp,
                           ev::SynchZero, ev::DtcCleared, ev::DtcLine, ev::DtcDone,
                           ev::TestList, ev::TestProgress, ev::TestState, ev::RecordingState>;

using EventSink = std::function<void(const Event&)>;

// Lets std::visit take a set of lambdas.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace darvex
