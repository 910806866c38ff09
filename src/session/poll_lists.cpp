// The offered and the polled parameter lists. Row r of a list belongs to record r + 1 of
// its table; every edit moves both together, the polled row's shown value and bit lines
// being part of its record.

#include "diagnostics/bit_params.h"
#include "session/session.h"

namespace darvex {

void Session::emitSourceRows() {
    ev::SourceRows rows;
    for (int i = 1; i <= s_.ParamCount; ++i)
        rows.rows.push_back({s_.SourceParams[i].Id, s_.SourceParams[i].D_en});
    emit(rows);
}

void Session::emitPollRows() {
    ev::PollRows rows;
    for (int i = 1; i <= s_.PollCount; ++i) {
        const PollChannel& r = s_.PollParams[i];
        rows.rows.push_back({r.Id, r.D_en, r.Shown, r.Measure});
    }
    ev::GraphChannels channels;
    for (int i = 1; i <= s_.PollCount; ++i) {
        const PollChannel& r = s_.PollParams[i];
        channels.channels.push_back({r.Id, r.NameCh, r.Measure, r.Max, r.Min, r.Digits, r.Bit_param,
                                     r.BitLines, r.Send, r.Calc});
    }
    addDerivedRows(rows, channels);
    emit(rows);
    emit(channels);
}

// Appends the offered record of row k to the poll list.
void Session::CopyToRight(int k) {
    PollChannel& r = s_.PollParams[++s_.PollCount];
    r = PollChannel(s_.SourceParams[k + 1]);
    r.Shown = "0";
}

// Appends the polled record of row k to the offered list.
void Session::CopyToLeft(int k) {
    s_.SourceParams[++s_.ParamCount] = s_.PollParams[k + 1];
}

void Session::DeleteFromSource(int k) {
    for (int i = k + 1; i < s_.ParamCount; ++i) s_.SourceParams[i] = s_.SourceParams[i + 1];
    --s_.ParamCount;
}

// The records behind row k move up one place, their shown values and bit lines with them.
void Session::DeleteFromDestination(int k) {
    for (int i = k + 1; i < s_.PollCount; ++i) s_.PollParams[i] = s_.PollParams[i + 1];
    s_.PollParams[s_.PollCount].BitLines = BitLineRow{};
    --s_.PollCount;
}

void Session::poll(int focusedRow) {
    const Entry entry(*this);
    if (s_.ParamCount == 0 || focusedRow < 0 || focusedRow >= s_.ParamCount) return;
    if (s_.PollCount == kPollCapacity) {
        MWarn(tr(msg::Warning), tr(msg::PollListFull));
        return;
    }
    // The graph has room for 20 channels, the derived ones after the polled ones.
    if (s_.PollCount + static_cast<int>(monitor_.derived().size()) >= kPollCapacity) {
        MWarn(tr(msg::Warning), tr(msg::GraphFull));
        return;
    }
    const std::string& send = s_.SourceParams[focusedRow + 1].Send;
    if (!IsRequestText(send)) {
        MErr(Format(tr(msg::NotHex), send));
        return;
    }
    CopyToRight(focusedRow);
    DeleteFromSource(focusedRow);
    DriverInitiate();
    SynchZero();
    InitBitsLines();
    emitSourceRows();
    emitPollRows();
}

void Session::unpoll(int focusedRow) {
    const Entry entry(*this);
    if (s_.PollCount == 0 || focusedRow < 0 || focusedRow >= s_.PollCount) return;
    if (s_.ParamCount == kSourceCapacity) return;  // cannot happen: both lists share one set
    CopyToLeft(focusedRow);
    DeleteFromDestination(focusedRow);
    DriverInitiate();
    emitSourceRows();
    emitPollRows();
}

void Session::unpollAll() {
    const Entry entry(*this);
    while (s_.PollCount > 0 && s_.ParamCount < kSourceCapacity) {
        CopyToLeft(0);
        DeleteFromDestination(0);
        DriverInitiate();
    }
    emitSourceRows();
    emitPollRows();
}

void Session::showData() {
    const Entry entry(*this);
    if (!timerRunning()) return;  // the tabs exist only in an identified session
    if (s_.DriverState == kDataRequest || s_.DriverState == kDataReply) return;
    // A read or a test under way is abandoned; an abandoned test frees the test list and
    // closes its progress window, as its end would.
    const bool testRunning = s_.DriverState >= kTestRequest && s_.DriverState <= kTestContinueReply;
    s_.DriverState = s_.PollCount > 0 ? kDataRequest : kKeepAlive;
    restartRate(false);
    if (testRunning) {
        endTest();
        closeTestProgress();
    }
}

void Session::showMain() {
    const Entry entry(*this);
    if (s_.DriverState == kDataRequest || s_.DriverState == kDataReply) s_.DriverState = kKeepAlive;
    restartRate(true);
}

void Session::InitBitsLines() {
    const int c = s_.PollCount;
    const BitLinesResult built = darvex::InitBitsLines(s_.PollParams[c].Bit_param);
    s_.PollParams[c].BitLines = built.lines;
    if (built.wrongItem) MErr(tr(msg::ParameterWrong) + *built.wrongItem);
}

}  // namespace darvex
