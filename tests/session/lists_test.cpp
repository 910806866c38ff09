// Session set-up from the family record, the poll list edits and starting actuator tests.

#include "session_fixture.h"

namespace darvex {
namespace {

using Ids = std::vector<int>;

// Each helper reads the session's lists from index 1 up to the count, so slot 0 never appears in
// the ids they return.
class ListsTest : public SessionTest {
protected:
    Ids sourceIds() {
        Ids out;
        for (int i = 1; i <= st().ParamCount; ++i) out.push_back(st().SourceParams[i].Id);
        return out;
    }
    Ids pollIds() {
        Ids out;
        for (int i = 1; i <= st().PollCount; ++i) out.push_back(st().PollParams[i].Id);
        return out;
    }
    // Before the set-up: the second identifier half has just come in.
    void beforeSetup() {
        // A nonzero timer handle and an active flow stand in for a running session, so
        // SetupRefusals can see a refusal turn the timer off and leave kIdle.
        st().TimerHandle = 1;
        st().FlowActive = true;
        st().DriverState = kSecondIdHalf;
    }
    // A family listing `count` parameters 1..count, each with its own request byte.
    void manyParameters(int count) {
        // Only the generated records remain, and NUM_DATA becomes "1`2`…`", every number closed by
        // a backquote; for 105 this gives 105 listed numbers, 5 past the set-up's limit.
        catalog->data.clear();
        std::string list;
        for (int i = 1; i <= count; ++i) {
            DataRecord d;
            d.NUM = i;
            d.SEND = StringToHex({static_cast<uint8_t>(i)});
            d.DATA_EN = "P" + std::to_string(i);
            d.CALC = "[value]";
            catalog->data.push_back(d);
            list += std::to_string(i) + "`";
        }
        catalog->families[0].NUM_DATA = list;
    }
};

TEST_F(ListsTest, SetupLoadsTheListedParametersThatExist) {
    beforeSetup();
    // Set-up purges input and output once each, sends one source-row event and one test-list
    // event, and ends in kKeepAlive.
    session.Setup_EngineMUT();
    EXPECT_EQ(sourceIds(), (Ids{21, 99, 10}));  // 7 has no record and is left out
    EXPECT_EQ(st().SourceParams[1].Send, "21");
    EXPECT_EQ(st().SourceParams[1].Measure, "rpm");
    EXPECT_EQ(st().PollCount, 0);
    EXPECT_EQ(st().DtcList, "1`2`");
    ASSERT_EQ(log.count<ev::SourceRows>(), 1);
    EXPECT_EQ(log.all<ev::SourceRows>()[0].rows.size(), 3u);
    ASSERT_EQ(log.count<ev::TestList>(), 1);
    EXPECT_EQ(log.all<ev::TestList>()[0].items.size(), 4u);
    EXPECT_EQ(log.all<ev::TestList>()[0].selected, 0);
    EXPECT_EQ(port.inputPurges, 1);
    EXPECT_EQ(port.outputPurges, 1);
    EXPECT_EQ(st().DriverState, kKeepAlive);
}

TEST_F(ListsTest, SetupRefusals) {
    struct Case {
        const char* numData;
        Ids loaded;
        const char* error;    // error box text, "" for none
        const char* warning;  // warning box text, "" for none
    };
    // Spaces around a number are accepted; a bad or unterminated entry stops loading, but entries
    // already read stay, so "21`x`99`" loads only 21.
    const Case cases[] = {
        {"", {}, "", "Sequence of bytes is not defined"},
        {"21`x`99`", {21}, "Parameter number is not an integer: x", ""},
        {"21`99", {21}, "Parameter number is not an integer: 99", ""},  // last one unfinished
        {"21` 99 `", {21, 99}, "", ""},
    };
    for (const Case& c : cases) {
        catalog->families[0].NUM_DATA = c.numData;
        // The purge counter and log are reset each case, because the checks below count this
        // case's set-up alone.
        port.inputPurges = 0;
        log.clear();
        beforeSetup();
        // ParamCount is zeroed so sourceIds() shows only what this case loaded.
        st().ParamCount = 0;
        session.Setup_EngineMUT();
        const bool refused = *c.error || *c.warning;
        if (*c.warning != '\0') {
            EXPECT_EQ(log.boxTexts(MsgKind::Warning), Texts{c.warning});
        }
        if (*c.error != '\0') {
            EXPECT_EQ(log.boxTexts(MsgKind::Error), Texts{c.error});
        }
        // An empty list loads nothing and has no ids worth comparing.
        if (*c.numData != '\0') {
            EXPECT_EQ(sourceIds(), c.loaded) << c.numData;
        }
        // A refused set-up runs none of the later steps and ends the session with its reason.
        EXPECT_EQ(st().DriverState, refused ? kIdle : kKeepAlive) << c.numData;
        EXPECT_EQ(session.timerRunning(), !refused) << c.numData;
        EXPECT_EQ(port.inputPurges, refused ? 0 : 1) << c.numData;
        EXPECT_EQ(log.count<ev::TestList>(), refused ? 0 : 1) << c.numData;
    }
}

TEST_F(ListsTest, SetupStopsAtAHundredParameters) {
    manyParameters(105);
    beforeSetup();
    session.Setup_EngineMUT();
    // 105 listed gives 100 loaded, the 100th holding id 100, plus one warning; the set-up still
    // reaches kKeepAlive.
    EXPECT_EQ(st().ParamCount, 100);
    EXPECT_EQ(st().SourceParams[100].Id, 100);
    EXPECT_EQ(log.boxTexts(MsgKind::Warning),
              Texts{"The unit lists more than 100 parameters; the rest are left out"});
    EXPECT_EQ(st().DriverState, kKeepAlive);
}

TEST_F(ListsTest, NoTestsHideThePanel) {
    catalog->families[0].NUM_TEST = "";
    beforeSetup();
    session.Setup_EngineMUT();
    // An empty NUM_TEST still sends one test-list event, but not offered, with no items and
    // selection -1.
    EXPECT_FALSE(log.all<ev::TestList>()[0].offered);
    EXPECT_TRUE(log.all<ev::TestList>()[0].items.empty());
    EXPECT_EQ(log.all<ev::TestList>()[0].selected, -1);
}

TEST_F(ListsTest, RemovingFromTheMiddleKeepsOrderAndRestartsPolling) {
    identified();
    // poll(0) always moves the first remaining source row, so three calls move 21, 99, 10 in order
    // and empty the source list.
    for (int i = 0; i < 3; ++i) session.poll(0);  // A=21, B=99, C=10
    ASSERT_EQ(pollIds(), (Ids{21, 99, 10}));
    EXPECT_EQ(st().ParamCount, 0);
    // With polling at channel 3, removing channel 1 restarts the pass at index 1 in kDataRequest.
    st().PollIndex = 3;
    session.unpoll(1);
    EXPECT_EQ(pollIds(), (Ids{21, 10}));
    EXPECT_EQ(sourceIds(), (Ids{99}));
    EXPECT_EQ(st().PollIndex, 1);
    EXPECT_EQ(st().DriverState, kDataRequest);
    // The idle switch keeps its bit lines at its new channel.
    EXPECT_EQ(st().PollParams[2].BitLines[2].label, "ON");
    EXPECT_EQ(st().PollParams[3].BitLines[1].label, "");

    session.unpoll(1);
    session.unpoll(0);
    EXPECT_EQ(st().PollCount, 0);
    EXPECT_EQ(st().DriverState, kKeepAlive);
    // Written bytes are forgotten so only the next tick's write is checked: with nothing polled
    // the tick sends the keep-alive request FD.
    port.forget();
    stepNow();
    tick();
    EXPECT_EQ(port.written(), Bytes{0xFD});
}

TEST_F(ListsTest, ShownValuesFollowTheirParameter) {
    identified();
    session.poll(0);
    session.poll(0);
    st().DriverState = kDataReply;
    st().PollIndex = 2;
    port.receive({0x64});  // coolant 100 - 40
    // Removing row 0 (21) moves coolant to row 0, and its last value, 60.0, goes with it.
    session.unpoll(0);
    const auto rows = log.all<ev::PollRows>().back().rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num, 99);
    EXPECT_EQ(rows[0].value, "60.0");
    session.poll(0);  // a newly added parameter shows "0"
    EXPECT_EQ(log.all<ev::PollRows>().back().rows[1].value, "0");
}

TEST_F(ListsTest, RemoveAllReturnsParametersInPollOrder) {
    identified();
    // 10 is polled first from source row 2, then 21 and 99 from row 0; unpollAll returns them in
    // that poll order, not the catalog's.
    session.poll(2);
    session.poll(0);
    session.poll(0);
    ASSERT_EQ(pollIds(), (Ids{10, 21, 99}));
    session.unpollAll();
    EXPECT_EQ(sourceIds(), (Ids{10, 21, 99}));
    EXPECT_EQ(st().PollCount, 0);
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_EQ(st().PollParams[1].BitLines[1].label, "");
}

TEST_F(ListsTest, MoveCommandsWithoutARowDoNothing) {
    identified();
    session.unpoll(0);  // nothing polled
    session.poll(-1);
    session.poll(3);  // past the list
    session.unpoll(-1);
    EXPECT_EQ(st().PollCount, 0);
    EXPECT_EQ(st().ParamCount, 3);
    EXPECT_EQ(st().DriverState, kKeepAlive);
    // A command with no valid row changes nothing and logs no event, not even a warning.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ListsTest, TwentyFirstParameterIsRefused) {
    manyParameters(25);
    identified();
    // Twenty polls fill the list; of 25 parameters, 5 stay in the source list after the refused
    // twenty-first.
    for (int i = 0; i < 20; ++i) session.poll(0);
    ASSERT_EQ(st().PollCount, 20);
    log.clear();
    session.poll(0);
    EXPECT_EQ(st().PollCount, 20);
    EXPECT_EQ(st().ParamCount, 5);
    EXPECT_EQ(log.boxTexts(MsgKind::Warning),
              Texts{"No more than 20 parameters can be polled at once"});
}

TEST_F(ListsTest, RequestThatIsNotHexadecimalIsNotPolled) {
    // "2X" is not hexadecimal, so poll refuses it with an error box and moves nothing.
    catalog->data[0].SEND = "2X";
    identified();
    session.poll(0);
    EXPECT_EQ(st().PollCount, 0);
    EXPECT_EQ(log.boxTexts(MsgKind::Error), Texts{"Request is not hexadecimal: 2X"});
}

TEST_F(ListsTest, TabSwitchingPausesAndResumesWhereItStopped) {
    identified();
    session.poll(0);
    session.poll(0);
    // showMain pauses polling in kKeepAlive; showData resumes at kDataRequest without resetting
    // PollIndex, so the pass goes on from channel 2.
    st().PollIndex = 2;
    session.showMain();
    EXPECT_EQ(st().DriverState, kKeepAlive);
    session.showData();
    EXPECT_EQ(st().DriverState, kDataRequest);
    EXPECT_EQ(st().PollIndex, 2);
    st().DriverState = kDataReply;
    session.showData();  // already polling: untouched
    EXPECT_EQ(st().DriverState, kDataReply);
    // Showing the data tab abandons a trouble-code read.
    st().DriverState = kDtcReply;
    session.showData();
    EXPECT_EQ(st().DriverState, kDataRequest);
    // With nothing polled, showData leaves a test reply for kKeepAlive instead of polling.
    session.unpollAll();
    st().DriverState = kTestReply;
    session.showData();
    EXPECT_EQ(st().DriverState, kKeepAlive);
}

TEST_F(ListsTest, TestStartsAndRefusals) {
    identified();
    session.selectTest(2);  // empty request text
    session.runTest();
    EXPECT_EQ(log.boxTexts(MsgKind::Warning), Texts{"The test has no request bytes"});
    EXPECT_EQ(st().DriverState, kKeepAlive);
    EXPECT_EQ(log.count<ev::Phase>(), 0);  // no test runs: the test list stays enabled

    log.clear();
    session.poll(0);
    // Test 1's two requests fill slots 0 and 1, and slot 2 carries the end mark; the state left,
    // kDataRequest, is saved for when the test stops.
    session.selectTest(1);  // two requests
    session.runTest();
    EXPECT_EQ(st().DriverState, kTestRequest);
    EXPECT_EQ(st().SavedState, kDataRequest);
    EXPECT_EQ(st().TestParts, 2);
    EXPECT_EQ(st().RequestSlots[0].txbyte, "FC");
    EXPECT_EQ(st().RequestSlots[1].txbyte, "FA");
    EXPECT_EQ(st().RequestSlots[2].theend, 1);
    EXPECT_EQ(st().SlotIndex, 0);

    log.clear();
    session.selectTest(0);
    // The refused second start changes neither the saved state nor the part count, so stopTest
    // still returns to polling.
    session.runTest();  // a second GO! while the first test runs
    EXPECT_EQ(log.boxTexts(MsgKind::Warning), Texts{"A test is already running"});
    EXPECT_EQ(st().SavedState, kDataRequest);
    EXPECT_EQ(st().TestParts, 2);

    session.stopTest();  // "Stop" in the progress window
    EXPECT_EQ(st().DriverState, kDataRequest);
}

TEST_F(ListsTest, TroubleCodeQueueLeavesOutNumbersWithoutARecord) {
    // Number 5 has no record: one "Code not found" box, and the queue holds only the requests of 1
    // and 2, then the end mark.
    catalog->families[0].NUM_DTC = "1`5`2`";
    identified();
    session.readCodes();
    EXPECT_EQ(log.boxTexts(MsgKind::Error), Texts{"Code not found"});
    EXPECT_EQ(st().RequestSlots[0].txbyte, "40");
    EXPECT_EQ(st().RequestSlots[1].txbyte, "41");
    EXPECT_EQ(st().RequestSlots[2].theend, 1);
    EXPECT_EQ(st().DriverState, kDtcRequest);

    // With no trouble codes listed, the read ends at once with the "OBD-II only" text and the
    // session stays in kKeepAlive.
    catalog->families[0].NUM_DTC = "";
    identified();
    session.readCodes();
    EXPECT_EQ(log.infoTexts(), Texts{"OBD-II only"});
    EXPECT_EQ(st().DriverState, kKeepAlive);
}

}  // namespace
}  // namespace darvex
